#pragma once
// The on-screen stick that walks the player's creature. It sits on an object (named
// "Joystick") whose rectangle is the touch zone, usually the left part of the screen, with a
// transparent image so it takes touches; `background` is the base and `handle` the thumb,
// a child of the base. With isDynamic the base jumps to where the finger lands; the thumb
// follows the finger up to the base's radius × handleRange. On the desktop the arrow keys, and
// a game controller's left stick, push the same stick while no finger holds it.
//
// While the movement switch is on and the thumb is out, every frame it moves the controlled
// creature at moveSpeed (m/s of game time) in the pushed direction as seen from the camera
// (its facing flattened onto the ground), through the creature's CharacterController with
// gravity when it has one, else by its transform, and turns it to face the way it moves.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

class VirtualJoystick : public Component,
                        public IPointerDownHandler,
                        public IInitializePotentialDragHandler,
                        public IDragHandler,
                        public IPointerUpHandler {
public:
    // ---- the stick
    Ref<RectTransform> background;     // the base; its half width is the radius
    Ref<RectTransform> handle;         // the thumb, a child of the base
    float handleRange = 1.f;           // how far the thumb goes, in base radii
    float deadZone = 0.05f;            // thumb distances below this read as 0
    bool isDynamic = true;             // the base appears where the finger lands
    bool isHiddenWhenReleased = false; // the base shows only while held
    bool isKeyboardEnabled = true;     // arrow keys push the stick
    bool isGamepadEnabled = true;      // a controller's left stick pushes it (ahead of the keys)

    // ---- moving the creature
    float moveSpeed = 4.f;             // m/s of game time
    bool isMove = true;                // the movement switch
    float turnSpeed = 720.f;           // degrees a second towards the way it moves; 0 turns at once
    float gravity = 9.81f;             // m/s² added through a character controller
    Ref<Transform> controlled;         // the creature
    Ref<Transform> cameraTransform;    // whose facing "up" means; empty: the main camera

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    // 0 when released, up to 1 at the rim.
    float thumbDistance() const;
    // −1..1 each (the thumb's offset over the radius).
    float Horizontal() const;
    float Vertical() const;
    glm::vec2 direction() const;
    bool isHeld() const { return pointerId_ >= 0; }

    void SetMoveEnabled(bool enabled) { isMove = enabled; }
    void SetMoveSpeed(float speed) { moveSpeed = speed; }
    void SetControlled(Transform* creature) { controlled = creature; }

    // Where a world direction on the ground comes from a stick direction (x right, y up),
    // seen from the camera: the stick's "up" is the camera's facing flattened onto the ground.
    glm::vec3 WorldDirection(glm::vec2 stick) const;

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

private:
    glm::vec2 Value() const;              // the stick before the dead zone
    void FollowPointer(glm::vec2 screen);
    void PlaceHandle(glm::vec2 value);
    void Release();
    void CaptureRest();
    void MoveControlled(float dt);
    const Transform* ViewTransform() const;

    glm::vec2 pointerValue_{0.f};
    glm::vec2 keyValue_{0.f};            // the push of the keys or the controller
    glm::vec2 restPosition_{0.f};         // the base's anchored position before any touch
    int pointerId_ = -1;
    bool hasRest_ = false;
    float fallSpeed_ = 0.f;               // m/s, down negative
};

}  // namespace eng
