#include "game/player/CameraControls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "game/framework/InputUtils.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(CameraControls)
    .Field("freeDistance", &CameraControls::freeDistance)
    .Field("minDistance", &CameraControls::minDistance)
    .Field("maxDistance", &CameraControls::maxDistance)
    .Field("canControlDistance", &CameraControls::canControlDistance)
    .Field("distanceSpeed", &CameraControls::distanceSpeed)
    .Field("rotateSpeed", &CameraControls::rotateSpeed)
    .Field("TargetBodyRotateLerp", &CameraControls::TargetBodyRotateLerp)
    .Field("TargetBody", &CameraControls::TargetBody)
    .Field("CameraPivot", &CameraControls::CameraPivot)
    .Field("Origin", &CameraControls::Origin)
    .Field("cameraStartPos", &CameraControls::cameraStartPos)
    .Field("isRotate", &CameraControls::isRotate);

namespace {

constexpr const char* kLog = "CameraControls";

float RoundHalfToEven(float v) {
    if (std::abs(v - std::trunc(v)) == 0.5f) return 2.f * std::round(v * 0.5f);
    return std::round(v);
}

float Signed(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

}  // namespace

void CameraControls::Awake() {
    // A rig whose pivot was not named still has one: the camera hangs on it.
    if (!CameraPivot && transform()->parent()) CameraPivot = transform()->parent()->gameObject();
    if (auto* camera = GetComponent<eng::Camera>()) {
        UIManager::GetInstance().mainCamera = camera;
    } else {
        eng::Log::Error(kLog, eng::Str("'", gameObject()->name,
                                       "' has no Camera: add one so head bars and tips follow this view"));
    }
}

void CameraControls::OnEnable() {
    if (hasEnabled) return;
    hasEnabled = true;
    if (CameraPivot) offset = transform()->position() - CameraPivot->transform()->position();
    if (!TargetBody) TargetBody = eng::GameObject::FindWithTag("Player");
}

void CameraControls::LateUpdate() {
    if (shakeOffset != glm::vec3(0.f)) {
        transform()->SetPosition(transform()->position() - shakeOffset);
        shakeOffset = glm::vec3(0.f);
    }
    MoveCamera();
    ApplyShake();
    if (isRotate) {
        if (eng::Transform* parent = transform()->parent()) parent->Rotate(glm::vec3(0.f, kSlowTurnDegrees, 0.f), true);
    }
}

void CameraControls::RotateCamera(int touchID) {
    if (!CameraPivot) return;
    float ax = eng::Input::GetAxis("Mouse X");
    float ay = eng::Input::GetAxis("Mouse Y");
    if (eng::Input::touchCount() > 0) {
        const eng::Touch touch = InputUtils::Instance().FindTouchInID(touchID);
        if (touch.phase == eng::TouchPhase::Moved) {
            const float dt = eng::Time::deltaTime();
            ax = dt * (touch.deltaPosition.x * 2.f);
            ay = dt * (touch.deltaPosition.y * 2.f);
        }
    }
    Turn(ax, ay);
}

void CameraControls::TurnByStick(glm::vec2 stick, float dt) {
    if (!CameraPivot || stick == glm::vec2(0.f) || dt <= 0.f || rotateSpeed == 0.f) return;
    const float units = kStickTurnSpeed * dt / std::abs(rotateSpeed);
    Turn(stick.x * units, stick.y * units);
}

void CameraControls::Turn(float ax, float ay) {
    eng::Transform* pivot = CameraPivot->transform();
    // The limit is tested before the step, so the last step may pass it a little.
    const float pitch = GetInpectorEulers(pivot).x;
    if ((ay < 0.f && pitch < kMaxPitch) || (ay > 0.f && pitch > kMinPitch)) {
        pivot->Rotate(glm::vec3(rotateSpeed * -ay, 0.f, 0.f));
    }
    pivot->Rotate(glm::vec3(0.f, ax * rotateSpeed, 0.f));
    // Turning about the tilted own vertical leans the pivot; the horizon stays level.
    const glm::vec3 e = pivot->eulerAngles();
    pivot->SetEulerAngles(glm::vec3(e.x, e.y, 0.f));
}

void CameraControls::MoveCamera() {
    if (!CameraPivot) {
        if (!hasWarnedNoPivot) {
            hasWarnedNoPivot = true;
            eng::Log::Error(kLog, eng::Str("'", gameObject()->name,
                                           "' has no CameraPivot: set it, or make the camera a child of its pivot"));
        }
        return;
    }
    eng::Transform* pivot = CameraPivot->transform();
    // The pivot follows the body exactly; only the camera eases, so the view never lags a step.
    if (TargetBody) pivot->SetPosition(TargetBody->transform()->position() + glm::vec3(0.f, kPivotHeight, 0.f));

    if (canControlDistance) {
        freeDistance -= eng::Input::GetAxis("Mouse ScrollWheel") * distanceSpeed;
        freeDistance = std::max(minDistance, std::min(freeDistance, maxDistance));
    }

    const float k = std::clamp(TargetBodyRotateLerp * eng::Time::deltaTime(), 0.f, 1.f);
    eng::Transform* self = transform();
    if (Inwall()) {
        const glm::vec3 from = pivot->position();
        const glm::vec3 target = from + (wallHit - from) * kWallKeep;
        const glm::vec3 at = self->position();
        self->SetPosition(at + (target - at) * k);
    } else {
        const glm::vec3 at = self->localPosition();
        self->SetLocalPosition(at + (cameraStartPos - at) * k);
    }
}

bool CameraControls::Inwall() {
    if (!CameraPivot) return false;
    const std::uint32_t mask = ~eng::Layers::GetMask("Player", "Ignore Raycast", "Enemy");
    const glm::vec3 from = CameraPivot->transform()->position();
    if (glm::length(offset) > 0.f) PredictCameraPosition = from + glm::normalize(offset) * freeDistance;
    eng::RaycastHit hit;
    if (!eng::Physics::Linecast(from, WallTestEnd(), hit, mask, eng::QueryTriggerInteraction::Ignore)) return false;
    wallHit = hit.point;
    return true;
}

glm::vec3 CameraControls::WallTestEnd() {
    eng::Transform* pivot = CameraPivot->transform();
    if (!Origin) return pivot->TransformPoint(cameraStartPos);
    // Each kind rests the camera elsewhere; a marker on the pivot moves with the rest position,
    // so the test always covers the whole way out to where the camera is heading.
    if (Origin->parent() == pivot) Origin->SetLocalPosition(cameraStartPos);
    return Origin->position();
}

void CameraControls::SetCameraInJustBack() {
    if (!CameraPivot || !TargetBody) return;
    CameraPivot->transform()->SetRotation(TargetBody->transform()->rotation());
}

glm::vec3 CameraControls::GetInpectorEulers(const eng::Transform* node) {
    if (!node) return glm::vec3(0.f);
    const glm::vec3 e = node->eulerAngles();  // each in 0..360
    const float up = glm::dot(node->up(), glm::vec3(0.f, 1.f, 0.f));
    const bool isNearLevel = (e.x >= 0.f && e.x <= 90.f) || (e.x >= 270.f && e.x <= 360.f);
    float x = e.x;
    if (up < 0.f && isNearLevel) {
        x = 180.f - e.x;  // tipped over the vertical
    } else if (up >= 0.f && e.x >= 270.f && e.x <= 360.f) {
        x = e.x - 360.f;
    }
    return {RoundHalfToEven(x), RoundHalfToEven(Signed(e.y)), RoundHalfToEven(Signed(e.z))};
}

void CameraControls::Shake(float duration, float amplitude) {
    if (duration <= 0.f) return;
    shakeDuration = duration;
    shakeLeft = duration;
    shakeAmplitude = amplitude;
}

void CameraControls::ApplyShake() {
    if (shakeLeft <= 0.f) return;
    shakeLeft = std::max(0.f, shakeLeft - eng::Time::unscaledDeltaTime());
    const float strength = shakeAmplitude * (shakeLeft / shakeDuration);
    // A fast wobble of its own rather than random draws: the game's one random sequence stays
    // the same whether or not the player has the shake on.
    const float t = shakeDuration - shakeLeft;
    const glm::vec3 jolt(std::sin(t * 83.f), std::sin(t * 71.f + 1.3f), 0.f);
    shakeOffset = transform()->rotation() * jolt * strength;
    transform()->SetPosition(transform()->position() + shakeOffset);
}
