#pragma once
// What a graphic draws with while the UI system walks a canvas: the frame's draw list, the
// atlas, the canvas's pixels per layout unit, the alpha of the canvas groups above and the
// pressed-button scaling of the subtree. Graphics build shapes in their own rectangle's local
// space (layout units) and submit them; the painter takes them to screen pixels.

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UiDrawList.h"

namespace eng {

class Graphic;
class RectTransform;
class Sprite;
class Texture;
class UiAtlas;
class UiSystem;

class UiPainter {
public:
    UiPainter(UiSystem& system, UiDrawList& list, UiAtlas& atlas) : system(system), list(list), atlas(atlas) {}

    UiSystem& system;
    UiDrawList& list;
    UiAtlas& atlas;
    float canvasScale = 1.f;       // screen pixels per layout unit
    float groupAlpha = 1.f;
    glm::mat4 visual{1.f};         // screen-space feedback scaling of the subtree

    // The colour a graphic draws `c` in: times its tint and the groups' alpha.
    glm::vec4 Shade(const Graphic& graphic, glm::vec4 c) const;
    glm::vec2 ToScreen(const RectTransform& rect, glm::vec2 local) const;

    // A polygon in `rect`'s local space (positions in layout units); `keepAlive` owns the texture.
    void Submit(const RectTransform& rect, TextureRef texture, const std::shared_ptr<const void>& keepAlive, UiPolygon& polygon);
    // An axis-aligned rectangle of `rect`'s local space with the uv of its lower-left and upper-right corners.
    void SubmitRect(const RectTransform& rect, TextureRef texture, const std::shared_ptr<const void>& keepAlive, const Rect& local,
                    glm::vec2 uvLowerLeft, glm::vec2 uvUpperRight, glm::vec4 color);

    const std::shared_ptr<Texture>& atlasTexture() const;
};

}  // namespace eng
