#pragma once
// Walks the leg creature's body with the virtual joystick through its character controller:
// the stick's axes are the ground's x and z, the speed comes from the saved Speed (doubled in
// effect while a rampage runs), the motion eases in and out, and the body floats `height`
// above the floor. The follow camera widens its view while the stick is pushed.
//
// It only runs while enabled: when it drives a body the joystick's own movement switch must be
// off, or both would move it.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class CharacterController;
class VirtualJoystick;
}  // namespace eng
class CameraCtrl;

class Movement : public eng::Component {
public:
    float height = 0.8f;            // metres above the floor
    float speed = 5.f;              // m/s, recomputed every frame
    bool isMove = false;            // the stick is pushed (the camera was told)
    float gravity = 10.f;           // m/s²
    glm::vec3 velocity{0.f};        // m/s
    float velocityLerpCoef = 4.f;   // per second
    eng::Ref<eng::VirtualJoystick> joystick;
    eng::Ref<CameraCtrl> mainCamera;
    eng::Ref<eng::CharacterController> character;

    // The scene objects the look-ups go by.
    std::string joystickName = "Joystick";
    std::string cameraName = "Main Camera";

    static constexpr float kBaseSpeed = 6.5f;       // m/s on top of the saved Speed's share
    static constexpr float kFloorRayHeight = 5.f;   // metres above the body the floor ray starts

    // ---- hooks
    void OnEnable() override;    // look-ups (again, for any still missing)
    void Update() override;      // move, float above the floor, tell the camera
    void OnDisable() override;   // a stopped body narrows the view again

    // ---- operations
    void ChangeCameraState();
    // Saved Speed × 0.1 × the player's doubleScale + 6.5.
    static float SpeedFor(double savedSpeed, int doubleScale);

private:
    float StickX() const;
    float StickY() const;
};
