/*
 * Carries shapes from a graphic's local space to the draw list. SubmitRect builds a quad and
 * passes it to Submit, which transforms the corners and adds the polygon under whatever clip the
 * list holds. Neither applies Shade, so colours must be shaded before they are submitted.
 */
#include "engine/ui/UiPainter.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiSystem.h"

namespace eng {

glm::vec4 UiPainter::Shade(const Graphic& graphic, glm::vec4 c) const {
    c *= graphic.tint;
    c.a *= groupAlpha;
    return c;
}

glm::vec2 UiPainter::ToScreen(const RectTransform& rect, glm::vec2 local) const {
    return glm::vec2(visual * rect.localToWorldMatrix() * glm::vec4(local, 0.f, 1.f));
}

void UiPainter::Submit(const RectTransform& rect, TextureRef texture, const std::shared_ptr<const void>& keepAlive,
                       UiPolygon& polygon) {
    // The rectangle's own matrix acts first and the feedback scaling second, on world positions.
    // The corners are overwritten, so a polygon submitted twice would be transformed twice.
    const glm::mat4 m = visual * rect.localToWorldMatrix();
    for (int i = 0; i < polygon.size(); ++i) polygon[i].position = glm::vec2(m * glm::vec4(polygon[i].position, 0.f, 1.f));
    list.AddPolygon(texture, keepAlive, polygon);
}

void UiPainter::SubmitRect(const RectTransform& rect, TextureRef texture, const std::shared_ptr<const void>& keepAlive,
                           const Rect& r, glm::vec2 uvLL, glm::vec2 uvUR, glm::vec4 color) {
    // The corners run round the outline, as the triangle fan in AddPolygon needs neighbours to be
    // adjacent.
    const UiVertex corners[4] = {
        {{r.x, r.y}, uvLL, color},
        {{r.x, r.y + r.height}, {uvLL.x, uvUR.y}, color},
        {{r.x + r.width, r.y + r.height}, uvUR, color},
        {{r.x + r.width, r.y}, {uvUR.x, uvLL.y}, color},
    };
    UiPolygon quad(corners);
    Submit(rect, texture, keepAlive, quad);
}

const std::shared_ptr<Texture>& UiPainter::atlasTexture() const { return atlas.texture(); }

}  // namespace eng
