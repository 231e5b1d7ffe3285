#pragma once
// Delivers pointers to the UI: each frame it turns the fingers of Input into presses,
// clicks and drags of the topmost UI object under them (see PointerHandlers.h), and the
// mouse wheel into scroll events. One per scene, on the object named "EventSystem".
//
// Switching it off (SetEnabled(false), or deactivating its object) blocks every button,
// toggle and drag: pointers being held are let go at once (their press is released without
// a click and their drag ends), and nothing new is delivered until it is on again; a finger
// that went down meanwhile is ignored until it lifts.
//
// Automation and tests can press virtual pointers with PointerDown/Move/Up; those are not
// fingers of Input and stay held across frames until released. Main thread only.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

class EventSystem : public Component {
public:
    float dragThreshold = 10.f;   // screen pixels a pointer must move before a drag begins

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The event system that delivers pointers: the first active and enabled one; nullptr
    // when there is none (or it is switched off), and then the UI takes no input.
    static EventSystem* current();
    // The first one in the world, on or off.
    static EventSystem* any();

    // ---- pointers
    void PointerDown(int pointerId, glm::vec2 position);
    void PointerMove(int pointerId, glm::vec2 position);
    void PointerUp(int pointerId, glm::vec2 position);
    // Lets go without a click (its drag ends).
    void PointerCancel(int pointerId);
    void CancelAllPointers();
    bool IsPointerDown(int pointerId) const;
    // Presses that reached any event system so far, fingers and virtual pointers alike: code
    // that must not act under a finger that has just come down compares two readings.
    static long pressCount();
    // The pointer's event data while it is held, else nullptr.
    const PointerEventData* pointer(int pointerId) const;
    // Whether the pointer is over any UI object that takes touches (a game reading raw
    // touches asks this to leave UI presses alone).
    static bool IsPointerOverUi(glm::vec2 position);
    // The object a press, a click or a drag starting at the point would go to, or nullptr.
    static GameObject* PressTargetAt(glm::vec2 position);
    static GameObject* ClickTargetAt(glm::vec2 position);
    static GameObject* DragTargetAt(glm::vec2 position);

    // ---- frame (the UI system calls it)
    void ProcessInput();

private:
    struct Pointer {
        PointerEventData data;
        bool isFinger = false;    // follows a finger of Input (else a virtual pointer)
    };
    Pointer* Find(int pointerId);
    void Release(std::size_t index, bool allowClick);

    std::vector<Pointer> pointers_;
};

}  // namespace eng
