/*
 * Allocates the CPU pixels of a texture and fills them from a sprite on request; Create refuses a
 * bad size, while the constructor raises it to 1.
 */
#include "engine/render/Texture.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"

namespace eng {

Texture::Texture(int width, int height, TextureFormat format)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1), format_(format) {
    // Sized from the corrected members, not the arguments. A 4x2 image takes 32 bytes as Rgba8 and
    // 8 as Alpha8.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * bytesPerPixel(), 0);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format, std::string name) {
    if (width < 1 || height < 1) {
        Log::Error("Texture", Str("Create('", name, "'): ", width, "x", height, " is no size; give 1x1 or more"));
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(width, height, format);
    texture->name = std::move(name);
    return texture;
}

std::shared_ptr<Texture> Texture::FromSprite(const Sprite& sprite) {
    auto texture = Create(sprite.width, sprite.height, TextureFormat::Rgba8, sprite.name);
    if (!texture) return nullptr;
    // A sprite whose pixel data doesn't match its size leaves the texture transparent black, so
    // the buffer keeps the length that width and height promise.
    if (sprite.pixels.size() == texture->pixels().size()) texture->pixels() = sprite.pixels;
    texture->path = sprite.path;
    return texture;
}

}  // namespace eng
