#pragma once
// One leg object of the leg creature: a Bézier curve of eight handles from the body over a
// knee down to a foot on the ground, grown out along its length, writhing slowly while it
// stands, and drawn up to the grown fraction through the line on this object (which the
// tube mesh dresses). It withdraws when the body has left it behind, when ground comes
// between foot and body, or when its lifetime is over and enough other legs stand; withdrawn,
// it goes back to its Mimic's pool.
//
//   handles: 0 body, 1 on the way up, 2 knee, 3..5 on the way down, 6 above the foot, 7 the tip

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class LineRenderer;
}
class Mimic;

class Leg : public eng::Component {
public:
    eng::Ref<Mimic> myMimic;
    bool isDeployed = false;       // counted in myMimic's deployedLegs
    glm::vec3 footPosition{0.f};   // world
    float maxLegDistance = 0.f;
    int legResolution = 0;
    eng::Ref<eng::LineRenderer> legLine;   // the line on this object when not set

    // ---- the curve
    int handlesCount = 8;
    float legMinHeight = 1.f;   // knee height above the body, metres (template)
    float legMaxHeight = 2.f;
    float legHeight = 0.f;
    std::vector<glm::vec3> handles;       // world
    float handleOffsetMinRadius = 0.5f;   // metres (template)
    float handleOffsetMaxRadius = 1.f;
    std::vector<glm::vec3> handleOffsets;
    float finalFootDistance = 0.5f;   // how far the tip lands from the foot, metres (template)

    // ---- growth
    float growCoef = 0.f;      // per second
    float growTarget = 1.f;    // 1 growing or standing, 0 withdrawing
    float progression = 0.f;   // how far the leg is grown, 0..1
    bool isRemoved = false;    // taken off its Mimic's legCount
    bool canDie = false;       // minDuration is over
    float minDuration = 1.f;   // seconds of game time before it may let go (template)

    // ---- writhing (degrees, degrees a second)
    float rotationSpeed = 0.f;
    float minRotSpeed = 10.f;
    float maxRotSpeed = 30.f;
    float rotationSign = 1.f;
    float oscillationSpeed = 0.f;
    float minOscillationSpeed = 30.f;
    float maxOscillationSpeed = 90.f;
    float oscillationProgress = 0.f;

    glm::vec4 myColor{1.f};   // random, not read
    float meshScale = 1.f;

    static constexpr float kDeployed = 0.9f;   // progression from which a leg stands
    static constexpr float kCounted = 0.5f;    // a withdrawing leg below this no longer counts
    static constexpr float kGone = 0.05f;      // and below this goes back to the pool

    // ---- hooks
    void Awake() override;    // legLine, when the template left it empty
    void Update() override;   // growth, letting go, drawing

    // ---- operations
    // Starts the leg towards footPosition. False when no ground lies under the place its tip
    // would land: nothing is started or counted, and the caller should pool the object again.
    bool Initialize(const glm::vec3& footPosition, int legResolution, float maxLegDistance, float growCoef,
                    Mimic* myMimic, float lifeTime);
    void Sethandles();
    void RotateHandleOffset();
    // Points along the curve from its start up to t (0..1): one every 1/resolution, then t itself.
    static std::vector<glm::vec3> GetSamplePoints(std::vector<glm::vec3> curveHandles, int resolution, float t);
    // The curve's point at t (clamped to 0..1), by de Casteljau's construction.
    static glm::vec3 GetPointOnCurve(std::vector<glm::vec3> curveHandles, float t);

private:
    eng::Routine WaitToDie();
    eng::Routine WaitAndDie(float lifeTime);
};
