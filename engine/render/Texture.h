#pragma once
// An image the renderer samples: pixels kept in memory (RGBA8, or one alpha byte per pixel
// for glyph atlases), uploaded when first drawn and again after Apply(). A RenderTexture is a
// texture the GPU draws into instead.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace eng {

class Sprite;

enum class TextureFormat {
    Rgba8,    // 4 bytes a pixel
    Alpha8,   // 1 byte a pixel, sampled as white with that alpha (text)
};

enum class FilterMode { Point, Bilinear };

class Texture : public Asset {
public:
    // Transparent black pixels; nullptr (logged) for a size below 1×1.
    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format = TextureFormat::Rgba8,
                                           std::string name = {});
    // A copy of a sprite's pixels, for a material.
    static std::shared_ptr<Texture> FromSprite(const Sprite& sprite);

    Texture(int width, int height, TextureFormat format);
    ~Texture() override = default;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
    FilterMode filterMode = FilterMode::Bilinear;
    bool isRepeated = false;   // wraps outside 0..1 (else clamps to the edge)

    // Top row first. Edit freely, then call Apply() so the next frame sees it.
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    void Apply() { ++revision_; }
    std::uint64_t revision() const { return revision_; }

    virtual bool isRenderTarget() const { return false; }

    // Set by the renderer when it uploads the pixels; its deleter frees the texture.
    mutable std::shared_ptr<void> gpuTexture;

protected:
    int width_;
    int height_;

private:
    TextureFormat format_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t revision_ = 1;
};

}  // namespace eng
