#pragma once
// A floating-point RGBA picture (premultiplied alpha) drawn in design units: a 128-unit icon drawn at scale 2
// comes out 256 pixels wide with every edge still one pixel soft.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "Color.h"
#include "Paint.h"
#include "Shape.h"

namespace img {

enum class Blend { Over, Add, Multiply };

class Canvas {
public:
    Canvas(int width, int height, float scale);

    int width() const { return width_; }
    int height() const { return height_; }
    float scale() const { return scale_; }

    // ---- drawing
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.f, Blend blend = Blend::Over);
    void Fill(const Shape& shape, Color color, float opacity = 1.f, Blend blend = Blend::Over);
    // Lays `layer` (same size) over this one.
    void Draw(const Canvas& layer, float opacity = 1.f, Blend blend = Blend::Over);
    // Keeps only what lies inside `mask` (its coverage multiplies every pixel).
    void Clip(const Shape& mask);

    // ---- effects, each a new layer
    Canvas Blurred(float radiusPixels) const;
    // The silhouette grown by `radiusPixels` and painted `color`: an outline once the art is drawn over it.
    Canvas Silhouette(float radiusPixels, Color color) const;

    // ---- output
    glm::vec4 PixelAt(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    std::vector<std::uint8_t> ToRgba8() const;  // straight alpha, top row first
    bool SavePng(const std::string& file) const;

private:
    glm::vec4& At(int x, int y) { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    void Put(int x, int y, glm::vec4 src, Blend blend);

    int width_;
    int height_;
    float scale_;
    std::vector<glm::vec4> pixels_;  // premultiplied
};

}  // namespace img
