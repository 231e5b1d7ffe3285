#pragma once
// A plain follow camera: it keeps a fixed offset behind and above the player, looking down at
// it, lifted over the ground and drawn in before a wall so it is never inside the scenery, and
// widens its field of view while the player moves (the leg creature's movement tells it when).
// It can also leave the player to glide somewhere and glide back.
//
//   mainCamera->StartMove();   // the creature sets off: the view widens
//   mainCamera->MoveToPos(doorPos, 2.f, [] { ... });   // a look elsewhere, in real time
//   mainCamera->FloowPlayer();                          // and back

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace eng {
class Camera;
}
class PlayerCtrl;

class CameraCtrl : public eng::Component {
public:
    float oriFieldOfView = 60.f;        // degrees at rest (a scene value)
    float moveFieldOfView = 70.f;       // degrees while the target moves (a scene value)
    bool isFollow = true;               // follow the target every frame (a scene value)
    eng::Ref<PlayerCtrl> playerCtrl;    // the target: the controller of the object "Player"
    eng::Ref<eng::Camera> mainCamera;   // the camera on this object
    float moveSpeed = 0.f;              // not used
    float followScale = 1.f;            // the follow offset's scale: a larger creature is seen from further

    // High over the thorned legs, which reach out and up around the body: from here they spread
    // round the creature in the view instead of standing between it and the camera.
    static constexpr glm::vec3 kFollowOffset{0.f, 6.f, -4.5f};
    static constexpr float kLookHeight = 0.5f;        // metres over the target's feet the view centres on
    static constexpr float kFieldOfViewRate = 10.f;   // degrees a second of the field-of-view tweens
    static constexpr float kStopReference = 70.f;     // the field of view StopMove measures from
    static constexpr float kReturnTime = 1.f;         // seconds of real time to glide back
    static constexpr float kGroundClearance = 1.5f;   // metres the camera keeps above the ground under it
    static constexpr float kGroundProbe = 100.f;      // metres above the camera the ground test starts
    static constexpr float kWallKeep = 0.8f;          // share of the way to a wall the camera comes out

    // ---- hooks
    void Awake() override;        // target and camera; the resting field of view
    void LateUpdate() override;   // follow, over the ground and short of walls

    // ---- operations
    void StartMove();
    void StopMove();
    // Leaves the target and glides over it to above targetPos in `time` s of real time.
    void MoveToPos(const glm::vec3& targetPos, float time, std::function<void()> callBack);
    // Glides back over the target in 1 s of real time, then follows again at time scale 1.
    void FloowPlayer();

private:
    void TweenFieldOfView(float end, float duration, bool isRealTime);
    void GlideTo(const glm::vec3& targetPos, float time, std::function<void()> arrived);

    eng::Tween fieldOfViewTween;
    eng::Tween moveTween;
};
