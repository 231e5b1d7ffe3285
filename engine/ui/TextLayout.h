#pragma once
// Places the characters of a text in a rectangle: lines broken at '\n', and (with wrapping)
// wherever the next character would pass the right edge: after a space, or next to a Chinese
// character, but never so that closing punctuation (，。！？ ...) starts a line; a word with
// no such place is cut where it overflows. Each line is aligned on its own; the block of
// lines is aligned vertically. Coordinates are layout units from the rectangle's lower-left
// corner, y up; each glyph is placed by its pen position on the baseline.

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace eng {

class Font;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class TextLayout {
public:
    struct Settings {
        int fontSize = 30;               // layout units per em
        float lineSpacing = 1.f;         // times the font's line height
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool isWrapping = true;
        glm::vec2 size{0.f};             // the rectangle
    };

    struct Glyph {
        char32_t codePoint = 0;
        glm::vec2 pen{0.f};              // on the baseline
        float advance = 0;
        int line = 0;
    };

    struct Line {
        int firstGlyph = 0;
        int glyphCount = 0;
        float width = 0;                 // without trailing spaces
        float baseline = 0;
    };

    // Empty (no glyphs) without a font.
    static TextLayout Build(std::string_view text, const Settings& settings, Font* font);

    std::vector<Glyph> glyphs;           // one per code point, line breaks excluded
    std::vector<Line> lines;
    float width = 0;                     // of the widest line
    float height = 0;                    // of the block, top of the first line to the bottom of the last
    int fontSize = 0;

    // Whether the block fits the rectangle it was laid out in.
    bool Fits(glm::vec2 size) const { return width <= size.x + 0.01f && height <= size.y + 0.01f; }

    static bool IsSpace(char32_t c);
    static bool IsCjk(char32_t c);
    static bool IsClosingPunctuation(char32_t c);
};

}  // namespace eng
