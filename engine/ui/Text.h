#pragma once
// A UTF-8 text in its rectangle, in the game's CJK font: Chinese and Latin alike, aligned on
// one of nine anchors, wrapped at the rectangle's width (see TextLayout for where lines
// break), optionally shrunk to fit (best fit, down to minSize), with a shadow or an outline
// so it stays readable over the 3D view. Glyphs come from the UI atlas, so texts batch with
// panels and with each other.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace eng {

enum class TextEffect { None, Shadow, Outline };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 30;                      // layout units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool isWrapping = true;                 // else lines run past the right edge
    float lineSpacing = 1.f;
    bool isBestFit = false;                 // shrink from fontSize until the text fits
    int minSize = 10;
    TextEffect effect = TextEffect::None;
    glm::vec4 effectColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 effectDistance{1.5f, -1.5f};  // layout units; an outline uses it on both sides

    Text() { raycastTarget = false; }

    void SetText(std::string t) { text = std::move(t); }
    // The layout for the current text and rectangle (cached until either changes).
    const TextLayout& layout();
    // The width the text needs on one line, and the height its wrapped lines need.
    float preferredWidth();
    float preferredHeight();

    void Populate(UiPainter& painter) override;
    void WriteDrawState(UiDrawState& state) const override;

private:
    struct LayoutKey {
        std::string text;
        int fontSize = 0, minSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool isWrapping = false, isBestFit = false;
        float lineSpacing = 0;
        glm::vec2 size{-1.f};
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    LayoutKey CurrentKey() const;
    // Whether the cached layout was made for the text and rectangle as they are now (without
    // copying the string, as CurrentKey does).
    bool isLayoutCurrent() const;

    TextLayout layout_;
    LayoutKey layoutKey_;
    bool hasLayout_ = false;
};

}  // namespace eng
