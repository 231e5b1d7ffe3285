/*
 * Turns PNG bytes, or pixels made in code, into a Sprite with four bytes per pixel. Files are
 * unpacked by DecodePng, and both ways end in Create, which makes the pixel buffer fit the given
 * size.
 */
#include "engine/assets/Sprite.h"

#include <algorithm>

#include <stb_image.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

std::shared_ptr<Asset> DecodePng(std::string path, std::string bytes, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks stb_image for four channels whatever the file holds; `channels` only
    // receives the file's own count, so the size below multiplies by 4.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = Str("not a readable image (", reason ? reason : "unknown reason", ")");
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    // The name is taken from `path` before the next line moves it away.
    auto sprite = Sprite::Create(w, h, std::move(pixels), AssetNameOf(path));
    sprite->path = std::move(path);
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(int width, int height, std::vector<std::uint8_t> pixels, std::string name) {
    const std::size_t expected =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4;
    if (pixels.size() != expected) {
        Log::Error("Sprite", Str("Create('", name, "'): ", pixels.size(), " bytes given for ", width, "x", height,
                                 " pixels; pass width*height*4 bytes of RGBA"));
        // A 2x2 image needs 16 bytes: 12 are padded with zeros to a transparent last pixel, and 20
        // are cut.
        pixels.resize(expected);
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->width = width;
    sprite->height = height;
    sprite->pixels = std::move(pixels);
    return sprite;
}

const AssetKind& Sprite::Kind() {
    static const AssetKind kind{"Sprite", typeid(Sprite), {".png"}, &DecodePng};
    return kind;
}

}  // namespace eng
