/*
 * Takes the smallest and largest x and y of the four world corners, which are used directly as
 * screen pixels; an object without a rectangle gives an empty one.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/core/Registry.h"

namespace eng {

Rect RectMask::ScreenRect() const {
    const RectTransform* rect = transform()->asRect();
    if (!rect) return Rect{};
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const glm::vec3& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

ENG_REGISTER_COMPONENT(RectMask);

}  // namespace eng
