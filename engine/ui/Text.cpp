/*
 * Draws a string as textured quads and keeps its layout until something it depends on changes.
 * Drawing asks layout() for glyph positions in layout units, fetches bitmaps from the atlas at the
 * pixel size the canvas scale calls for, and submits the effect's copies before the text itself.
 * layout() compares the members with the key of its last build, so code may change them directly
 * and the next call notices.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/ui/Font.h"
#include "engine/ui/NamedEnumCodec.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiDrawState.h"
#include "engine/ui/UiPainter.h"

namespace eng {
namespace {

constexpr EnumNameTable<TextAnchor, 9> kAnchorNames = {{
    {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
}};
constexpr EnumNameTable<TextEffect, 3> kEffectNames = {{
    {"None", TextEffect::None},
    {"Shadow", TextEffect::Shadow},
    {"Outline", TextEffect::Outline},
}};

}  // namespace
}  // namespace eng

ENG_NAMED_ENUM_CODEC(eng::TextAnchor, eng::kAnchorNames);
ENG_NAMED_ENUM_CODEC(eng::TextEffect, eng::kEffectNames);

namespace eng {

Text::LayoutKey Text::CurrentKey() const {
    LayoutKey key;
    key.text = text;
    key.fontSize = fontSize;
    key.minSize = minSize;
    key.alignment = alignment;
    key.isWrapping = isWrapping;
    key.isBestFit = isBestFit;
    key.lineSpacing = lineSpacing;
    // Without a RectTransform the size keeps its default of -1, the value isLayoutCurrent compares
    // with, so such a text still hits the cache.
    if (const RectTransform* rect = rectTransform()) key.size = rect->rect().size();
    return key;
}

bool Text::isLayoutCurrent() const {
    if (!hasLayout_) return false;
    const LayoutKey& k = layoutKey_;
    const RectTransform* rect = rectTransform();
    const glm::vec2 size = rect ? rect->rect().size() : glm::vec2(-1.f);
    // Must cover the same fields as CurrentKey: one left out here would keep an outdated layout
    // after that field changes. The string comes last, so a cheap mismatch ends the test before it
    // is compared.
    return k.fontSize == fontSize && k.minSize == minSize && k.alignment == alignment && k.isWrapping == isWrapping &&
           k.isBestFit == isBestFit && k.lineSpacing == lineSpacing && k.size == size && k.text == text;
}

const TextLayout& Text::layout() {
    if (isLayoutCurrent()) return layout_;
    LayoutKey key = CurrentKey();
    TextLayout::Settings settings;
    settings.fontSize = fontSize;
    settings.lineSpacing = lineSpacing;
    settings.alignment = alignment;
    settings.isWrapping = isWrapping;
    settings.size = glm::max(key.size, glm::vec2(0.f));
    Font* font = Font::Default();
    layout_ = TextLayout::Build(text, settings, font);
    if (isBestFit && font) {
        // Largest size that fits, found by halving the range of sizes.
        int lo = std::clamp(minSize, Font::kMinSize, fontSize), hi = fontSize;
        // fontSize itself has just been tried, so hi starts at a size known not to fit, and best
        // holds the layout at lo. With sizes 10 to 30 where 22 is the largest that fits, the
        // search tries 20, 25, 22 and 23, then stops. If even the lowest size overflows, its
        // layout is kept anyway.
        if (!layout_.Fits(settings.size)) {
            TextLayout best;
            settings.fontSize = lo;
            best = TextLayout::Build(text, settings, font);
            while (lo < hi - 1) {
                const int mid = (lo + hi) / 2;
                settings.fontSize = mid;
                TextLayout trial = TextLayout::Build(text, settings, font);
                if (trial.Fits(settings.size)) {
                    lo = mid;
                    best = std::move(trial);
                } else {
                    hi = mid;
                }
            }
            layout_ = std::move(best);
        }
    }
    layoutKey_ = std::move(key);
    hasLayout_ = true;
    return layout_;
}

// Lays the text out afresh on every call, at fontSize and without touching the cache, so best fit
// does not reduce the answer.
float Text::preferredWidth() {
    TextLayout::Settings settings;
    settings.fontSize = fontSize;
    settings.lineSpacing = lineSpacing;
    settings.isWrapping = false;
    return TextLayout::Build(text, settings, Font::Default()).width;
}

// Comes from the cached layout, so it follows the wrapping at the present width and the size best
// fit chose.
float Text::preferredHeight() { return layout().height; }

void Text::Populate(UiPainter& painter) {
    const RectTransform* rect = rectTransform();
    Font* font = Font::Default();
    if (!rect || !font || text.empty()) return;
    const TextLayout& laid = layout();
    if (laid.glyphs.empty()) return;
    const Rect r = rect->rect();
    // The size comes from the layout, since best fit may have lowered it. At size 30 and a canvas
    // scale of 1.5 glyphs are rasterised at 45 pixels, and 30 / 45 units per pixel brings them
    // back to layout size.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(laid.fontSize) * painter.canvasScale)));
    const float unitsPerPixel = static_cast<float>(laid.fontSize) / static_cast<float>(pixelSize);
    const glm::vec4 main = painter.Shade(*this, color);
    glm::vec4 under = painter.Shade(*this, effectColor);
    // A text that fades takes its shadow or outline along: at a text alpha of 0.5, the effect's
    // alpha is halved.
    under.a *= color.a;

    // The glyphs' quads once; the effect draws them again, offset and in its colour.
    struct Quad {
        Rect rect;
        glm::vec2 uvLowerLeft, uvUpperRight;
    };
    std::vector<Quad> quads;
    quads.reserve(laid.glyphs.size());
    for (const TextLayout::Glyph& g : laid.glyphs) {
        const UiAtlas::GlyphEntry* entry = painter.atlas.Glyph(*font, g.codePoint, pixelSize);
        if (!entry || !entry->hasInk) continue;
        const glm::vec2 topLeft = glm::vec2(r.x, r.y) + g.pen +
                                  glm::vec2(static_cast<float>(entry->left), static_cast<float>(entry->top)) * unitsPerPixel;
        const glm::vec2 size = glm::vec2(entry->region.width, entry->region.height) * unitsPerPixel;
        // Rect starts at the lower-left with y up while the atlas's v runs down, so the height is
        // subtracted and the lower edge takes uvMax.y.
        quads.push_back({Rect{topLeft.x, topLeft.y - size.y, size.x, size.y}, {entry->region.uvMin.x, entry->region.uvMax.y},
                         {entry->region.uvMax.x, entry->region.uvMin.y}});
    }
    const TextureRef atlas(painter.atlasTexture());
    auto drawAll = [&](glm::vec2 offset, glm::vec4 c) {
        for (const Quad& q : quads) {
            const Rect moved{q.rect.x + offset.x, q.rect.y + offset.y, q.rect.width, q.rect.height};
            painter.SubmitRect(*rect, atlas, painter.atlasTexture(), moved, q.uvLowerLeft, q.uvUpperRight, c);
        }
    };
    if (effect == TextEffect::Shadow) {
        drawAll(effectDistance, under);
    } else if (effect == TextEffect::Outline) {
        // The signs of the distance do not matter here. Four diagonal copies surround the text, so
        // an outlined text submits five times its quads.
        const glm::vec2 d = glm::abs(effectDistance);
        for (glm::vec2 o : {glm::vec2(d.x, d.y), glm::vec2(-d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, -d.y)}) drawAll(o, under);
    }
    drawAll(glm::vec2(0.f), main);
}

void Text::WriteDrawState(UiDrawState& state) const {
    Graphic::WriteDrawState(state);
    state.Put(Font::Default());
    state.PutText(text);
    state.Put(fontSize);
    state.Put(alignment);
    state.Put(isWrapping);
    state.Put(lineSpacing);
    state.Put(isBestFit);
    state.Put(minSize);
    state.Put(effect);
    state.Put(effectColor);
    state.Put(effectDistance);
}

ENG_REGISTER_COMPONENT(Text)
    .Base<Graphic>()
    .Field("text", &Text::text)
    .Field("fontSize", &Text::fontSize)
    .Field("alignment", &Text::alignment)
    .Field("isWrapping", &Text::isWrapping)
    .Field("lineSpacing", &Text::lineSpacing)
    .Field("isBestFit", &Text::isBestFit)
    .Field("minSize", &Text::minSize)
    .Field("effect", &Text::effect)
    .Field("effectColor", &Text::effectColor)
    .Field("effectDistance", &Text::effectDistance);

}  // namespace eng
