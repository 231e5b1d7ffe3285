#include "game/creature/Mimic.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Instantiate.h"
#include "game/core/PathData.h"
#include "game/creature/Leg.h"
#include "game/creature/LegMath.h"

ENG_REGISTER_COMPONENT(Mimic)
    .Field("legTemplate", &Mimic::legTemplate)
    .Field("footRoot", &Mimic::footRoot)
    .Field("numberOfLegs", &Mimic::numberOfLegs)
    .Field("partsPerLeg", &Mimic::partsPerLeg)
    .Field("minimumAnchoredLegs", &Mimic::minimumAnchoredLegs)
    .Field("minLegLifetime", &Mimic::minLegLifetime)
    .Field("maxLegLifetime", &Mimic::maxLegLifetime)
    .Field("newLegRadius", &Mimic::newLegRadius)
    .Field("minLegDistance", &Mimic::minLegDistance)
    .Field("maxLegDistance", &Mimic::maxLegDistance)
    .Field("legResolution", &Mimic::legResolution)
    .Field("minGrowCoef", &Mimic::minGrowCoef)
    .Field("maxGrowCoef", &Mimic::maxGrowCoef)
    .Field("newLegCooldown", &Mimic::newLegCooldown);

namespace {
constexpr const char* kLog = "Mimic";
constexpr float kFootRayHeight = 10.f;    // metres above a wanted foot the ground ray starts
constexpr float kFootLineReach = 0.01f;   // metres the foot line runs on past the ground point
}  // namespace

void Mimic::OnEnable() {
    // Deactivating the creature ends its routines with it; coming back starts it afresh.
    if (!hasStarted) return;
    canCreateLeg = true;
    hasLastBodyPosition = false;
    ResetMimic();
}

void Mimic::Start() {
    hasStarted = true;
    ResetMimic();
}

void Mimic::Update() {
    FollowBody();
    if (!canCreateLeg) return;
    PlaceLeg();
}

void Mimic::ResetMimic() {
    std::vector<eng::GameObject*> legs;
    if (eng::World* world = eng::World::Current()) {
        world->ForEachObject([&legs](eng::GameObject* go) {
            if (go->GetComponent<Leg>()) legs.push_back(go);
        });
    }
    for (eng::GameObject* leg : legs) eng::Destroy(leg);
    availableLegPool.clear();
    legCount = 0;
    deployedLegs = 0;
    maxLegs = numberOfLegs * partsPerLeg;
    const glm::vec2 c = legmath::InsideUnitCircle();
    velocity = glm::vec3(c.x, 0.f, c.y);
    minimumAnchoredParts = minimumAnchoredLegs * partsPerLeg;
    maxLegDistance = newLegRadius * 2.1f;
}

// The body's horizontal motion over the last frame becomes the heading; standing still keeps
// the last one, so a resting creature still reaches ahead of where it went.
void Mimic::FollowBody() {
    const glm::vec3 p = transform()->position();
    const float dt = eng::Time::deltaTime();
    if (hasLastBodyPosition && dt > 0.f) {
        const glm::vec3 moved(p.x - lastBodyPosition.x, 0.f, p.z - lastBodyPosition.z);
        const glm::vec3 bodyVelocity = moved / dt;
        if (glm::length(bodyVelocity) > kStandingSpeed) velocity = bodyVelocity;
    }
    lastBodyPosition = p;
    hasLastBodyPosition = true;
}

void Mimic::PlaceLeg() {
    using legmath::AngleBetween;
    using legmath::SafeNormalize;
    const glm::vec3 p = transform()->position();
    const glm::vec3 v = velocity;
    const glm::vec3 heading = SafeNormalize(v);

    legPlacerOrigin = p + heading * newLegRadius;
    if (legCount > maxLegs - partsPerLeg) return;

    const glm::vec2 c = legmath::InsideUnitCircle();
    glm::vec3 q = legPlacerOrigin + glm::vec3(c.x * newLegRadius, 0.f, c.y * newLegRadius);
    // Behind a body on the move: mirrored to the front.
    if (glm::length(v) > 1.f && AngleBetween(v, q - p) > 90.f) q = p - (q - p);
    if (legmath::FlatDistance(p, legPlacerOrigin) < minLegDistance) q = p + SafeNormalize(q - p) * minLegDistance;
    // Still far off the heading: halfway towards it.
    if (AngleBetween(v, q - p) > 45.f) q = p + ((q - p) + heading * glm::length(q - p)) * 0.5f;

    eng::RaycastHit ground;
    if (!eng::Physics::Raycast(q + glm::vec3(0.f, kFootRayHeight, 0.f), glm::vec3(0.f, -1.f, 0.f),
                               eng::Physics::kInfinity, ground, PathData::footLayerMask)) {
        return;   // no ground there: no foot; another point is tried next frame
    }
    // The first ground on the line from the body to that point takes the foot: the point itself,
    // or what stands between. The line reaches a hair past the point, since a cast does not
    // count a surface it only touches with its end.
    const glm::vec3 reach = ground.point + legmath::SafeNormalize(ground.point - p) * kFootLineReach;
    eng::RaycastHit between;
    const glm::vec3 foot = eng::Physics::Linecast(p, reach, between, PathData::footLayerMask) ? between.point : p;

    const float lifetime = eng::Random::Range(minLegLifetime, maxLegLifetime);
    StartRoutine(NewLegCooldown());
    for (int i = 0; i < partsPerLeg; ++i) {
        RequestLeg(foot, legResolution, maxLegDistance, eng::Random::Range(minGrowCoef, maxGrowCoef), this, lifetime);
        if (legCount >= maxLegs) break;
    }
}

eng::Routine Mimic::NewLegCooldown() {
    canCreateLeg = false;
    co_await eng::WaitGame(newLegCooldown);
    canCreateLeg = true;
}

bool Mimic::RequestLeg(const glm::vec3& footPosition, int legResolution, float maxLegDistance, float growCoef,
                       Mimic* myMimic, float lifeTime) {
    eng::GameObject* legObject = nullptr;
    while (!legObject && !availableLegPool.empty()) {
        legObject = availableLegPool.back().Get();
        availableLegPool.pop_back();
    }
    if (!legObject) {
        if (!legTemplate) {
            eng::Log::Error(kLog, eng::Str("'", gameObject()->name, "' has no legTemplate: set it to \"Prefabs/leg\""));
            return false;
        }
        legObject = eng::Instantiate(*legTemplate);
        if (!legObject) return false;
        legObject->transform()->SetPositionAndRotation(transform()->position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    }
    legObject->SetActive(true);
    Leg* leg = legObject->GetComponent<Leg>();
    if (!leg) {
        eng::Log::Error(kLog, "the leg template has no Leg: add one to \"Prefabs/leg\"");
        eng::Destroy(legObject);
        return false;
    }
    const bool isStarted = leg->Initialize(footPosition, legResolution, maxLegDistance, growCoef, myMimic, lifeTime);
    legObject->transform()->SetParent(footRoot ? footRoot.Get() : transform(), true);
    if (!isStarted) RecycleLeg(legObject);
    return isStarted;
}

void Mimic::RecycleLeg(eng::GameObject* leg) {
    if (!leg) return;
    availableLegPool.emplace_back(leg);
    leg->SetActive(false);
}
