#include "game/player/CameraControls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/BaseRenderer.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "game/core/GameManager.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/InputUtils.h"
#include "game/player/PlayerCtrl.h"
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

// Where along from → to (0..1) the segment enters the box; false when it misses it.
bool EntersBox(const glm::vec3& from, const glm::vec3& to, const eng::Bounds& box, float& at) {
    const glm::vec3 d = to - from;
    float near = 0.f, far = 1.f;
    for (int a = 0; a < 3; ++a) {
        const float lo = box.center[a] - box.extents[a], hi = box.center[a] + box.extents[a];
        if (std::abs(d[a]) < 1e-8f) {
            if (from[a] < lo || from[a] > hi) return false;
            continue;
        }
        float t0 = (lo - from[a]) / d[a], t1 = (hi - from[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return false;
    }
    at = near;
    return true;
}

bool IsInFight(States s) { return s == States::Chase || s == States::Atk || s == States::Hurt; }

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
        self->SetLocalPosition(at + (rest - at) * k);
    }
    // Swung up (or pulled back), the view turns with the swing about the pivot, so the creature
    // stays where it sits in the frame at rest.
    glm::quat aim(1.f, 0.f, 0.f, 0.f);
    const float restLength = glm::length(rest), startLength = glm::length(cameraStartPos);
    if (restLength > 1e-4f && startLength > 1e-4f) aim = glm::quat(-cameraStartPos / startLength, -rest / restLength);
    self->SetLocalRotation(glm::normalize(glm::slerp(self->localRotation(), aim, k)));
}

glm::vec3 CameraControls::RestPosition() {
    glm::vec3 local = cameraStartPos * FightPullBack();
    if (!CameraPivot) return local;
    eng::Transform* pivot = CameraPivot->transform();
    const glm::vec3 from = pivot->position();
    const glm::vec3 out = pivot->TransformPoint(local) - from;
    // The share of the way out on the ground that stays within the rim on both axes.
    float share = 1.f;
    for (int a : {0, 2}) {
        const float end = from[a] + out[a];
        if (std::abs(end) <= kViewRim || std::abs(out[a]) < 1e-6f) continue;
        const float limit = end > 0.f ? kViewRim : -kViewRim;
        share = std::min(share, std::max(0.f, (limit - from[a]) / out[a]));
    }
    if (share >= 1.f) return local;
    // The same distance from the pivot, higher up: the camera looks down past the creature
    // onto the land rather than backing into the edge and the void beyond it.
    const glm::vec3 ground(out.x * share, 0.f, out.z * share);
    const float distance = glm::length(out);
    const float up = std::max(out.y, std::sqrt(std::max(distance * distance - glm::dot(ground, ground), 0.f)));
    return pivot->InverseTransformPoint(from + ground + glm::vec3(0.f, up, 0.f));
}

float CameraControls::FightPullBack() const {
    if (!GameManager::HasInstance() || !TargetBody) return 1.f;
    GameManager* manager = GameManager::GetInstance();
    const PlayerCtrl* player = manager->playerCtrl.Get();
    const float own = std::max(player ? player->bodyRadius : PlayerCtrl::kDefaultBodyRadius, 0.1f);
    const glm::vec3 here = TargetBody->transform()->position();
    float nearest = kFightReach;
    float radius = 0.f;
    for (const eng::Ref<BaseEnemy>& enemy : manager->enemys) {
        if (!enemy || !enemy->navAgent || !enemy->gameObject()->activeInHierarchy() || !IsInFight(enemy->states)) {
            continue;
        }
        const float d = glm::distance(enemy->transform()->position(), here);
        if (d < nearest) {
            nearest = d;
            radius = enemy->navAgent->radius;
        }
    }
    // The rest distance was made for the creature's own size: a body twice as wide needs about
    // half as much again to fit beside it.
    return std::clamp(0.5f + 0.5f * radius / own, 1.f, kMaxPullBack);
}

bool CameraControls::Inwall() {
    if (!CameraPivot) return false;
    const std::uint32_t mask = ~eng::Layers::GetMask("Player", "Ignore Raycast", "Enemy");
    rest = RestPosition();
    const glm::vec3 from = CameraPivot->transform()->position();
    if (glm::length(offset) > 0.f) PredictCameraPosition = from + glm::normalize(offset) * freeDistance;
    glm::vec3 to = WallTestEnd();
    eng::RaycastHit hit;
    const bool isWall = eng::Physics::Linecast(from, to, hit, mask, eng::QueryTriggerInteraction::Ignore);
    if (isWall) to = hit.point;
    glm::vec3 crown;
    if (HitsCrown(from, to, crown)) {
        wallHit = crown;
        return true;
    }
    if (!isWall) return false;
    wallHit = hit.point;
    return true;
}

bool CameraControls::HitsCrown(const glm::vec3& from, const glm::vec3& to, glm::vec3& point) {
    if (eng::BaseRenderer::all().size() != knownRenderers) CollectCrowns();
    float nearest = 2.f;
    for (const eng::Bounds& box : crownBoxes) {
        float at = 0.f;
        // Starting inside a crown (the creature under a low bough) is no wall: the body is there.
        if (EntersBox(from, to, box, at) && at > 0.f && at < nearest) nearest = at;
    }
    if (nearest > 1.f) return false;
    point = from + (to - from) * nearest;
    return true;
}

void CameraControls::CollectCrowns() {
    const auto& renderers = eng::BaseRenderer::all();
    knownRenderers = renderers.size();
    crownBoxes.clear();
    const std::string_view prefix(kCrownPrefix);
    for (eng::BaseRenderer* renderer : renderers) {
        eng::GameObject* go = renderer->gameObject();
        if (!go || !go->activeInHierarchy() || go->name.compare(0, prefix.size(), prefix) != 0) continue;
        crownBoxes.push_back(renderer->worldBounds(eng::ViewPoint{}));
    }
}

glm::vec3 CameraControls::WallTestEnd() {
    eng::Transform* pivot = CameraPivot->transform();
    if (!Origin) return pivot->TransformPoint(rest);
    // Each kind rests the camera elsewhere; a marker on the pivot moves with the rest position,
    // so the test always covers the whole way out to where the camera is heading.
    if (Origin->parent() == pivot) Origin->SetLocalPosition(rest);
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
