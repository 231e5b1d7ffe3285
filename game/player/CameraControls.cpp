#include "game/player/CameraControls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>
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
#include "engine/render/Material.h"
#include "engine/scene/Layers.h"
#include "game/core/GameManager.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/InputUtils.h"
#include "game/framework/MaterialModify.h"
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

// Halves go to the even neighbour: 2.5 gives 2 × round(1.25) = 2, where std::round alone would
// give 3; 3.5 gives 2 × round(1.75) = 4.
float RoundHalfToEven(float v) {
    if (std::abs(v - std::trunc(v)) == 0.5f) return 2.f * std::round(v * 0.5f);
    return std::round(v);
}

// Maps 0..360 onto signed degrees: 350 becomes -10, while 180 itself stays.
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

std::uint32_t WallMask() { return ~eng::Layers::GetMask("Player", "Ignore Raycast", "Enemy"); }
// What the pivot swings round: the walls but the ground, since turning aside rarely clears a
// slope and would only bend the creature's path on every hill.
std::uint32_t SwingMask() { return WallMask() & ~eng::Layers::GetMask("Floor"); }

// `v` turned by `degrees` about the world vertical.
glm::vec3 TurnedAboutUp(const glm::vec3& v, float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f)) * v;
}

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
    // Once only: a later enable would measure offset from wherever easing has left the camera.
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
    FadeCrowns();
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
    // Out of the rim or close up against a post, the pivot swings round to the clear side, eased
    // like the camera; the rest position below draws in only for what is left of the swing.
    // The last degree goes at once, so the camera ends on the clear side rather than short of it.
    if (const float swing = ClearSwing(cameraStartPos * FightPullBack()); swing != 0.f && k > 0.f) {
        pivot->Rotate(glm::vec3(0.f, std::abs(swing) < 1.f ? swing : swing * k, 0.f), true);
    }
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
    const glm::vec3 local = cameraStartPos * FightPullBack();
    if (!CameraPivot) return local;
    eng::Transform* pivot = CameraPivot->transform();
    const glm::vec3 from = pivot->position();
    const glm::vec3 out = pivot->TransformPoint(local) - from;
    // The share of the way out on the ground that stays within the rim on the axes it holds.
    float share = 1.f;
    for (int a : {0, 2}) {
        const float end = from[a] + out[a];
        if (std::abs(from[a]) > kLandRim || std::abs(end) <= kViewRim || std::abs(out[a]) < 1e-6f) continue;
        const float limit = end > 0.f ? kViewRim : -kViewRim;
        share = std::min(share, std::max(0.f, (limit - from[a]) / out[a]));
    }
    // Never into the creature: what is left stays out of the rim, where the wall test still
    // keeps the camera out of the cliff.
    return local * std::max(share, kMinFraming);
}

float CameraControls::ClearSwing(const glm::vec3& local) const {
    if (!CameraPivot) return 0.f;
    eng::Transform* pivot = CameraPivot->transform();
    const glm::vec3 from = pivot->position();
    const glm::vec3 out = pivot->TransformPoint(local) - from;
    if (glm::dot(out, out) < 1e-6f) return 0.f;
    const bool isOutOfRim = !IsWithinRim(from, from + out, 0.01f);
    if (!isOutOfRim && FreeShare(from, from + out) >= kMinFraming) return 0.f;
    auto isClear = [&](float degrees) {
        const glm::vec3 end = from + TurnedAboutUp(out, degrees);
        return IsWithinRim(from, end, 0.f) && FreeShare(from, end) >= kClearShare;
    };
    // The nearest clear side in steps, either way (the positive one first on a tie), then the
    // edge of it to within a few hundredths of a degree, so the camera slides along the obstacle.
    constexpr float kStep = 5.f;
    const float reach = isOutOfRim ? kRimSwing : kWallSwing;
    for (float turn = kStep; turn <= reach + 1e-3f; turn += kStep) {
        for (float sign : {1.f, -1.f}) {
            if (!isClear(sign * turn)) continue;
            float blocked = sign * (turn - kStep), clear = sign * turn;
            for (int i = 0; i < 8; ++i) {
                const float middle = 0.5f * (blocked + clear);
                (isClear(middle) ? clear : blocked) = middle;
            }
            return clear;
        }
    }
    return 0.f;
}

