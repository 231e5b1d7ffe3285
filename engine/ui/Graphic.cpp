/*
 * Reports a missing RectTransform, tests touches against the rectangle and records the state that
 * graphics share; without a rectangle the hit test fails and the record leaves the geometry out.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiDrawState.h"

namespace eng {

void Graphic::Awake() {
    if (!transform()->isRect()) {
        Log::Error("UI", Str(typeName(), " on '", name(), "' needs a RectTransform to draw; give the object a \"rect\" block"));
    }
}

RectTransform* Graphic::rectTransform() const { return transform()->asRect(); }

bool Graphic::ContainsScreenPoint(glm::vec2 screenPoint) const {
    const RectTransform* rect = rectTransform();
    if (!rect) return false;
    // The screen point goes in as a world position at z = 0, so the object's rotation and scale
    // are undone before the test.
    const glm::vec3 local = rect->InverseTransformPoint(glm::vec3(screenPoint, 0.f));
    return rect->rect().Contains(glm::vec2(local));
}

void Graphic::WriteDrawState(UiDrawState& state) const {
    state.Put(this);
    state.Put(color);
    state.Put(tint);
    if (const RectTransform* rect = rectTransform()) {
        state.Put(rect->localToWorldMatrix());
        state.Put(rect->rect());
    }
}

ENG_REGISTER_COMPONENT(Graphic)
    .Field("color", &Graphic::color)
    .Field("raycastTarget", &Graphic::raycastTarget);

}  // namespace eng
