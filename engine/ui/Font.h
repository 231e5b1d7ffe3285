#pragma once
// The UI's typeface: WenQuanYi Micro Hei from Debian's fonts-wqy-microhei, which covers every
// GB2312 character and Latin, opened once through SDL_ttf. Sizes are pixels per em; a text
// lays out at its size in layout units and draws with glyphs rasterised at its size in screen
// pixels. Metrics are cached per size. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace eng {

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;

    // The game's font, opened on first use; nullptr when the file is missing (logged once:
    // texts then lay out empty and draw nothing).
    static Font* Default();
    // A font from another file (index: the face in a .ttc); nullptr (logged) when it cannot open.
    static std::unique_ptr<Font> Open(const std::string& path, int faceIndex = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    struct LineMetrics {
        float ascent = 0;      // above the baseline
        float descent = 0;     // below the baseline, positive
        float lineHeight = 0;  // baseline to baseline
    };
    // At `size` pixels per em (clamped to kMinSize..kMaxSize).
    LineMetrics Metrics(int size);
    float Advance(char32_t codePoint, int size);

    // A glyph's ink, cropped to where it has any: `alpha` holds width × height coverage bytes,
    // top row first; (left, top) is its upper-left corner from the pen on the baseline, y up.
    struct GlyphBitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> alpha;
    };
    // False for a glyph that cannot be drawn; a blank (a space) gives true with no ink.
    bool Rasterize(char32_t codePoint, int size, GlyphBitmap& out);

private:
    explicit Font(_TTF_Font* font) : font_(font) {}
    void UseSize(int size);

    _TTF_Font* font_;
    int currentSize_ = 0;
    std::unordered_map<int, LineMetrics> metrics_;
    std::unordered_map<std::uint64_t, float> advances_;   // (size << 32) | code point
};

}  // namespace eng
