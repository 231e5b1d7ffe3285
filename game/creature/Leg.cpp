/*
 * Grows, bends and withdraws one leg. Initialize readies the object for a life, new or reused: it
 * finds ground for the tip, draws random shape values and starts two timers. Update then decides
 * whether to let go, eases progression towards growTarget, adjusts the Mimic's counters as
 * thresholds are crossed, and last lays the handles anew and draws the grown part. Letting go only
 * sets growTarget to 0; the same easing then carries the leg back to the pool.
 */
#include "game/creature/Leg.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "game/core/PathData.h"
#include "game/creature/LegMath.h"
#include "game/creature/Mimic.h"

ENG_REGISTER_COMPONENT(Leg)
    .Field("legLine", &Leg::legLine)
    .Field("handlesCount", &Leg::handlesCount)
    .Field("legMinHeight", &Leg::legMinHeight)
    .Field("legMaxHeight", &Leg::legMaxHeight)
    .Field("handleOffsetMinRadius", &Leg::handleOffsetMinRadius)
    .Field("handleOffsetMaxRadius", &Leg::handleOffsetMaxRadius)
    .Field("finalFootDistance", &Leg::finalFootDistance)
    .Field("minDuration", &Leg::minDuration)
    .Field("minRotSpeed", &Leg::minRotSpeed)
    .Field("maxRotSpeed", &Leg::maxRotSpeed)
    .Field("minOscillationSpeed", &Leg::minOscillationSpeed)
    .Field("maxOscillationSpeed", &Leg::maxOscillationSpeed);

namespace {
constexpr int kCurveHandles = 8;   // the curve's handles are addressed 0..7
constexpr int kOffsetCount = 6;
constexpr float kTipRayHeight = 5.f;   // metres above the tip's place the ground ray starts
constexpr float kAboveFoot = 0.05f;    // handle 6 floats this much over the foot
}  // namespace

void Leg::Awake() {
    if (!legLine) legLine = GetComponent<eng::LineRenderer>();
}

bool Leg::Initialize(const glm::vec3& footPosition, int legResolution, float maxLegDistance, float growCoef,
                     Mimic* myMimic, float lifeTime) {
    StopAllRoutines();   // nothing of an earlier life keeps counting down
    myColor = glm::vec4(eng::Random::Value(), eng::Random::Value(), eng::Random::Value(), 1.f);
    this->footPosition = footPosition;
    this->legResolution = legResolution;
    this->maxLegDistance = maxLegDistance;
    this->growCoef = growCoef;
    this->myMimic = myMimic;

    // At least eight, however low handlesCount is set, since the code below writes fixed places up
    // to 7.
    handles.assign(static_cast<std::size_t>(std::max(handlesCount, kCurveHandles)), glm::vec3(0.f));
    handleOffsets.resize(kOffsetCount);
    for (glm::vec3& offset : handleOffsets) {
        offset = legmath::OnUnitSphere() * eng::Random::Range(handleOffsetMinRadius, handleOffsetMaxRadius);
    }

    // The tip lands a little beside the foot, on whatever ground is there; without ground
    // there is no leg.
    const glm::vec2 d = legmath::OnUnitCircle();
    const glm::vec3 above = footPosition + glm::vec3(d.x * finalFootDistance, kTipRayHeight, d.y * finalFootDistance);
    eng::RaycastHit tip;
    if (!eng::Physics::Raycast(above, glm::vec3(0.f, -1.f, 0.f), eng::Physics::kInfinity, tip,
                               PathData::footLayerMask)) {
        return false;
    }
    handles[7] = tip.point;

    legHeight = eng::Random::Range(legMinHeight, legMaxHeight);
    rotationSpeed = eng::Random::Range(minRotSpeed, maxRotSpeed);
    rotationSign = 1.f;
    oscillationSpeed = eng::Random::Range(minOscillationSpeed, maxOscillationSpeed);
    oscillationProgress = 0.f;

    // Counted only once ground is found, so a refused leg never has to be taken off; clearing
    // isRemoved lets Update take this one off once.
    if (myMimic) myMimic->legCount += 1;
    growTarget = 1.f;
    progression = 0.f;   // a leg out of the pool grows from nothing, like a new one
    isRemoved = false;
    canDie = false;
    isDeployed = false;

    StartRoutine(WaitToDie());
    StartRoutine(WaitAndDie(lifeTime));
    Sethandles();
    return true;
}

void Leg::Update() {
    if (!myMimic) return;
    Mimic& mimic = *myMimic;
    const glm::vec3 body = transform()->position();

    // Left behind, once it may go and enough others stand.
    if (growTarget == 1.f && legmath::FlatDistance(mimic.legPlacerOrigin, footPosition) > maxLegDistance && canDie &&
        mimic.deployedLegs > mimic.minimumAnchoredParts) {
        growTarget = 0.f;
    }
    // Ground between foot and body.
    if (growTarget == 1.f && eng::Physics::Linecast(footPosition, body, PathData::footLayerMask)) growTarget = 0.f;

    // Each frame covers a fraction of the gap left: growCoef 5 at 0.02 s gives 0.1, so progression
    // runs 0, 0.1, 0.19 and passes 0.9 after 22 frames. The clamp keeps a long frame from
    // overshooting.
    const float k = std::clamp(growCoef * eng::Time::deltaTime(), 0.f, 1.f);
    progression += (growTarget - progression) * k;

    // Runs before the pooling below, so even a leg that drops from 0.95 to 0.04 in one frame
    // leaves deployedLegs first.
    if (isDeployed && progression < kDeployed) {
        mimic.deployedLegs -= 1;
        isDeployed = false;
    } else if (!isDeployed && progression > kDeployed) {
        mimic.deployedLegs += 1;
        isDeployed = true;
    }

    if (progression < kCounted && growTarget == 0.f) {
        if (!isRemoved) {
            if (Mimic* owner = GetComponentInParent<Mimic>()) owner->legCount -= 1;
            isRemoved = true;
        }
        if (progression < kGone) {
            // Emptied here because the return skips the drawing below, and a reused object would
            // still hold the old curve.
            if (legLine) legLine->SetPositionCount(0);
            mimic.RecycleLeg(gameObject());
            return;
        }
    }

    Sethandles();
    if (legLine) legLine->SetPositions(GetSamplePoints(handles, legResolution, progression));
}

