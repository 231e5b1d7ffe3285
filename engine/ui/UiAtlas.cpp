/*
 * Packs glyph bitmaps and two fixed shapes into one alpha texture and remembers where each glyph
 * went. Glyph looks in the cache first, then rasterises, reserves space with Allocate and copies
 * the pixels in; Commit later uploads them if anything changed. Once space runs out, new glyphs
 * are refused until Clear empties the texture and raises the generation, after which glyph regions
 * obtained earlier no longer hold.
 */
#include "engine/ui/UiAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace eng {
namespace {
constexpr int kPadding = 1;   // empty pixels around each entry, so bilinear sampling never bleeds
}

UiAtlas::UiAtlas() : texture_(Texture::Create(kSize, kSize, TextureFormat::Alpha8, "UI atlas")) {
    DrawFixedShapes();
}

UiAtlas::~UiAtlas() = default;

UiAtlas::Region UiAtlas::RegionOf(int x, int y, int width, int height) const {
    const float s = static_cast<float>(kSize);
    return Region{glm::vec2(static_cast<float>(x) / s, static_cast<float>(y) / s),
                  glm::vec2(static_cast<float>(x + width) / s, static_cast<float>(y + height) / s), width, height};
}

// Fills rows from left to right; when a row is full, the next starts below its tallest entry. The
// position handed back lies inside the padding: a first entry of 10×12 takes a cell of 12×14 and
// gets (1, 1), and the next cell starts at x 12.
bool UiAtlas::Allocate(int width, int height, int& x, int& y) {
    const int w = width + 2 * kPadding, h = height + 2 * kPadding;
    if (w > kSize || h > kSize) return false;
    if (shelfX_ + w > kSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kSize) return false;
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void UiAtlas::DrawFixedShapes() {
    auto& pixels = texture_->pixels();
    int x = 0, y = 0;
    // White: a 4×4 block sampled at its middle.
    Allocate(4, 4, x, y);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) pixels[static_cast<std::size_t>((y + j) * kSize + x + i)] = 255;
    }
    // The middle of the block, so bilinear filtering blends white pixels only.
    whiteUv_ = glm::vec2((static_cast<float>(x) + 2.f) / kSize, (static_cast<float>(y) + 2.f) / kSize);

    // The rounded square: coverage of a disc of radius R around the nearest point of the inner square.
    const int r = kCornerRadius;
    // Two corners of 32 and a strip of 2 between them, which gives 66.
    const int side = 2 * r + 2;
    Allocate(side, side, x, y);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float px = static_cast<float>(i) + 0.5f, py = static_cast<float>(j) + 0.5f;
            // Takes the pixel's centre to the nearest point of the inner square, here 32 to 34.
            // Pixel (0, 0) is about 44.5 away from it and gets coverage 0; pixel (0, 32) is 31.5
            // away and gets 1. The half pixel added below softens the edge.
            const float cx = std::clamp(px, static_cast<float>(r), static_cast<float>(side - r));
            const float cy = std::clamp(py, static_cast<float>(r), static_cast<float>(side - r));
            const float d = std::hypot(px - cx, py - cy);
            const float coverage = std::clamp(static_cast<float>(r) - d + 0.5f, 0.f, 1.f);
            pixels[static_cast<std::size_t>((y + j) * kSize + x + i)] = static_cast<std::uint8_t>(std::lround(coverage * 255.f));
        }
    }
    rounded_ = RegionOf(x, y, side, side);
    isDirty_ = true;
}

const UiAtlas::GlyphEntry* UiAtlas::Glyph(Font& font, char32_t codePoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, Font::kMinSize, Font::kMaxSize);
    const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codePoint;
    // Looked up before the overflow test, so glyphs already packed can still be drawn from a full
    // atlas.
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (isOverflowed_) return nullptr;

    Font::GlyphBitmap bitmap;
    if (!font.Rasterize(codePoint, pixelSize, bitmap)) return nullptr;
    GlyphEntry entry;
    entry.left = bitmap.left;
    entry.top = bitmap.top;
    // A blank such as a space is cached without a region: it takes no room and is not rasterised
    // again.
    entry.hasInk = bitmap.width > 0 && bitmap.height > 0;
    if (entry.hasInk) {
        int x = 0, y = 0;
        if (!Allocate(bitmap.width, bitmap.height, x, y)) {
            isOverflowed_ = true;
            return nullptr;
        }
        auto& pixels = texture_->pixels();
        for (int j = 0; j < bitmap.height; ++j) {
            // Copied row by row, since bitmap rows follow each other directly while atlas rows are
            // kSize apart.
            std::copy_n(bitmap.alpha.begin() + static_cast<std::ptrdiff_t>(j * bitmap.width), bitmap.width,
                        pixels.begin() + static_cast<std::ptrdiff_t>((y + j) * kSize + x));
        }
        entry.region = RegionOf(x, y, bitmap.width, bitmap.height);
        isDirty_ = true;
    }
    // Pointers to elements of an unordered_map survive later insertions, so the result holds until
    // Clear.
    return &glyphs_.emplace(key, entry).first->second;
}

void UiAtlas::Clear() {
    glyphs_.clear();
    std::fill(texture_->pixels().begin(), texture_->pixels().end(), std::uint8_t{0});
    // Reset before the fixed shapes are drawn again, so they land where the constructor put them
    // and their coordinates stay the same.
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    isOverflowed_ = false;
    ++generation_;
    DrawFixedShapes();
}

void UiAtlas::Commit() {
    if (!isDirty_) return;
    texture_->Apply();
    isDirty_ = false;
}

}  // namespace eng
