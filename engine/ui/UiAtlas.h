#pragma once
// One alpha texture for most of what the UI draws, so that panels, bars and texts batch into
// few draw calls: a white block (flat colours), the mask of a rounded corner (rounded panels,
// drawn 9-sliced) and the glyphs of every text, rasterised on first use per size and packed
// in shelves. When it fills up it is cleared and the frame's UI is built again; `generation`
// tells cached regions apart. Texture coordinates run from the top-left (v down), as the
// pixels are stored.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <glm/vec2.hpp>

namespace eng {

class Font;
class Texture;

class UiAtlas {
public:
    static constexpr int kSize = 1024;
    static constexpr int kCornerRadius = 32;   // pixels of the rounded-corner mask

    UiAtlas();
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    struct Region {
        glm::vec2 uvMin{0.f};   // top-left
        glm::vec2 uvMax{0.f};   // bottom-right
        int width = 0;
        int height = 0;
    };
    struct GlyphEntry {
        Region region;
        int left = 0;           // ink's upper-left from the pen, pixels, y up
        int top = 0;
        bool hasInk = false;
    };

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    glm::vec2 whiteUv() const { return whiteUv_; }
    // A (2R+2)-pixel square with corners rounded at R = kCornerRadius: slice it R from each edge.
    const Region& roundedRect() const { return rounded_; }
    // The glyph at `pixelSize`, rasterised now if it is new; nullptr when the font cannot draw it
    // or the atlas is full (then `isOverflowed` is set until Clear).
    const GlyphEntry* Glyph(Font& font, char32_t codePoint, int pixelSize);

    bool isOverflowed() const { return isOverflowed_; }
    // Forgets every glyph (the white block and the corner mask stay).
    void Clear();
    std::uint64_t generation() const { return generation_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Hands the changed pixels to the renderer (once a frame, after the UI is built).
    void Commit();

private:
    bool Allocate(int width, int height, int& x, int& y);
    Region RegionOf(int x, int y, int width, int height) const;
    void DrawFixedShapes();

    std::shared_ptr<Texture> texture_;
    glm::vec2 whiteUv_{0.f};
    Region rounded_;
    std::unordered_map<std::uint64_t, GlyphEntry> glyphs_;   // (pixel size << 32) | code point
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool isDirty_ = true;
    bool isOverflowed_ = false;
    std::uint64_t generation_ = 1;
};

}  // namespace eng