// Places handles 0 to 6 from where body and foot are now; 7 stays where Initialize put it.
// Positions are assigned afresh before the offsets are added, so offsets do not pile up from call
// to call. With the body at y = 1 and legHeight 1.5, the knee's base is at y = 2.5.
void Leg::Sethandles() {
    if (handles.size() < kCurveHandles || handleOffsets.size() < kOffsetCount) return;   // not initialised
    using legmath::Lerp;
    const float s = meshScale;
    handles[0] = transform()->position();
    handles[6] = footPosition + glm::vec3(0.f, kAboveFoot, 0.f);
    handles[2] = Lerp(handles[0], handles[6], 0.4f);
    handles[2].y = handles[0].y + legHeight;   // the knee
    handles[1] = Lerp(handles[0], handles[2], 0.5f) * s;
    handles[3] = Lerp(handles[2], handles[6], 0.25f) * s;
    handles[4] = Lerp(handles[2], handles[6], 0.5f) * s;
    handles[5] = Lerp(handles[2], handles[6], 0.75f) * s;

    // Has to come before the offsets are added: the chords are measured on the unbent handles.
    RotateHandleOffset();

    handles[1] += handleOffsets[0];
    handles[2] += handleOffsets[1];
    handles[3] += handleOffsets[2];
    handles[4] += handleOffsets[3] * 0.5f;
    handles[5] += handleOffsets[4] * 0.25f;
}

void Leg::RotateHandleOffset() {
    if (handles.size() < kCurveHandles || handleOffsets.size() < kOffsetCount) return;
    const float dt = eng::Time::deltaTime();
    oscillationProgress += dt * oscillationSpeed;
    if (oscillationProgress >= 360.f) oscillationProgress -= 360.f;
    const float degrees = rotationSpeed * dt * std::cos(glm::radians(oscillationProgress)) + 1.f;
    // Offset i bends handle i + 1, so its chord joins the neighbours i and i + 2; the last, i = 4,
    // reaches handle 6.
    for (std::size_t i = 0; i < 5; ++i) {
        // Each offset turns about the chord it bends; a chord of no length turns nothing.
        const glm::vec3 axis = legmath::SafeNormalize((handles[i + 2] - handles[i]) * 0.5f * rotationSign);
        if (axis == glm::vec3(0.f)) continue;
        handleOffsets[i] = glm::angleAxis(glm::radians(degrees), axis) * handleOffsets[i];
    }
}

// Resolution 4 and t = 0.6 give u = 0, 0.25 and 0.5, then 0.6 itself: four points. At t = 0 the
// start comes twice, so a leg that has barely begun still yields a line of two points.
std::vector<glm::vec3> Leg::GetSamplePoints(std::vector<glm::vec3> curveHandles, int resolution, float t) {
    std::vector<glm::vec3> points;
    const float step = 1.f / static_cast<float>(std::max(resolution, 1));
    for (float u = 0.f; u <= t; u += step) points.push_back(GetPointOnCurve(curveHandles, u));
    points.push_back(GetPointOnCurve(std::move(curveHandles), t));
    return points;
}

// Blends neighbouring pairs until one point is left: handles at x = 0, 10, 20 with t = 0.5 become
// 5, 15, then 10. Working in place is sound because step i reads i + 1 before this pass overwrites
// it, and the by-value parameter spares the caller's handles.
glm::vec3 Leg::GetPointOnCurve(std::vector<glm::vec3> curveHandles, float t) {
    if (curveHandles.empty()) return glm::vec3(0.f);
    const float k = std::clamp(t, 0.f, 1.f);
    for (std::size_t remaining = curveHandles.size(); remaining > 1; --remaining) {
        for (std::size_t i = 0; i + 1 < remaining; ++i)
            curveHandles[i] = legmath::Lerp(curveHandles[i], curveHandles[i + 1], k);
    }
    return curveHandles[0];
}

// Holds back only the letting go by distance; blocked ground and the end of the lifetime do not
// ask for canDie.
eng::Routine Leg::WaitToDie() {
    co_await eng::WaitGame(minDuration);
    canDie = true;
}

// Looser than the distance rule in Update: with minimumAnchoredParts at 8, eight deployed are
// enough here, while leaving by distance needs nine.
eng::Routine Leg::WaitAndDie(float lifeTime) {
    co_await eng::WaitGame(lifeTime);
    // Time is up, but it keeps standing while too few others do.
    while (myMimic && myMimic->deployedLegs < myMimic->minimumAnchoredParts) co_await eng::NextFrame();
    growTarget = 0.f;
}
