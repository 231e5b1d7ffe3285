#pragma once
// What a pointer event tells its handler. Positions are screen pixels, origin lower-left.
// The event system owns it; a handler may read it, and may change `useDragThreshold` in
// OnInitializePotentialDrag (a joystick wants every pixel of movement).

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {

struct PointerEventData {
    int pointerId = 0;                 // the finger id (the mouse is finger 0)
    glm::vec2 position{0.f};
    glm::vec2 delta{0.f};              // movement since the last event of this pointer
    glm::vec2 pressPosition{0.f};      // where the pointer went down
    Ref<GameObject> pointerPress;      // the object that took the press (down handler, else click handler)
    Ref<GameObject> pointerDrag;       // the object that takes the drag
    Ref<GameObject> pointerCurrentRaycast;   // the topmost UI object under the pointer at the last event
    bool dragging = false;
    bool eligibleForClick = false;     // no drag has taken the pointer away from the press
    bool useDragThreshold = true;      // a drag begins only past EventSystem::dragThreshold pixels
};

}  // namespace eng
