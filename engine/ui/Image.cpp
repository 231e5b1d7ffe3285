/*
 * Turns an image's settings into textured polygons for the painter. Populate picks a texture and
 * uv corners from the sprite, the atlas's rounded rectangle or its white point, then lays out one
 * cell or a three by three grid. Each cell is clipped by the groups of half-planes from
 * FillRegions and submitted piece by piece. WriteDrawState has to record the settings these two
 * read, or a changed image would keep its old triangles.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/assets/Sprite.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/ui/NamedEnumCodec.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiDrawState.h"
#include "engine/ui/UiPainter.h"

namespace eng {
namespace {

// Numbers are matched against these entries as well as names. Filled is 3, so a 2 in a prefab
// matches nothing and is a field error.
constexpr EnumNameTable<ImageType, 3> kImageTypeNames = {{
    {"Simple", ImageType::Simple},
    {"Sliced", ImageType::Sliced},
    {"Filled", ImageType::Filled},
}};
constexpr EnumNameTable<FillMethod, 3> kFillMethodNames = {{
    {"Horizontal", FillMethod::Horizontal},
    {"Vertical", FillMethod::Vertical},
    {"Radial360", FillMethod::Radial360},
}};

// The side kept is where dot(normal, p) >= offset; FillRegions builds its planes on that rule.
struct HalfPlane {
    glm::vec2 normal;
    float offset;
};

// The part of the rectangle a fill shows, as groups of half-planes: a polygon is kept once
// per group, cut by every plane of the group (a pie is several wedges of at most 90°).
std::vector<std::vector<HalfPlane>> FillRegions(const Image& image, const Rect& r) {
    const float f = std::clamp(image.fillAmount, 0.f, 1.f);
    // One group without planes keeps the whole polygon, whereas no groups at all, as for an empty
    // fill, submits nothing.
    if (image.imageType != ImageType::Filled || f >= 1.f) return {{}};
    if (f <= 0.f) return {};
    switch (image.fillMethod) {
    case FillMethod::Horizontal:
        // For x = 0, width 200 and a fill of 0.25, origin 1 keeps x >= 150; any other origin keeps
        // x <= 50.
        if (image.fillOrigin == 1) return {{{{1, 0}, r.x + r.width * (1.f - f)}}};
        return {{{{-1, 0}, -(r.x + r.width * f)}}};
    case FillMethod::Vertical:
        if (image.fillOrigin == 1) return {{{{0, 1}, r.y + r.height * (1.f - f)}}};
        return {{{{0, -1}, -(r.y + r.height * f)}}};
    case FillMethod::Radial360: {
        const glm::vec2 c = r.center();
        const float kStart[4] = {-0.5f, 0.f, 0.5f, 1.f};   // bottom, right, top, left, in units of π
        const float start = kStart[std::clamp(image.fillOrigin, 0, 3)] * glm::pi<float>();
        const float sweep = f * glm::two_pi<float>();
        std::vector<std::vector<HalfPlane>> wedges;
        // A fill of 0.6 sweeps 216°, giving wedges of 90°, 90° and 36°. Two planes can only cut
        // out a wedge narrower than 180°, hence the steps. The small tolerance stops a rounding
        // remainder from adding a sliver.
        for (float done = 0.f; done < sweep - 1e-6f;) {
            const float step = std::min(glm::half_pi<float>(), sweep - done);
            // Counter-clockwise from a0 to a1.
            float a0 = start + done, a1 = start + done + step;
            // Clockwise wedges are laid out behind the start, but a0 stays the smaller angle, so
            // the normals below still point inwards.
            if (image.fillClockwise) {
                a0 = start - done - step;
                a1 = start - done;
            }
            const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
            // Each normal is its edge direction turned a quarter towards the inside. From 0° to
            // 90°, d0 = (1, 0) gives n0 = (0, 1) and d1 = (0, 1) gives n1 = (1, 0): the upper
            // right quadrant.
            const glm::vec2 n0(-d0.y, d0.x), n1(d1.y, -d1.x);
            wedges.push_back({{n0, glm::dot(n0, c)}, {n1, glm::dot(n1, c)}});
            done += step;
        }
        return wedges;
    }
    }
    return {{}};
}

}  // namespace
}  // namespace eng

// These specialisations must be declared before the registration below first uses the codecs.
ENG_NAMED_ENUM_CODEC(eng::ImageType, eng::kImageTypeNames);
ENG_NAMED_ENUM_CODEC(eng::FillMethod, eng::kFillMethodNames);

namespace eng {

// fillAmount is public and also a prefab field, so it can be set without this clamp; FillRegions
// clamps again.
void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.f, 1.f); }

void Image::SetNativeSize() {
    RectTransform* rect = rectTransform();
    if (!sprite || !rect) return;
    rect->SetSize(glm::vec2(static_cast<float>(sprite->width), static_cast<float>(sprite->height)));
}

void Image::Populate(UiPainter& painter) {
    const RectTransform* rect = rectTransform();
    if (!rect) return;
    Rect r = rect->rect();
    // This also keeps the aspect division below away from a zero height.
    if (r.width <= 0 || r.height <= 0) return;
    const glm::vec4 c = painter.Shade(*this, color);

    TextureRef texture;
    std::shared_ptr<const void> keepAlive;
    glm::vec2 uv0, uv1;        // the texture's lower-left and upper-right corners
    glm::vec4 uvBorder(0.f);   // left, bottom, right, top in uv
    glm::vec4 edge(0.f);       // the same borders in layout units
    if (sprite) {
        if (sprite->width <= 0 || sprite->height <= 0) return;
        texture = TextureRef(sprite);
        keepAlive = sprite;
        uv0 = {0.f, 1.f};
        uv1 = {1.f, 0.f};
        if (preserveAspect && imageType != ImageType::Sliced && sprite->width > 0 && sprite->height > 0) {
            const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
            const glm::vec2 mid = r.center();
            // The longer side shrinks and the picture stays centred: a square sprite in a 200 by
            // 100 rectangle is drawn 100 wide, starting 50 further right.
            if (r.width / r.height > aspect) r.width = r.height * aspect;
            else r.height = r.width / aspect;
            r.x = mid.x - r.width * 0.5f;
            r.y = mid.y - r.height * 0.5f;
        }
        if (imageType == ImageType::Sliced && sprite->width > 0 && sprite->height > 0) {
            // The border is measured twice: 8 pixels of a 32 pixel wide sprite are 0.25 in uv, and
            // with a multiplier of 2 they cover 4 layout units.
            uvBorder = {border.x / static_cast<float>(sprite->width), border.y / static_cast<float>(sprite->height),
                        border.z / static_cast<float>(sprite->width), border.w / static_cast<float>(sprite->height)};
            edge = border / std::max(pixelsPerUnitMultiplier, 1e-4f);
        }
    } else if (cornerRadius > 0.f) {
        const UiAtlas::Region& shape = painter.atlas.roundedRect();
        texture = TextureRef(painter.atlasTexture());
        keepAlive = painter.atlasTexture();
        uv0 = {shape.uvMin.x, shape.uvMax.y};
        uv1 = {shape.uvMax.x, shape.uvMin.y};
        // The uv border is the mask's own corner size, whatever cornerRadius is; the corner cells
        // scale the mask to the wanted radius.
        const float u = static_cast<float>(UiAtlas::kCornerRadius) / static_cast<float>(UiAtlas::kSize);
        uvBorder = glm::vec4(u);
        edge = glm::vec4(cornerRadius);
    } else {
        texture = TextureRef(painter.atlasTexture());
        keepAlive = painter.atlasTexture();
        // Every vertex samples the same white point, so only the colour shows.
        uv0 = uv1 = painter.atlas.whiteUv();
    }
    if (texture.isEmpty()) return;

    // Borders wider than the rectangle shrink together.
    if (edge.x + edge.z > r.width) edge.x = edge.z = r.width * 0.5f;
    // Borders of 30 in a height of 40 become 20 each. The middle row is then empty and skipped,
    // and the uv borders stay, so the corners are squashed rather than cropped.
    if (edge.y + edge.w > r.height) edge.y = edge.w = r.height * 0.5f;
    // The uv direction: v falls from the image's top, so "bottom border" goes against uv0.y.
    const float vSign = uv1.y >= uv0.y ? 1.f : -1.f;
    const float xs[4] = {r.x, r.x + edge.x, r.x + r.width - edge.z, r.x + r.width};
    const float ys[4] = {r.y, r.y + edge.y, r.y + r.height - edge.w, r.y + r.height};
    const float us[4] = {uv0.x, uv0.x + uvBorder.x, uv1.x - uvBorder.z, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + vSign * uvBorder.y, uv1.y - vSign * uvBorder.w, uv1.y};
    const bool isSliced = edge != glm::vec4(0.f);

    // Taken after the aspect fit, so the fill is a share of the picture as drawn, not of the whole
    // rectangle.
    const auto regions = FillRegions(*this, r);
    for (int j = 0; j < (isSliced ? 3 : 1); ++j) {
        for (int i = 0; i < (isSliced ? 3 : 1); ++i) {
            // Unsliced, the single cell jumps from index 0 to 3 and covers the full width and
            // height.
            const int i1 = isSliced ? i + 1 : 3, j1 = isSliced ? j + 1 : 3;
            if (xs[i1] - xs[i] <= 0 || ys[j1] - ys[j] <= 0) continue;
            const UiVertex corners[4] = {
                {{xs[i], ys[j]}, {us[i], vs[j]}, c},
                {{xs[i], ys[j1]}, {us[i], vs[j1]}, c},
                {{xs[i1], ys[j1]}, {us[i1], vs[j1]}, c},
                {{xs[i1], ys[j]}, {us[i1], vs[j]}, c},
            };
            // The wedges of a pie meet only at their edges, so a translucent image is not blended
            // twice.
            for (const auto& region : regions) {
                UiPolygon piece(corners);
                for (const HalfPlane& plane : region) piece.ClipHalfPlane(plane.normal, plane.offset);
                if (!piece.empty()) painter.Submit(*rect, texture, keepAlive, piece);
            }
        }
    }
}

void Image::WriteDrawState(UiDrawState& state) const {
    Graphic::WriteDrawState(state);
    state.Put(sprite.get());
    // The pointer alone would not show a change of the sprite's size, which the aspect fit and the
    // uv borders depend on.
    if (sprite) {
        state.Put(sprite->width);
        state.Put(sprite->height);
    }
    state.Put(imageType);
    state.Put(border);
    state.Put(pixelsPerUnitMultiplier);
    state.Put(cornerRadius);
    state.Put(fillMethod);
    state.Put(fillAmount);
    state.Put(fillOrigin);
    state.Put(fillClockwise);
    state.Put(preserveAspect);
}

ENG_REGISTER_COMPONENT(Image)
    .Base<Graphic>()
    .Field("sprite", &Image::sprite)
    .Field("imageType", &Image::imageType)
    .Field("border", &Image::border)
    .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
    .Field("cornerRadius", &Image::cornerRadius)
    .Field("fillMethod", &Image::fillMethod)
    .Field("fillAmount", &Image::fillAmount)
    .Field("fillOrigin", &Image::fillOrigin)
    .Field("fillClockwise", &Image::fillClockwise)
    .Field("preserveAspect", &Image::preserveAspect);

}  // namespace eng
