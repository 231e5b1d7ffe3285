#pragma once
// What buttons and toggles share: the interactable switch (also off while any canvas group
// above says so), the pressed state while a pointer holds it down, and the feedback of that
// state: the target graphic tinted (normal, pressed, disabled colours) and the whole control
// drawn scaled while pressed. The feedback only changes how it is drawn, never its layout.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;               // tinted; empty: the graphic on this object
    glm::vec4 normalColor{1.f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.95f;               // drawn at this scale while pressed (1: no change)

    void Awake() override;
    void OnDisable() override;

    // Its own switch and that of every canvas group above it.
    bool IsInteractable() const;
    bool isPressed() const { return isPressed_; }
    void SetInteractable(bool value) { interactable = value; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    // The tint of the current state, applied to the target graphic (the UI system calls it
    // each frame before drawing).
    void ApplyTint();

private:
    bool isPressed_ = false;
    int pressingPointer_ = -1;
};

}  // namespace eng
