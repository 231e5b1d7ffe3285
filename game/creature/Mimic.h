#pragma once
// The body of the leg creature: it keeps sending out legs to points on the ground ahead of
// where it goes and takes the withdrawn ones back for reuse. A leg is `partsPerLeg` leg
// objects grown together to one foot; `legCount` counts the live ones (each leg adds itself
// when it starts and takes itself off when it begins to withdraw), `deployedLegs` the ones
// grown out far enough to stand on.
//
// It sits on its own object under a moving body, with a child `footRoot` the legs hang from:
//   body (CharacterController, Movement) / Mimic / footRoot / legs...
// `velocity` follows the body: the legs go out ahead of where it moves and, once it stops,
// ahead of where it last went.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class Prefab;
class Transform;
}  // namespace eng

class Mimic : public eng::Component {
public:
    // ---- where legs come from
    std::shared_ptr<eng::Prefab> legTemplate;   // a leg: Leg, a line and CylinderMesh
    eng::Ref<eng::Transform> footRoot;          // parent of every leg

    // ---- how many
    int numberOfLegs = 5;
    int partsPerLeg = 4;            // leg objects sent out together as one leg
    int maxLegs = 0;                // numberOfLegs × partsPerLeg, set at reset
    int legCount = 0;               // live leg objects
    int deployedLegs = 0;           // leg objects grown beyond 0.9
    int minimumAnchoredLegs = 2;    // legs that must stay planted
    int minimumAnchoredParts = 0;   // minimumAnchoredLegs × partsPerLeg, set at reset
    float minLegLifetime = 5.f;     // seconds of game time
    float maxLegLifetime = 15.f;

    // ---- where feet go (metres)
    glm::vec3 legPlacerOrigin{0.f};   // centre of the area new feet are placed in
    float newLegRadius = 3.f;         // radius of that area and its distance ahead of the body
    float minLegDistance = 4.5f;      // least horizontal distance of a new foot from the body
    float maxLegDistance = 6.3f;      // a foot farther from legPlacerOrigin lets go; newLegRadius × 2.1 at reset

    // ---- how legs grow
    int legResolution = 40;        // curve samples per unit of growth
    float minGrowCoef = 4.5f;      // growth rate range, per second
    float maxGrowCoef = 6.5f;
    float newLegCooldown = 0.3f;   // seconds of game time between two requests
    bool canCreateLeg = true;

    std::vector<eng::Ref<eng::GameObject>> availableLegPool;   // withdrawn legs, inactive
    // The body's heading, m/s: short and random at reset, then the body's own motion.
    glm::vec3 velocity{0.f};

    // Below this horizontal speed (m/s) the body counts as standing: velocity keeps its heading.
    static constexpr float kStandingSpeed = 0.05f;

    // ---- hooks
    void OnEnable() override;   // a fresh start after the first (the cooldown died with the object)
    void Start() override;      // ResetMimic
    void Update() override;     // follow the body, then place a leg when one may go

    // ---- operations
    void ResetMimic();
    // Sends out one leg object towards footPosition. False when it could not start (no ground
    // under its end): the object goes straight back to the pool.
    bool RequestLeg(const glm::vec3& footPosition, int legResolution, float maxLegDistance, float growCoef,
                    Mimic* myMimic, float lifeTime);
    void RecycleLeg(eng::GameObject* leg);

private:
    eng::Routine NewLegCooldown();
    void FollowBody();
    void PlaceLeg();

    glm::vec3 lastBodyPosition{0.f};
    bool hasLastBodyPosition = false;
    bool hasStarted = false;
};
