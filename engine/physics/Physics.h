#pragma once
// Scene queries against the colliders of the current world: ray casts, line casts and sphere
// overlaps. Every query first brings the physics world up to date with transforms moved since
// the last step, so it sees an object where the game just put it.
//
// Layer masks select the colliders by their object's layer (bit n = layer n). Trigger colliders
// are skipped unless the query asks for them (or queriesHitTriggers is set and it asks for the
// global setting). Terrain and mesh triangles are hit from their front side only, and a ray
// that starts inside a box, sphere or capsule does not hit that shape.

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace eng {

class Collider;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    static constexpr std::uint32_t kIgnoreRaycastLayer = 1u << 2;
    // Every layer but "Ignore Raycast": what a cast sees when it names no mask.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // World gravity for rigidbodies, the character controller's SimpleMove and particles, m/s².
    static glm::vec3 gravity;
    // Whether queries that say UseGlobal hit trigger colliders.
    static bool queriesHitTriggers;

    // The first collider along the ray within maxDistance (unbounded by default); `direction`
    // need not be of unit length. False, and `hit` untouched, when nothing is hit.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The first collider on the segment from start to end.
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                         std::uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, std::uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first, one hit per collider.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity,
                                              std::uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius,
                                                std::uint32_t layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Brings the physics world up to date with moved transforms now (queries do it themselves).
    static void SyncTransforms();

    static bool HitsTriggers(QueryTriggerInteraction triggers) {
        return triggers == QueryTriggerInteraction::Collide ||
               (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
};

}  // namespace eng
