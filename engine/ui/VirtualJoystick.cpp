/*
 * Turns a finger, the keyboard axes or a gamepad stick into one push, shows it with the thumb and
 * moves and turns a controlled body by it. A pointerId_ of -1 means that no finger holds the
 * stick. While one does, its push wins; keys and gamepad are still followed in keyValue_, which
 * takes over on release. Pointer events only record the push and place the parts, and Update does
 * the moving once a frame.
 */
#include "engine/ui/VirtualJoystick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"

namespace eng {

void VirtualJoystick::Awake() {
    CaptureRest();
    if (RectTransform* base = background.Get(); base && isHiddenWhenReleased) base->gameObject()->SetActive(false);
}

// Where the base goes back to: its place before the first touch (a base given in code after
// Awake is taken at the first touch).
void VirtualJoystick::CaptureRest() {
    // Taken only once: a dynamic base moves to each touch, and a later reading could mistake such
    // a place for the rest position.
    if (hasRest_) return;
    if (const RectTransform* base = background.Get()) {
        restPosition_ = base->anchoredPosition();
        hasRest_ = true;
    }
}

// Forgets a finger still down, so its push does not outlast the disabling.
void VirtualJoystick::OnDisable() { Release(); }

// ---- the stick

glm::vec2 VirtualJoystick::Value() const { return pointerId_ >= 0 ? pointerValue_ : keyValue_; }

float VirtualJoystick::thumbDistance() const {
    const float d = glm::length(Value());
    return d < deadZone ? 0.f : std::min(d, 1.f);
}

glm::vec2 VirtualJoystick::direction() const { return thumbDistance() > 0.f ? Value() : glm::vec2(0.f); }
float VirtualJoystick::Horizontal() const { return direction().x; }
float VirtualJoystick::Vertical() const { return direction().y; }

void VirtualJoystick::OnPointerDown(PointerEventData& data) {
    if (pointerId_ >= 0) return;   // one finger at a time
    pointerId_ = data.pointerId;
    // Has to come before the base moves under the finger, or the touched place would become the
    // rest position.
    CaptureRest();
    if (RectTransform* base = background.Get()) {
        if (isHiddenWhenReleased) base->gameObject()->SetActive(true);
        // With its position under the finger, a dynamic base starts from a zero push. A fixed base
        // pushes at once when touched off its centre.
        if (isDynamic) base->SetPosition(glm::vec3(data.position, base->position().z));
    }
    FollowPointer(data.position);
}

// Every pixel counts: a stick has no drag threshold.
void VirtualJoystick::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void VirtualJoystick::OnDrag(PointerEventData& data) {
    if (data.pointerId == pointerId_) FollowPointer(data.position);
}

void VirtualJoystick::OnPointerUp(PointerEventData& data) {
    if (data.pointerId == pointerId_) Release();
}

void VirtualJoystick::FollowPointer(glm::vec2 screen) {
    const RectTransform* base = background.Get();
    if (!base) return;
    // The radius in screen pixels: half the base's width, through its world scale.
    const float radius = base->rect().width * 0.5f * std::abs(base->lossyScale().x) * handleRange;
    // A base without width or scale keeps the last push, and the division below never meets zero.
    if (radius <= 0.f) return;
    // With a radius of 120 pixels, a finger 60 to the right gives 0.5. One at 180 gives 1.5, which
    // is cut to length 1 while keeping its direction.
    glm::vec2 value = (screen - glm::vec2(base->position())) / radius;
    if (glm::length(value) > 1.f) value = glm::normalize(value);
    pointerValue_ = value;
    PlaceHandle(value);
}

void VirtualJoystick::PlaceHandle(glm::vec2 value) {
    RectTransform* thumb = handle.Get();
    const RectTransform* base = background.Get();
    if (!thumb || !base) return;
    // In the base's own units, so without the world scale FollowPointer needs: a width of 200, a
    // handleRange of 0.8 and a push of 0.5 put the thumb at 40.
    thumb->SetAnchoredPosition(value * base->rect().width * 0.5f * handleRange);
}

void VirtualJoystick::Release() {
    pointerId_ = -1;
    pointerValue_ = glm::vec2(0.f);
    // The thumb goes to the push of keys or gamepad, not to the middle, since that push now
    // counts.
    PlaceHandle(keyValue_);
    if (RectTransform* base = background.Get()) {
        if (isDynamic && hasRest_) base->SetAnchoredPosition(restPosition_);
        if (isHiddenWhenReleased) base->gameObject()->SetActive(false);
    }
}

// ---- moving the creature

const Transform* VirtualJoystick::ViewTransform() const {
    // A camera set by hand goes before the main one. With neither, WorldDirection takes +Z as
    // forward.
    if (const Transform* t = cameraTransform.Get()) return t;
    if (const Camera* camera = Camera::main()) return camera->transform();
    return nullptr;
}

glm::vec3 VirtualJoystick::WorldDirection(glm::vec2 stick) const {
    glm::vec3 forward(0.f, 0.f, 1.f);
    if (const Transform* view = ViewTransform()) {
        forward = view->forward();
        forward.y = 0.f;
        // Looking straight down, the top of the picture is where "up" points.
        if (glm::length(forward) < 1e-4f) forward = glm::vec3(view->up().x, 0.f, view->up().z);
        forward = glm::length(forward) < 1e-4f ? glm::vec3(0.f, 0.f, 1.f) : glm::normalize(forward);
    }
    // +X right of +Z in a left-handed, Y-up world.
    const glm::vec3 right(forward.z, 0.f, -forward.x);
    const glm::vec3 d = right * stick.x + forward * stick.y;
    // The length of the push is dropped here, so any push past the dead zone moves the body at
    // full moveSpeed.
    return glm::length(d) < 1e-6f ? glm::vec3(0.f) : glm::normalize(d);
}

void VirtualJoystick::Update() {
    glm::vec2 push(0.f);
    if (isKeyboardEnabled) {
        push = glm::vec2(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
        // Two keys at once give (1, 1), of length 1.41; this brings it to about (0.71, 0.71), so
        // diagonals are no stronger.
        if (glm::length(push) > 1.f) push = glm::normalize(push);
    }
    if (isGamepadEnabled) {
        const glm::vec2 pad = Gamepad::LeftStick();   // already past its dead zone
        // A gamepad push replaces the keyboard's instead of adding to it.
        if (pad != glm::vec2(0.f)) push = pad;
    }
    if (push != keyValue_) {
        keyValue_ = push;
        // While a finger holds the stick, the new value is only remembered and the thumb stays
        // with the finger.
        if (pointerId_ < 0) PlaceHandle(keyValue_);
    }
    MoveControlled(Time::deltaTime());
}

void VirtualJoystick::MoveControlled(float dt) {
    Transform* body = controlled.Get();
    if (!body || !isMove || thumbDistance() <= 0.f || dt <= 0.f) return;
    const glm::vec3 way = WorldDirection(direction());
    if (way == glm::vec3(0.f)) return;
    const glm::vec3 motion = way * moveSpeed * dt;

    CharacterController* controller = body->gameObject()->GetComponent<CharacterController>();
    if (controller && controller->isActiveAndEnabled()) {
        // On the ground a small downward speed keeps the controller pressed to it. In the air the
        // speed builds up: from -1 with gravity 20 and dt 0.05 it becomes -2.
        fallSpeed_ = controller->isGrounded() ? -1.f : fallSpeed_ - gravity * dt;
        controller->Move(motion + glm::vec3(0.f, fallSpeed_ * dt, 0.f));
    } else {
        body->SetPosition(body->position() + motion);
    }

    const glm::quat target = Transform::LookRotation(way, glm::vec3(0.f, 1.f, 0.f));
    if (turnSpeed <= 0.f) {
        body->SetRotation(target);
        return;
    }
    const glm::quat now = body->rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. The clamp
    // keeps rounding from pushing acos past 1.
    const float cosine = std::clamp(std::abs(glm::dot(now, target)), 0.f, 1.f);
    const float angle = glm::degrees(2.f * std::acos(cosine));
    const float step = turnSpeed * dt;
    // With 90 degrees to go, a turnSpeed of 360 and dt of 0.05, step is 18 and the body turns a
    // fifth of the way. The comparison also catches an angle of zero before the division.
    body->SetRotation(angle <= step ? target : glm::slerp(now, target, step / angle));
}

// Only the settings are registered; running state such as pointerId_, keyValue_ and fallSpeed_ is
// left out.
ENG_REGISTER_COMPONENT(VirtualJoystick)
    .Field("background", &VirtualJoystick::background)
    .Field("handle", &VirtualJoystick::handle)
    .Field("handleRange", &VirtualJoystick::handleRange)
    .Field("deadZone", &VirtualJoystick::deadZone)
    .Field("isDynamic", &VirtualJoystick::isDynamic)
    .Field("isHiddenWhenReleased", &VirtualJoystick::isHiddenWhenReleased)
    .Field("isKeyboardEnabled", &VirtualJoystick::isKeyboardEnabled)
    .Field("isGamepadEnabled", &VirtualJoystick::isGamepadEnabled)
    .Field("moveSpeed", &VirtualJoystick::moveSpeed)
    .Field("isMove", &VirtualJoystick::isMove)
    .Field("turnSpeed", &VirtualJoystick::turnSpeed)
    .Field("gravity", &VirtualJoystick::gravity)
    .Field("controlled", &VirtualJoystick::controlled)
    .Field("cameraTransform", &VirtualJoystick::cameraTransform);

}  // namespace eng
