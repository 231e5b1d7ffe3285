/*
 * Rasterises distance-field shapes into premultiplied pixels and turns finished layers into
 * blurred copies, outlines or PNG files. Fill and Draw work out a source pixel and hand it to Put,
 * which alone applies the blend mode; Clip and the two effects write pixels directly. Shapes are
 * measured in design units, so scale_ converts between those and pixel centres. Colour stays
 * multiplied by alpha until ToRgba8 divides it out for SavePng.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>
#include <glm/glm.hpp>

namespace img {

Canvas::Canvas(int width, int height, float scale)
    : width_(width),
      height_(height),
      scale_(scale),
      pixels_(static_cast<std::size_t>(width * height), glm::vec4(0.f)) {}

// Expects premultiplied `src` and does no bounds check: Fill and Draw limit their loops to the
// canvas first.
void Canvas::Put(int x, int y, glm::vec4 src, Blend blend) {
    glm::vec4& dst = At(x, y);
    switch (blend) {
    case Blend::Over:
        dst = src + dst * (1.f - src.a);
        break;
    case Blend::Add:
        // Light: adds colour where something is drawn already, glows on its own elsewhere.
        dst = glm::vec4(glm::min(glm::vec3(dst) + glm::vec3(src), glm::vec3(1.f)), src.a + dst.a * (1.f - src.a));
        // Premultiplied colour may not exceed its alpha, or ToRgba8 would divide to more than 1;
        // light on a half-covered pixel therefore stops at 0.5.
        dst = glm::vec4(glm::min(glm::vec3(dst), glm::vec3(dst.a)), dst.a);
        break;
    case Blend::Multiply: {
        // Shading that darkens what lies below without adding coverage.
        const glm::vec3 tint = src.a > 0.f ? glm::vec3(src) / src.a : glm::vec3(1.f);
        // Moves the factor from 1 towards the tint by the source's alpha: a tint of 0.5 at alpha
        // 0.5 multiplies by 0.75. White changes nothing.
        dst = glm::vec4(glm::vec3(dst) * (glm::vec3(1.f) + (tint - glm::vec3(1.f)) * src.a), dst.a);
        break;
    }
    }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity, Blend blend) {
    // One extra pixel on each side leaves room for the soft edge. A shape wholly off the canvas
    // gives an empty range, so nothing is drawn.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.bounds.min.x * scale_)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.bounds.min.y * scale_)) - 1);
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(shape.bounds.max.x * scale_)) + 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(shape.bounds.max.y * scale_)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) / scale_, (static_cast<float>(y) + 0.5f) / scale_);
            // Distance is negative inside. Scaled to pixels, it gives half coverage on the edge,
            // full coverage half a pixel inside and none half a pixel outside.
            const float coverage = std::clamp(0.5f - shape.distance(p) * scale_, 0.f, 1.f);
            if (coverage <= 0.f) continue;
            const Color c = paint.colorAt(p);
            const float a = std::clamp(c.a * coverage * opacity, 0.f, 1.f);
            Put(x, y, glm::vec4(c.r * a, c.g * a, c.b * a, a), blend);
        }
    }
}

void Canvas::Fill(const Shape& shape, Color color, float opacity, Blend blend) {
    Fill(shape, Solid(color), opacity, blend);
}

// Layers align at the top left pixel and only their common area is drawn; neither scale is
// consulted.
void Canvas::Draw(const Canvas& layer, float opacity, Blend blend) {
    const int w = std::min(width_, layer.width_), h = std::min(height_, layer.height_);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const glm::vec4 src = layer.PixelAt(x, y) * opacity;
            if (src.a > 0.f || blend == Blend::Add) Put(x, y, src, blend);
        }
    }
}

// Has to visit the whole canvas, since pixels far from the mask must be cleared too.
void Canvas::Clip(const Shape& mask) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) / scale_, (static_cast<float>(y) + 0.5f) / scale_);
            At(x, y) *= std::clamp(0.5f - mask.distance(p) * scale_, 0.f, 1.f);
        }
    }
}

Canvas Canvas::Blurred(float radiusPixels) const {
    // Three box passes each way come close to a Gaussian.
    Canvas out = *this;
    // A radius of 10 gives r = 6, a box 13 pixels wide. The minimum of 1 means that even radius 0
    // blurs slightly.
    const int r = std::max(1, static_cast<int>(std::lround(radiusPixels / 1.7f)));
    std::vector<glm::vec4> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            const int lines = axis == 0 ? height_ : width_;
            const int length = axis == 0 ? width_ : height_;
            line.resize(static_cast<std::size_t>(length));
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> glm::vec4& { return axis == 0 ? out.At(i, l) : out.At(l, i); };
                // The results overwrite the row or column in place, so the sliding sum needs this
                // copy of the old values.
                for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = at(i);
                glm::vec4 sum(0.f);
                for (int i = -r; i <= r; ++i) {
                    if (i >= 0 && i < length) sum += line[static_cast<std::size_t>(i)];
                }
                for (int i = 0; i < length; ++i) {
                    // Dividing by the full box width even at the border treats what lies outside
                    // as transparent, so art touching the edge fades there.
                    at(i) = sum / static_cast<float>(2 * r + 1);
                    const int leave = i - r, enter = i + r + 1;
                    if (leave >= 0) sum -= line[static_cast<std::size_t>(leave)];
                    if (enter < length) sum += line[static_cast<std::size_t>(enter)];
                }
            }
        }
    }
    return out;
}

Canvas Canvas::Silhouette(float radiusPixels, Color color) const {
    struct Tap {
        int dx, dy;
        float weight;
    };
    // Heaviest taps first: a pixel stops looking once no lighter tap could raise its value.
    std::vector<Tap> taps;
    const int r = static_cast<int>(std::ceil(radiusPixels)) + 1;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            // With radius 2, a tap 1 pixel away weighs 1, one 2 pixels away 0.5, and a diagonal
            // (2, 2) drops out.
            const float w =
                std::clamp(radiusPixels + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.f, 1.f);
            if (w > 0.f) taps.push_back({dx, dy, w});
        }
    }
    std::stable_sort(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) { return a.weight > b.weight; });
    Canvas out(width_, height_, scale_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float best = 0.f;
            for (const Tap& tap : taps) {
                // Alpha is at most 1, so a tap can't contribute more than its weight.
                if (tap.weight <= best) break;
                const int sx = x + tap.dx, sy = y + tap.dy;
                if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
                best = std::max(best, PixelAt(sx, sy).a * tap.weight);
            }
            const float a = best * color.a;
            out.At(x, y) = glm::vec4(color.r * a, color.g * a, color.b * a, a);
        }
    }
    return out;
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
    std::vector<std::uint8_t> bytes(pixels_.size() * 4);
    auto toByte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const glm::vec4 p = pixels_[i];
        const float a = std::clamp(p.a, 0.f, 1.f);
        // Fully transparent pixels become black, which avoids dividing by zero.
        const glm::vec3 straight = a > 0.f ? glm::vec3(p) / a : glm::vec3(0.f);
        bytes[i * 4 + 0] = toByte(straight.r);
        bytes[i * 4 + 1] = toByte(straight.g);
        bytes[i * 4 + 2] = toByte(straight.b);
        bytes[i * 4 + 3] = toByte(a);
    }
    return bytes;
}

bool Canvas::SavePng(const std::string& file) const {
    const std::vector<std::uint8_t> bytes = ToRgba8();
    return stbi_write_png(file.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
}

}  // namespace img
