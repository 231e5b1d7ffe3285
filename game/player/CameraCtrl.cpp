/*
 * Keeps a camera at a world-space offset from the player, or hands its position to a tween while
 * it looks elsewhere. The isFollow flag decides who owns the position: LateUpdate writes it while
 * the flag is set, MoveToPos clears the flag before gliding away, and FloowPlayer sets it again
 * once the glide back completes. Field of view and position run on separate tweens, so one can be
 * replaced without stopping the other.
 */
#include "game/player/CameraCtrl.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/tween/TransformTweens.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(CameraCtrl)
    .Field("oriFieldOfView", &CameraCtrl::oriFieldOfView)
    .Field("moveFieldOfView", &CameraCtrl::moveFieldOfView)
    .Field("isFollow", &CameraCtrl::isFollow)
    .Field("moveSpeed", &CameraCtrl::moveSpeed)
    .Field("followScale", &CameraCtrl::followScale);

namespace {
constexpr const char* kLog = "CameraCtrl";
}

void CameraCtrl::Awake() {
    if (eng::GameObject* player = eng::GameObject::Find("Player")) playerCtrl = player->GetComponent<PlayerCtrl>();
    if (!playerCtrl) {
        eng::Log::Warning(kLog, "no object \"Player\" with a PlayerCtrl: the camera has nothing to follow");
    }
    mainCamera = GetComponent<eng::Camera>();
    if (mainCamera) {
        mainCamera->fieldOfView = oriFieldOfView;
    } else {
        eng::Log::Error(kLog, eng::Str("'", gameObject()->name, "' has no Camera: add one beside the CameraCtrl"));
    }
}

void CameraCtrl::LateUpdate() {
    if (!isFollow || !playerCtrl) return;
    const glm::vec3 target = playerCtrl->transform()->position();
    const glm::vec3 look = target + glm::vec3(0.f, kLookHeight * followScale, 0.f);
    // The offset lies along world axes, so the player turning does not swing the camera. At
    // followScale 2 the camera sits 12 m up and 9 m back, looking 1 m above the target.
    glm::vec3 at = target + kFollowOffset * followScale;
    // Above the ground where it stands (a hill behind, the cliff at the rim), then short of any
    // wall or roof between it and the creature: never inside the scenery.
    eng::RaycastHit hit;
    // This comes before the wall test because lifting the camera changes the line that test must
    // check. With ground at height 5 under a camera at 6, it rises to 6.5.
    const std::uint32_t ground = eng::Layers::GetMask("Floor");
    if (eng::Physics::Raycast(glm::vec3(at.x, at.y + kGroundProbe, at.z), glm::vec3(0.f, -1.f, 0.f), 2.f * kGroundProbe,
                              hit, ground, eng::QueryTriggerInteraction::Ignore)) {
        at.y = std::max(at.y, hit.point.y + kGroundClearance);
    }
    // Inverted mask: every layer except these blocks the view, so the creature's own body cannot
    // pull the camera in.
    const std::uint32_t walls = ~eng::Layers::GetMask("Player", "Ignore Raycast", "Enemy");
    if (eng::Physics::Linecast(look, at, hit, walls, eng::QueryTriggerInteraction::Ignore)) {
        at = look + (hit.point - look) * kWallKeep;
    }
    transform()->SetPosition(at);
    transform()->LookAt(look);
}

void CameraCtrl::StartMove() {
    if (!isFollow || !mainCamera) return;
    // The duration follows the degrees left, keeping the rate constant: 60 to 70 takes 1 s, 65 to
    // 70 half that.
    TweenFieldOfView(moveFieldOfView, (moveFieldOfView - mainCamera->fieldOfView) / kFieldOfViewRate, false);
}

void CameraCtrl::StopMove() {
    if (!isFollow || !mainCamera) return;
    TweenFieldOfView(oriFieldOfView, (mainCamera->fieldOfView - kStopReference) / kFieldOfViewRate, false);
}

void CameraCtrl::MoveToPos(const glm::vec3& targetPos, float time, std::function<void()> callBack) {
    // With the flag still set, LateUpdate would overwrite the glide each frame. Clearing it also
    // makes StartMove and StopMove return early.
    isFollow = false;
    if (mainCamera) {
        TweenFieldOfView(moveFieldOfView, (moveFieldOfView - mainCamera->fieldOfView) / kFieldOfViewRate, true);
    }
    GlideTo(targetPos, time, std::move(callBack));
}

void CameraCtrl::FloowPlayer() {
    if (mainCamera) {
        TweenFieldOfView(oriFieldOfView, (mainCamera->fieldOfView - kStopReference) / kFieldOfViewRate, true);
    }
    auto follow = [this] {
        isFollow = true;
        eng::Time::SetTimeScale(1.f);
    };
    if (!playerCtrl) {
        eng::Log::Warning(kLog, "FloowPlayer: no player to glide back to; following again at once");
        follow();
        return;
    }
    GlideTo(playerCtrl->transform()->position(), kReturnTime, follow);
}

void CameraCtrl::TweenFieldOfView(float end, float duration, bool isRealTime) {
    // A new change of view replaces the one on its way (a negative duration ends at once).
    fieldOfViewTween.Kill();
    fieldOfViewTween = eng::DoFieldOfView(mainCamera.Get(), end, duration).SetUpdate(isRealTime);
}

void CameraCtrl::GlideTo(const glm::vec3& targetPos, float time, std::function<void()> arrived) {
    moveTween.Kill();
    eng::Transform* self = transform();
    // Only x and z change; the camera keeps its current height throughout the glide.
    const glm::vec3 end(targetPos.x, self->position().y, targetPos.z);
    moveTween = eng::DoMove(self, end, time).SetUpdate(true).OnComplete([arrived = std::move(arrived)] {
        // Calling an empty std::function throws, so a glide without a callback needs this test.
        if (arrived) arrived();
    });
}
