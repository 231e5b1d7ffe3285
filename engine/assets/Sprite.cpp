#include "engine/assets/Sprite.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

#include <stb_image.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// The largest image a file may hold; a larger one is refused before it is decoded, since a
// header of a few bytes can claim gigabytes of pixels.
constexpr int kMaxSide = 8192;                       // pixels, either way
constexpr std::int64_t kMaxPixels = 4096LL * 4096;   // width * height: 64 MB of RGBA

// Every chunk (length, type, data, CRC) must lie within the file: the decoder reserves what a
// chunk's length claims before it reads the data, so a few bytes could claim a gigabyte.
bool ChunksFitTheFile(std::string_view bytes, std::string& error) {
    std::size_t at = kPngSignature.size();
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) {
            error = Str("the file is cut short (a chunk header at byte ", at, " is incomplete)");
            return false;
        }
        const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
        const std::uint64_t length = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (length > bytes.size() - at - 12) {
            error = Str("the file is cut short (chunk '", type, "' at byte ", at, " claims ", length,
                        " bytes; the file has ", bytes.size(), ")");
            return false;
        }
        at += 12 + static_cast<std::size_t>(length);
        if (type == "IEND") break;
    }
    return true;
}

std::shared_ptr<Asset> DecodePng(std::string path, std::string bytes, std::string& error) {
    // The decoder reads any format it knows whatever the file is called: only a PNG is one.
    if (!std::string_view(bytes).starts_with(kPngSignature)) {
        error = "not a PNG file (no PNG signature)";
        return nullptr;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = Str("the file is too large (", bytes.size(), " bytes)");
        return nullptr;
    }
    if (!ChunksFitTheFile(bytes, error)) return nullptr;
    const auto* begin = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(begin, size, &w, &h, &channels)) {
        const char* reason = stbi_failure_reason();
        error = Str("not a readable image (", reason ? reason : "unknown reason", ")");
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        static_cast<std::int64_t>(w) * h > kMaxPixels) {
        error = Str("the image claims ", w, "x", h, " pixels; at most ", kMaxSide, " a side and ",
                    kMaxPixels, " in all are read");
        return nullptr;
    }
    stbi_uc* data = stbi_load_from_memory(begin, size, &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = Str("not a readable image (", reason ? reason : "unknown reason", ")");
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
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
