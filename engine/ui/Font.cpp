/*
 * Opens a typeface through SDL_ttf and answers line metrics, advances and glyph bitmaps from one
 * TTF_Font handle. Metrics and Advance clamp the size, look in their caches and touch the handle
 * only on a miss; Rasterize keeps nothing and renders afresh. The handle holds a single current
 * size shared by them all, so UseSize must run before a TTF call whose answer depends on the size.
 */
#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/assets/AssetFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Clamping before the cache lookups lets out-of-range sizes share an entry: 0 becomes 1 and 2000
// becomes 512. It also keeps the size positive for the key in Advance.
int ClampSize(int size) { return std::clamp(size, Font::kMinSize, Font::kMaxSize); }

bool InitTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error("Text", Str("cannot start SDL_ttf: ", TTF_GetError()));
        return false;
    }
    return true;
}

}  // namespace

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    // The asset folders last looked in without finding it: tried again only once they change.
    static std::optional<std::vector<std::filesystem::path>> missingUnder;
    // An empty optional differs from any list of roots, so the first call tries to load. After a
    // failure the stored roots match, and later calls return nullptr without searching or logging
    // again.
    if (!font && missingUnder != Resources::roots()) {
        font = Load(kAssetPath, 0);
        if (font) {
            missingUnder.reset();
        } else {
            missingUnder = Resources::roots();
            Log::Error("Text", "no font: texts draw nothing (the build copies it from fonts-wqy-microhei)");
        }
    }
    return font.get();
}

std::unique_ptr<Font> Font::Load(std::string_view assetPath, int faceIndex) {
    const std::string_view extensions[] = {kExtension};
    const std::optional<std::filesystem::path> file = Resources::Locate(assetPath, extensions, "font");
    if (!file || !InitTtf()) return nullptr;
    std::string error;
    RWops stream = AssetFile::Open(*file, error);
    if (!stream) {
        Log::Error("Text", Str("cannot open the font '", assetPath, "': ", error));
        return nullptr;
    }
    // SDL_ttf reads the glyphs from the stream as it needs them, and closes it with the font
    // (or at once when it cannot open it).
    TTF_Font* font = TTF_OpenFontIndexRW(stream.release(), 1, 32, faceIndex);
    if (!font) {
        Log::Error("Text", Str("cannot open the font '", assetPath, "' (face ", faceIndex, "): ", TTF_GetError()));
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Font>(new Font(font));
}

Font::~Font() {
    // The font in Default is a static, destroyed as the program exits, when SDL_ttf may already be
    // shut down; its fonts must not be closed after that.
    if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

void Font::UseSize(int size) {
    // currentSize_ starts at 0, below kMinSize, so the first request sets the size even if it
    // equals the 32 the font was opened with.
    if (size == currentSize_) return;
    TTF_SetFontSize(font_, size);
    currentSize_ = size;
}

Font::LineMetrics Font::Metrics(int size) {
    size = ClampSize(size);
    if (auto it = metrics_.find(size); it != metrics_.end()) return it->second;
    UseSize(size);
    LineMetrics m;
    m.ascent = static_cast<float>(TTF_FontAscent(font_));
    // SDL_ttf gives the descent as a negative number below the baseline; -7 is stored as 7.
    m.descent = static_cast<float>(-TTF_FontDescent(font_));
    m.lineHeight = static_cast<float>(TTF_FontLineSkip(font_));
    metrics_.emplace(size, m);
    return m;
}

float Font::Advance(char32_t codePoint, int size) {
    size = ClampSize(size);
    // The size fills the upper 32 bits and the code point the lower: size 16 with U+0041 gives
    // 0x1000000041, so no two pairs collide.
    const std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | codePoint;
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    UseSize(size);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    float value = 0.f;
    // A failed query leaves 0, which is cached too, so that code point takes no width and is not
    // asked for again.
    if (TTF_GlyphMetrics32(font_, codePoint, &minx, &maxx, &miny, &maxy, &advance) == 0) value = static_cast<float>(advance);
    advances_.emplace(key, value);
    return value;
}

bool Font::Rasterize(char32_t codePoint, int size, GlyphBitmap& out) {
    size = ClampSize(size);
    UseSize(size);
    // Cleared before the first return, so a reused bitmap never keeps the previous glyph's ink.
    out = GlyphBitmap{};
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, codePoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, codePoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return maxx <= minx;  // a blank glyph may render as nothing at all
    // In ARGB8888 alpha is the top byte of each 32-bit pixel value on any byte order, which
    // alphaAt relies on.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return false;

    // The ink's box inside the surface, whose top row is the font's ascent above the baseline
    // and whose left column is the pen, moved right when the glyph reaches left of it.
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    auto alphaAt = [&](int x, int y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch);
        return static_cast<std::uint8_t>(row[x] >> 24);
    };
    // The box starts inside out. If no pixel has alpha, x1 stays -1, the copy is skipped and the
    // blank glyph still returns true.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 >= x0) {
        out.width = x1 - x0 + 1;
        out.height = y1 - y0 + 1;
        // With minx = -2 the surface begins two pixels left of the pen, so ink in column 0 gives
        // left = -2. With minx = 3 nothing is subtracted.
        out.left = x0 - std::max(0, -minx);
        // An ascent of 30 and first ink in row 8 put the top 22 pixels above the baseline.
        out.top = TTF_FontAscent(font_) - y0;
        out.alpha.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                out.alpha[static_cast<std::size_t>(y * out.width + x)] = alphaAt(x0 + x, y0 + y);
            }
        }
    }
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace eng