bool CameraControls::IsWithinRim(const glm::vec3& from, const glm::vec3& end, float slack) {
    for (int a : {0, 2}) {
        if (std::abs(from[a]) <= kLandRim && std::abs(end[a]) > kViewRim + slack) return false;
    }
    return true;
}

float CameraControls::FreeShare(const glm::vec3& from, const glm::vec3& end) {
    const float length = glm::distance(from, end);
    if (length < 1e-4f) return 1.f;
    eng::RaycastHit hit;
    if (!eng::Physics::Linecast(from, end, hit, SwingMask(), eng::QueryTriggerInteraction::Ignore)) return 1.f;
    return std::clamp(glm::distance(from, hit.point) / length, 0.f, 1.f);
}

float CameraControls::FightPullBack() {
    hasFoe = false;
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
            foeAt = enemy->transform()->position() + glm::vec3(0.f, enemy->navAgent->height * 0.5f, 0.f);
            hasFoe = true;
        }
    }
    // The rest distance was made for the creature's own size: a body twice as wide needs about
    // half as much again to fit beside it.
    return std::clamp(0.5f + 0.5f * radius / own, 1.f, kMaxPullBack);
}

bool CameraControls::Inwall() {
    if (!CameraPivot) return false;
    rest = RestPosition();
    const glm::vec3 from = CameraPivot->transform()->position();
    if (glm::length(offset) > 0.f) PredictCameraPosition = from + glm::normalize(offset) * freeDistance;
    eng::RaycastHit hit;
    if (!eng::Physics::Linecast(from, WallTestEnd(), hit, WallMask(), eng::QueryTriggerInteraction::Ignore)) return false;
    wallHit = hit.point;
    return true;
}

bool CameraControls::IsCrownFaded(const eng::BaseRenderer* crown) const {
    return std::any_of(fadedCrowns.begin(), fadedCrowns.end(),
                       [crown](const FadedCrown& f) { return f.renderer.Get() == crown; });
}

void CameraControls::FadeCrowns() {
    if (eng::BaseRenderer::all().size() != knownRenderers) CollectCrowns();
    // What the camera must see: the creature's feet and its upper body (the pivot), and its foe.
    std::vector<glm::vec3> sights;
    if (TargetBody) sights.push_back(TargetBody->transform()->position() + glm::vec3(0.f, 0.3f, 0.f));
    if (CameraPivot) sights.push_back(CameraPivot->transform()->position());
    if (hasFoe) sights.push_back(foeAt);
    const glm::vec3 eye = transform()->position();
    // Only crowns that reach into the box round the sight lines can stand on them.
    glm::vec3 lo = eye, hi = eye;
    for (const glm::vec3& sight : sights) {
        lo = glm::min(lo, sight);
        hi = glm::max(hi, sight);
    }
    std::vector<std::size_t> hiding;   // trees, in the order first met
    for (const Crown& crown : crowns) {
        const glm::vec3 boxLo = crown.box.min(), boxHi = crown.box.max();
        if (glm::any(glm::lessThan(boxHi, lo)) || glm::any(glm::greaterThan(boxLo, hi))) continue;
        if (std::find(hiding.begin(), hiding.end(), crown.tree) != hiding.end()) continue;
        float at = 0.f;
        const bool isInTheWay = std::any_of(sights.begin(), sights.end(), [&](const glm::vec3& sight) {
            return EntersBox(eye, sight, crown.box, at);
        });
        if (isInTheWay) hiding.push_back(crown.tree);
    }
    for (const Crown& crown : crowns) {
        if (!crown.renderer || std::find(hiding.begin(), hiding.end(), crown.tree) == hiding.end()) continue;
        if (IsCrownFaded(crown.renderer.Get())) continue;
        eng::Material& material = *crown.renderer->material();
        FadedCrown faded;
        faded.renderer = crown.renderer;
        faded.oriAlpha = material.color().a;
        faded.alpha = faded.oriAlpha;
        faded.oriMode = material.GetInt("_Mode");
        MaterialModify::SetMaterialRenderingMode(material, MaterialModify::RenderingMode::Fade);
        fadedCrowns.push_back(faded);
    }

    const float stepShare = eng::Time::deltaTime() / kCrownFadeTime;
    for (auto it = fadedCrowns.begin(); it != fadedCrowns.end();) {
        eng::BaseRenderer* renderer = it->renderer.Get();
        if (!renderer) {
            it = fadedCrowns.erase(it);
            continue;
        }
        const auto self = std::find_if(crowns.begin(), crowns.end(),
                                       [renderer](const Crown& c) { return c.renderer.Get() == renderer; });
        const bool isHiding =
            self != crowns.end() && std::find(hiding.begin(), hiding.end(), self->tree) != hiding.end();
        const float goal = isHiding ? std::min(kCrownAlpha, it->oriAlpha) : it->oriAlpha;
        const float step = stepShare * std::max(it->oriAlpha - kCrownAlpha, 0.f);
        it->alpha = it->alpha < goal ? std::min(goal, it->alpha + step) : std::max(goal, it->alpha - step);
        eng::Material& material = *renderer->material();
        glm::vec4 color = material.color();
        color.a = it->alpha;
        material.SetColor(color);
        if (!isHiding && it->alpha >= it->oriAlpha) {
            // Back in full: drawn as it was, among the opaque scenery.
            MaterialModify::SetMaterialRenderingMode(material, static_cast<MaterialModify::RenderingMode>(it->oriMode));
            it = fadedCrowns.erase(it);
            continue;
        }
        ++it;
    }
}

