/*
 * Invokes the click listeners only while the control is interactable, active and enabled.
 */
#include "engine/ui/Button.h"

#include "engine/core/Registry.h"

namespace eng {

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

ENG_REGISTER_COMPONENT(Button).Base<Selectable>();

}  // namespace eng
