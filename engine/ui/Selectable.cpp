/*
 * Remembers which pointer holds the control down and turns that into a colour. The pointer
 * handlers only set the state and ApplyTint shows it, both asking IsInteractable first where a
 * press or colour depends on it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace eng {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    isPressed_ = false;
    pressingPointer_ = -1;
    if (Graphic* g = targetGraphic.Get()) g->tint = glm::vec4(1.f);
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        for (const CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!group->interactable) return false;
            // Checked after the group's own switch: a group can cut off those above it, but still
            // blocks the control itself.
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) return;
    isPressed_ = true;
    pressingPointer_ = data.pointerId;
}

void Selectable::OnPointerUp(PointerEventData& data) {
    // The latest pointer to press owns the press, so another finger lifting does not end it.
    if (data.pointerId != pressingPointer_) return;
    isPressed_ = false;
    pressingPointer_ = -1;
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!IsInteractable()) {
        // Drops a held press, so the control does not come back looking pressed when enabled
        // again.
        isPressed_ = false;
        g->tint = disabledColor;
    } else {
        g->tint = isPressed_ ? pressedColor : normalColor;
    }
}

ENG_REGISTER_COMPONENT(Selectable)
    .Field("interactable", &Selectable::interactable)
    .Field("targetGraphic", &Selectable::targetGraphic)
    .Field("normalColor", &Selectable::normalColor)
    .Field("pressedColor", &Selectable::pressedColor)
    .Field("disabledColor", &Selectable::disabledColor)
    .Field("pressedScale", &Selectable::pressedScale);

}  // namespace eng
