#pragma once
// The focus of a screen worked with a controller's D-pad: a visible ring round one of the
// screen's controls, moved to the nearest control in the pressed direction, and a press of the
// focused control that goes through the event system as a finger's tap would (so a blocked
// event system, or a control covered by another, is not pressed).
//
//   FocusRing* ring = FocusRing::Create(viewRoot);   // the ring draws on top of the screen
//   ring->Move({1.f, 0.f});                          // D-pad right
//   ring->Press();                                   // A
//
// The controls are the active, enabled buttons and toggles under the scope that are
// interactable and that a finger at their middle would reach. With nothing focused (or the
// focused control gone, switched off or no longer interactable), the first control in reading
// order (top row first, then left to right) takes the focus; a focused control that something
// covers meanwhile keeps it, but is not pressed.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace eng {

class FocusRing : public Component {
public:
    static constexpr int kPressPointerId = 1002;   // a virtual pointer, far from any finger's

    glm::vec4 color{1.f, 0.82f, 0.15f, 1.f};
    float thickness = 6.f;      // layout units
    float margin = 8.f;         // layout units between the control and the ring

    // A ring object (named "FocusRing") as the last child of `scope`, so it draws above the
    // screen's controls; it never takes touches.
    static FocusRing* Create(GameObject* scope);

    void LateUpdate() override;

    // The focused control, or nullptr when the screen has none.
    Selectable* focused();
    // The screen's controls as the focus sees them, in reading order.
    std::vector<Selectable*> Controls() const;
    void Focus(Selectable* control);
    // To the nearest control whose middle lies in `direction` (x right, y up) from the focused
    // one's, what lies across the direction counting double; false (focus kept) when none does.
    bool Move(glm::vec2 direction);
    // Presses and releases the focused control through the event system; false when there is
    // none, or input is blocked.
    bool Press();
    // The same for any control: false when input is blocked, or the control is switched off,
    // not interactable or covered at its middle.
    static bool PressControl(Selectable* control);

private:
    void Place();

    Ref<Selectable> focused_;
    Ref<RectTransform> bars_[4];   // top, bottom, left, right
};

}  // namespace eng
