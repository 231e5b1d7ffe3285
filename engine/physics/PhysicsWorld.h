#pragma once
// The physics of one world, on Bullet: every enabled collider of an active object, the
// rigidbodies that move some of them, trigger contacts, and the scene queries behind Physics.
//
// It is created on the world the first time a collider is enabled (PhysicsWorld::Of), so
// neither the app nor a test sets anything up. Each physics step (FixedStep, after every
// FixedUpdate) it pushes moved transforms and changed collider fields into Bullet, steps the
// rigidbodies, writes their poses back to their objects and then delivers the trigger hooks.
//
// Contents: creation · stepping · colliders · queries · triggers

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;

namespace eng {

class Collider;
class GameObject;
class Rigidbody;
class World;
struct StaticGeometry;

class PhysicsWorld final : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // ---- creation
    // The physics world of `world`, created on first use.
    static PhysicsWorld& Of(World& world);
    // The physics world of `world`, or nullptr while it has none (nothing to hit then).
    static PhysicsWorld* Find(const World* world);

    // ---- stepping
    void FixedStep(float fixedDelta) override;

    // ---- colliders
    std::size_t colliderCount() const { return colliders_.size(); }
    template <typename F> void ForEachCollider(F&& f) const {
        for (Collider* c : colliders_) f(c);
    }
    // Places every collider whose object moved since it was last placed (queries call this);
    // nearly free while no transform changed.
    void SyncTransforms();
    // The world-space triangles of one collider, appended (for the navigation bake).
    void AppendTriangles(const Collider& collider, StaticGeometry& out) const;

    // ---- queries (the caller syncs first; Physics does)
    struct QueryFilter {
        std::uint32_t layerMask = 0xffffffffu;
        bool hitTriggers = false;
        const GameObject* ignoreObject = nullptr;   // colliders of this object are not seen
    };
    static bool Accepts(const Collider* collider, const QueryFilter& filter);
    // How far along the ray (unit direction) anything can be, at most maxDistance; 0 when the
    // ray misses every collider's bounds. Keeps unbounded rays short enough for float precision.
    float RayReach(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const;
    bool Raycast(const glm::vec3& from, const glm::vec3& to, const QueryFilter& filter, RaycastHit* hit) const;
    void RaycastAll(const glm::vec3& from, const glm::vec3& to, const QueryFilter& filter,
                    std::vector<RaycastHit>& out) const;
    void OverlapSphere(const glm::vec3& position, float radius, const QueryFilter& filter,
                       std::vector<Collider*>& out) const;
    btDiscreteDynamicsWorld& bulletWorld() const;

    // ---- triggers
    // Trigger pairs touching at the end of the last physics step.
    std::size_t touchingPairCount() const { return touching_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Bullet;
    struct TouchingPair {
        ObjectId colliderA, colliderB;   // A is the trigger (a fixed one of the two when both are)
        ObjectId objectA, objectB;
        static std::uint64_t Key(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }
        friend bool operator<(const TouchingPair& x, const TouchingPair& y) {
            return std::pair(Key(x.colliderA), Key(x.colliderB)) < std::pair(Key(y.colliderA), Key(y.colliderB));
        }
        friend bool operator==(const TouchingPair& x, const TouchingPair& y) {
            return x.colliderA == y.colliderA && x.colliderB == y.colliderB;
        }
    };

    // colliders
    static bool ShouldPair(const Collider& a, const Collider& b);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    // Rebuilds the Bullet side of a collider from its fields, shape included when they changed.
    void Build(Collider& collider);
    // Moves the Bullet side to where the object is; false when its scale changed (Build then).
    bool Place(Collider& collider);
    bool HaveFieldsChanged(const Collider& collider) const;
    Rigidbody* DynamicDriver(const Collider& collider) const;
    void RefreshCollidersOf(GameObject& object);
    void WriteBackDynamicBodies();

    // triggers
    void UpdateTriggers();
    template <typename Hook>
    void Deliver(ObjectId object, ObjectId other, const char* hookName, Hook hook);

    std::unique_ptr<Bullet> bullet_;
    std::vector<Collider*> colliders_;   // in the world now; each removes itself before it goes
    std::vector<TouchingPair> touching_; // sorted
    std::uint64_t syncedChanges_ = ~0ull; // Transform::changeCount() when every collider was last placed
};

}  // namespace eng
