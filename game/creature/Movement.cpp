/*
 * Turns the stick into motion each frame. Update works out the speed, eases velocity towards the
 * wanted one and moves the controller, then corrects the height from a ray to the floor and
 * reports a started or ended push to the camera. The easing fraction k serves both the velocity
 * and the height. A missing joystick, camera or controller is logged in OnEnable and skipped
 * afterwards.
 */
#include "game/creature/Movement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/creature/LegMath.h"
#include "game/player/CameraCtrl.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(Movement)
    .Field("height", &Movement::height)
    .Field("gravity", &Movement::gravity)
    .Field("velocityLerpCoef", &Movement::velocityLerpCoef)
    .Field("joystickName", &Movement::joystickName)
    .Field("cameraName", &Movement::cameraName);

namespace {
constexpr const char* kLog = "Movement";
}

// Only the saved share is multiplied, not the base: Speed 10 gives 7.5 m/s, and 8.5 with
// doubleScale 2.
float Movement::SpeedFor(double savedSpeed, int doubleScale) {
    return static_cast<float>(savedSpeed * 0.1 * doubleScale + kBaseSpeed);
}

void Movement::OnEnable() {
    if (!character) character = GetComponent<eng::CharacterController>();
    if (!joystick) {
        if (eng::GameObject* go = eng::GameObject::Find(joystickName))
            joystick = go->GetComponent<eng::VirtualJoystick>();
    }
    if (!mainCamera) {
        if (eng::GameObject* go = eng::GameObject::Find(cameraName)) mainCamera = go->GetComponent<CameraCtrl>();
    }
    if (!character) {
        eng::Log::Warning(
            kLog, eng::Str("'", gameObject()->name, "' has no CharacterController: add one beside the Movement"));
    }
    if (!joystick)
        eng::Log::Info(kLog, eng::Str("no object \"", joystickName, "\" with a VirtualJoystick: the body stands"));
    if (!mainCamera) eng::Log::Info(kLog, eng::Str("no object \"", cameraName, "\" with a CameraCtrl: no view widens"));
}

void Movement::Update() {
    const float dt = eng::Time::deltaTime();
    int doubleScale = 1;
    if (GameManager::HasInstance()) {
        if (const PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) doubleScale = player->doubleScale;
    }
    speed = SpeedFor(DataManager::GetInstance().gameData.playerData.Speed, doubleScale);

    // Normalising gives a slight push the same speed as a full one and keeps diagonals no faster;
    // a centred stick wants zero.
    const glm::vec3 wanted = legmath::SafeNormalize(glm::vec3(StickX(), 0.f, StickY())) * speed;
    const float k = std::clamp(velocityLerpCoef * dt, 0.f, 1.f);
    // This also eases the fall, as the wanted y is 0: with gravity 10 and velocityLerpCoef 4,
    // falling levels off at 2.5 m/s.
    velocity = legmath::Lerp(velocity, wanted, k);
    velocity.y -= gravity * dt;
    if (character) character->Move(velocity * dt);

    eng::Transform* body = transform();
    // Read after Move, so the correction starts from where the controller left the body. With the
    // floor at 0, height 0.8, y = 1.3 and k = 0.08, y becomes 1.26.
    glm::vec3 position = body->position();
    eng::RaycastHit floor;
    if (eng::Physics::Raycast(position + glm::vec3(0.f, kFloorRayHeight, 0.f), glm::vec3(0.f, -1.f, 0.f),
                              eng::Physics::kInfinity, floor, PathData::footLayerMask)) {
        position.y += (floor.point.y + height - position.y) * k;
        body->SetPosition(position);
    }

    ChangeCameraState();
}

// Update no longer runs to notice a release, so the camera is told here. With isMove cleared, a
// stick still held on enabling counts as a new push.
void Movement::OnDisable() {
    velocity = glm::vec3(0.f);
    if (!isMove) return;
    isMove = false;
    if (mainCamera) mainCamera->StopMove();
}

// Calls the camera only when the state changes, not on every frame of a push.
void Movement::ChangeCameraState() {
    const bool isStill = StickX() == 0.f && StickY() == 0.f;
    if (isStill && isMove) {
        isMove = false;
        if (mainCamera) mainCamera->StopMove();
    } else if (!isStill && !isMove) {
        if (mainCamera) mainCamera->StartMove();
        isMove = true;
    }
}

float Movement::StickX() const { return joystick ? joystick->Horizontal() : 0.f; }
float Movement::StickY() const { return joystick ? joystick->Vertical() : 0.f; }
