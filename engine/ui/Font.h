#pragma once
// The UI's typeface: WenQuanYi Micro Hei, which covers every GB2312 character and Latin, opened
// once through SDL_ttf. It is an asset like any other (the build copies it from Debian's
// fonts-wqy-microhei into the generated assets, its licence beside it), read through AssetFile
// as SDL_ttf needs it. Sizes are pixels per em; a text
// lays out at its size in layout units and draws with glyphs rasterised at its size in screen
// pixels. Metrics are cached per size. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace eng {

class Font {
public:
    // Under the asset folders, as Resources names paths: Font/wqy-microhei.ttc.
    static constexpr std::string_view kAssetPath = "Font/wqy-microhei";
    static constexpr std::string_view kExtension = ".ttc";
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;

    // The game's font (kAssetPath), opened on first use; nullptr when it is missing (logged
    // once for the asset folders of the time: texts then lay out empty and draw nothing).
    static Font* Default();
    // A font asset by its path under the asset folders (Resources::Locate: refused paths and
    // missing files are logged); index: the face in a .ttc. nullptr when it cannot open.
    static std::unique_ptr<Font> Load(std::string_view assetPath, int faceIndex = 0);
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
