/*
 * Switches a creature into a form walked by Movement and watched by the follow camera, then back
 * again. Begin keeps references to the components it hands control to, and End works from them to
 * reverse the hand-over; the isActive flag makes a repeated call to either one do nothing. In
 * between, Update turns the body towards Movement's velocity and replaces legs that were lost.
 */
#include "game/creature/RampageForm.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "game/core/GameManager.h"
#include "game/creature/Movement.h"
#include "game/player/CameraControls.h"
#include "game/player/CameraCtrl.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(RampageForm);

namespace {

constexpr const char* kLog = "RampageForm";
// The orbit camera's rest distance the follow camera's offset was made for.
constexpr float kReferenceCameraDistance = 3.54f;

}  // namespace

void RampageForm::Begin() {
    if (isActive) return;
    isActive = true;

    GrowLegs();

    if (PlayerCtrl* player = GetComponent<PlayerCtrl>()) player->SetJoystickMove(false);

    orbitCamera = GameManager::GetInstance()->cameraCtrl;
    if (CameraControls* orbit = orbitCamera.Get()) {
        eng::GameObject* cameraObject = orbit->gameObject();
        const float distance = glm::length(orbit->cameraStartPos);
        orbit->SetEnabled(false);
        // The follow camera looks along the world's z axis, as the legs' stick axes go.
        if (orbit->CameraPivot) {
            orbit->CameraPivot->transform()->SetEulerAngles(glm::vec3(kCameraPitch, 0.f, 0.f));
        }
        cameraObject->transform()->SetLocalEulerAngles(glm::vec3(0.f));
        CameraCtrl* follow = cameraObject->GetComponent<CameraCtrl>();
        // Added on the first rampage only: End disables the component but leaves it in place, so
        // later ones find it again.
        if (!follow) follow = cameraObject->AddComponent<CameraCtrl>();
        follow->SetEnabled(true);
        follow->isFollow = true;
        // A start offset of length 7.08 gives a scale of 2, while one of 2 would give 0.56 and is
        // held at 1.
        follow->followScale = std::max(1.f, distance / kReferenceCameraDistance);
        followCamera = follow;
    }

    Movement* walk = GetComponent<Movement>();
    if (!walk) walk = gameObject()->AddComponent<Movement>();
    walk->height = kBodyHeight;
    // Without an orbit camera there is no follow camera either, and Movement keeps its own camera
    // settings.
    if (CameraCtrl* follow = followCamera.Get()) {
        walk->cameraName = follow->gameObject()->name;
        walk->mainCamera = follow;
    }
    if (PlayerCtrl* player = GetComponent<PlayerCtrl>()) walk->joystick = player->joystick;
    walk->SetEnabled(true);
    movement = walk;
}

// The warning flag is never cleared, so a missing template is logged once and Update stops
// retrying it every frame.
void RampageForm::GrowLegs() {
    auto prefab = eng::Resources::Load<eng::Prefab>(kMimicTemplate);
    if (!prefab) {
        if (!hasWarnedNoTemplate) {
            eng::Log::Error(kLog, eng::Str("no template at '", kMimicTemplate, "': the rampage grows no legs"));
        }
        hasWarnedNoTemplate = true;
        return;
    }
    eng::GameObject* go = eng::Instantiate(*prefab);
    go->transform()->SetParent(transform(), false);
    go->transform()->SetLocalPosition(glm::vec3(0.f, kLegRootHeight, 0.f));
    legs = go;
}

void RampageForm::End() {
    if (!isActive) return;
    isActive = false;
    if (legs) eng::Destroy(legs.Get());
    legs.Reset();
    // Movement goes off before the joystick's own movement comes back on, the reverse of the order
    // in Begin.
    if (movement) movement->SetEnabled(false);
    if (CameraCtrl* follow = followCamera.Get()) {
        // The camera is shared with the orbit controls, which would otherwise inherit a widened
        // view.
        if (follow->mainCamera) follow->mainCamera->fieldOfView = follow->oriFieldOfView;
        follow->SetEnabled(false);
    }
    if (CameraControls* orbit = orbitCamera.Get()) orbit->SetEnabled(true);
    if (PlayerCtrl* player = GetComponent<PlayerCtrl>()) player->SetJoystickMove(true);
}

void RampageForm::Update() {
    if (!isActive) return;
    // A new model (an evolution mid-rampage) takes every child of the creature with the old
    // one, the legs too: they grow again.
    if (!legs && !hasWarnedNoTemplate) GrowLegs();
    if (!movement) return;
    // Vertical speed is dropped, so falling alone does not count as walking.
    const glm::vec3 flat(movement->velocity.x, 0.f, movement->velocity.z);
    if (glm::length(flat) < 0.2f) return;   // standing: keep facing the last way
    // With x first, yaw is measured from the z axis: velocity (0, 0, 1) gives 0 degrees and (1, 0,
    // 0) gives 90.
    const float yaw = glm::degrees(std::atan2(flat.x, flat.z));
    const glm::quat target = glm::quat(glm::radians(glm::vec3(0.f, yaw, 0.f)));
    // At 60 frames a second this covers about 0.17 of the remaining turn per frame; from 0.1 s
    // upwards it is held at 1, so the turn cannot overshoot.
    const float k = std::min(1.f, kTurnRate * eng::Time::deltaTime());
    transform()->SetRotation(glm::slerp(transform()->rotation(), target, k));
}

void RampageForm::OnDestroy() { End(); }
