/*
 * Turns UTF-8 text into glyphs placed inside a rectangle, in two passes. The first walks the code
 * points, appends a glyph for each at a running pen and moves the tail of a line down when it
 * grows too wide. The second measures the finished lines, and only then can it shift every glyph
 * by its line's alignment and give it a baseline. Until that last step a glyph's pen x counts from
 * the start of its line and its y is zero.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace eng {

bool TextLayout::IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool TextLayout::IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||     // radicals, punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||     // Hangul
           (c >= 0xF900 && c <= 0xFAFF) ||     // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||     // full-width forms
           (c >= 0x20000 && c <= 0x2FFFF);
}

bool TextLayout::IsClosingPunctuation(char32_t c) {
    static constexpr std::u32string_view kClosing = U",.!?;:)]}%，。！？、；：）》」』】〕〉”’…～·";
    return kClosing.find(c) != std::u32string_view::npos;
}

namespace {

// Whether a line may end between `before` and `after`.
bool CanBreakBetween(char32_t before, char32_t after) {
    // Tested first, so it overrules the other cases: an ideograph followed by a full stop stays
    // with it, and so does a space followed by one.
    if (TextLayout::IsClosingPunctuation(after)) return false;
    return TextLayout::IsSpace(before) || TextLayout::IsCjk(before) || TextLayout::IsCjk(after);
}

}  // namespace

TextLayout TextLayout::Build(std::string_view text, const Settings& settings, Font* font) {
    TextLayout layout;
    layout.fontSize = std::clamp(settings.fontSize, Font::kMinSize, Font::kMaxSize);
    // Without a font only the clamped fontSize is filled in; the list of lines stays empty too.
    if (!font) return layout;
    const int size = layout.fontSize;
    const Font::LineMetrics metrics = font->Metrics(size);
    const float maxWidth = settings.size.x;
    const std::u32string codePoints = Utf8::Decode(text);

    std::vector<Glyph>& glyphs = layout.glyphs;
    glyphs.reserve(codePoints.size());
    std::vector<int> lineStarts{0};
    std::vector<bool> breakBefore;   // per glyph: a line may start at it
    float pen = 0;
    int line = 0;

    // With `at` equal to the glyph count there is nothing to move and the pen just returns to 0.
    // With a smaller `at` the pen ends up behind the moved glyphs, where the next one belongs.
    auto startLine = [&](int at) {
        lineStarts.push_back(at);
        ++line;
        pen = 0;
        // Glyphs carried over to the new line are placed again from its start.
        for (int i = at; i < static_cast<int>(glyphs.size()); ++i) {
            glyphs[static_cast<std::size_t>(i)].pen.x = pen;
            glyphs[static_cast<std::size_t>(i)].line = line;
            pen += glyphs[static_cast<std::size_t>(i)].advance;
        }
    };

    for (char32_t c : codePoints) {
        // Dropped, so that "\r\n" counts as one line break.
        if (c == U'\r') continue;
        if (c == U'\n') {
            startLine(static_cast<int>(glyphs.size()));
            continue;
        }
        const float advance = font->Advance(c, size);
        const int index = static_cast<int>(glyphs.size());
        const int lineStart = lineStarts.back();
        // The index test also keeps back() from being called on an empty list.
        const bool mayBreakHere = index > lineStart && CanBreakBetween(glyphs.back().codePoint, c);
        // Pushed once per glyph, just ahead of the glyph itself, so both lists share their
        // indices.
        breakBefore.push_back(mayBreakHere);

        // A space never wraps but hangs over the edge, and a line takes at least one glyph however
        // narrow the rectangle is. With width 50 and advances of 10, "ab cdef" overflows at 'e'
        // (60 > 50): the search finds the break before 'c', so 'c' and 'd' move down and 'e' lands
        // at x 20.
        if (settings.isWrapping && index > lineStart && pen + advance > maxWidth + 0.01f && !IsSpace(c)) {
            int at = index;   // a word that cannot be broken is cut here
            if (!mayBreakHere) {
                for (int k = index - 1; k > lineStart; --k) {
                    if (breakBefore[static_cast<std::size_t>(k)]) {
                        at = k;
                        break;
                    }
                }
            }
            startLine(at);
        }
        glyphs.push_back(Glyph{c, glm::vec2(pen, 0.f), advance, line});
        pen += advance;
    }

    // Lines, their widths without trailing blanks, and the block's size.
    const int lineCount = static_cast<int>(lineStarts.size());
    for (int l = 0; l < lineCount; ++l) {
        Line entry;
        entry.firstGlyph = lineStarts[static_cast<std::size_t>(l)];
        const int end = l + 1 < lineCount ? lineStarts[static_cast<std::size_t>(l + 1)] : static_cast<int>(glyphs.size());
        entry.glyphCount = end - entry.firstGlyph;
        // Looks back for the last visible glyph; a line of blanks alone keeps width 0.
        for (int i = end - 1; i >= entry.firstGlyph; --i) {
            const Glyph& g = glyphs[static_cast<std::size_t>(i)];
            if (!IsSpace(g.codePoint)) {
                entry.width = g.pen.x + g.advance;
                break;
            }
        }
        layout.width = std::max(layout.width, entry.width);
        layout.lines.push_back(entry);
    }
    const float lineHeight = metrics.lineHeight * settings.lineSpacing;
    layout.height = metrics.ascent + metrics.descent + static_cast<float>(lineCount - 1) * lineHeight;

    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(settings.alignment) % 3;   // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(settings.alignment) / 3;      // 0 upper, 1 middle, 2 lower
    const float h = settings.size.y;
    // y points up, so this is the block's top edge. A block 40 high in a rectangle of 100 has its
    // top at 100, 70 or 40.
    const float blockTop = row == 0 ? h : row == 1 ? (h + layout.height) * 0.5f : layout.height;
    for (int l = 0; l < lineCount; ++l) {
        Line& entry = layout.lines[static_cast<std::size_t>(l)];
        entry.baseline = blockTop - metrics.ascent - static_cast<float>(l) * lineHeight;
        const float x0 = column == 0 ? 0.f : column == 1 ? (settings.size.x - entry.width) * 0.5f : settings.size.x - entry.width;
        for (int i = 0; i < entry.glyphCount; ++i) {
            Glyph& g = glyphs[static_cast<std::size_t>(entry.firstGlyph + i)];
            g.pen.x += x0;
            g.pen.y = entry.baseline;
        }
    }
    return layout;
}

}  // namespace eng
