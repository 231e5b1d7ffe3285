/*
 * Public entry points for ray, line and sphere queries. Each one finds the current world's
 * physics, syncs moved transforms into it, checks its input, turns the layer mask and trigger
 * choice into a filter and hands the work to PhysicsWorld. With no physics world or with unusable
 * numbers, a query reports no hit or an empty list and does not fail. The sync happens inside
 * every query, so callers need not call SyncTransforms() first.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

glm::vec3 Physics::gravity{0.f, -9.81f, 0.f};
bool Physics::queriesHitTriggers = false;

namespace {

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The synced physics world of the current world, or nullptr when there is nothing to hit.
PhysicsWorld* SyncedWorld() {
    // Find is used here, not Of, and its null result is passed on, so each caller must test the
    // pointer.
    PhysicsWorld* physics = PhysicsWorld::Find(World::Current());
    if (physics) physics->SyncTransforms();
    return physics;
}

PhysicsWorld::QueryFilter Filter(std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld::QueryFilter filter;
    filter.layerMask = layerMask;
    // The trigger choice is settled per query, at the time of the call.
    filter.hitTriggers = Physics::HitsTriggers(triggers);
    return filter;
}

// The segment a ray covers: false when it can hit nothing.
bool RaySegment(const PhysicsWorld& physics, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                glm::vec3& end) {
    const float length = glm::length(direction);
    // A direction near zero has no heading to normalise. Writing the distance test as a negation
    // also turns away NaN, which a plain `maxDistance <= 0` would let through.
    if (!IsFinite(origin) || !std::isfinite(length) || length < 1e-12f || !(maxDistance > 0.f)) return false;
    const glm::vec3 unit = direction / length;
    // Only the heading of `direction` counts, not its length: from the origin, (0, 0, 2) with a
    // reach of 10 ends at (0, 0, 10), not at 20.
    const float reach = physics.RayReach(origin, unit, maxDistance);
    if (!(reach > 0.f)) return false;
    end = origin + unit * reach;
    return true;
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = SyncedWorld();
    glm::vec3 end;
    // `end` has no value until RaySegment returns true, so the early return must come before its
    // first use. `hit` is not written on that path.
    if (!physics || !RaySegment(*physics, origin, direction, maxDistance, end)) return false;
    return physics->Raycast(origin, end, Filter(layerMask, triggers), &hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = SyncedWorld();
    glm::vec3 end;
    if (!physics || !RaySegment(*physics, origin, direction, maxDistance, end)) return false;
    // The null pointer asks for a yes or no without the hit's details.
    return physics->Raycast(origin, end, Filter(layerMask, triggers), nullptr);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = SyncedWorld();
    // The end points are used as given, without RayReach, so they only have to be finite.
    if (!physics || !IsFinite(start) || !IsFinite(end)) return false;
    return physics->Raycast(start, end, Filter(layerMask, triggers), &hit);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = SyncedWorld();
    if (!physics || !IsFinite(start) || !IsFinite(end)) return false;
    return physics->Raycast(start, end, Filter(layerMask, triggers), nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    PhysicsWorld* physics = SyncedWorld();
    glm::vec3 end;
    // An unusable ray skips the query and leaves the list empty.
    if (physics && RaySegment(*physics, origin, direction, maxDistance, end)) {
        physics->RaycastAll(origin, end, Filter(layerMask, triggers), hits);
    }
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& position, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    PhysicsWorld* physics = SyncedWorld();
    // NaN or infinity in the position or radius gives an empty list; the sign of the radius is not
    // checked here.
    if (physics && IsFinite(position) && std::isfinite(radius)) {
        physics->OverlapSphere(position, radius, Filter(layerMask, triggers), found);
    }
    return found;
}

// The returned pointer is dropped on purpose: the sync done on the way is all that is wanted, and
// without a physics world nothing happens.
void Physics::SyncTransforms() { SyncedWorld(); }

}  // namespace eng