void CameraControls::CollectCrowns() {
    const auto& renderers = eng::BaseRenderer::all();
    knownRenderers = renderers.size();
    crowns.clear();
    std::unordered_map<const eng::Transform*, std::size_t> trees;
    const std::string_view prefix(kCrownPrefix);
    for (eng::BaseRenderer* renderer : renderers) {
        eng::GameObject* go = renderer->gameObject();
        if (!go || !go->activeInHierarchy() || go->name.compare(0, prefix.size(), prefix) != 0) continue;
        const eng::Transform* tree = go->transform()->parent();
        if (!tree) tree = go->transform();
        const std::size_t index = trees.try_emplace(tree, trees.size()).first->second;
        crowns.push_back({renderer, renderer->worldBounds(eng::ViewPoint{}), index});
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

// The x angle alone cannot tell a node tipped past the vertical, so its up vector decides: 80
// reads as 80 while up points upward and as 100 once it points down. An upright 350 reads -10,
// which RotateCamera's limits rely on. A null node gives zeros.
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
    // Refusing zero keeps shakeDuration positive whenever shakeLeft is, as ApplyShake's division
    // needs. A new shake replaces the running one.
    if (duration <= 0.f) return;
    shakeDuration = duration;
    shakeLeft = duration;
    shakeAmplitude = amplitude;
}

void CameraControls::ApplyShake() {
    if (shakeLeft <= 0.f) return;
    shakeLeft = std::max(0.f, shakeLeft - eng::Time::unscaledDeltaTime());
    // Fades in a straight line: amplitude 0.2 over 0.4 s has strength 0.05 with 0.1 s left, and 0
    // on the last frame.
    const float strength = shakeAmplitude * (shakeLeft / shakeDuration);
    // A fast wobble of its own rather than random draws: the game's one random sequence stays
    // the same whether or not the player has the shake on.
    const float t = shakeDuration - shakeLeft;
    const glm::vec3 jolt(std::sin(t * 83.f), std::sin(t * 71.f + 1.3f), 0.f);
    // Rotated into world space, since LateUpdate subtracts it from the world position; with z at 0
    // the camera shifts across its view, not along it.
    shakeOffset = transform()->rotation() * jolt * strength;
    transform()->SetPosition(transform()->position() + shakeOffset);
}
