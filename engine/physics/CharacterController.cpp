#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/ColliderFields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeMeshes.h"

namespace eng {
namespace {

constexpr int kSlideIterations = 4;
constexpr int kPushOutIterations = 4;

struct CapsuleSize {
    float radius;
    float halfLength;   // of the straight part
};

CapsuleSize Scaled(float radius, float height, const glm::vec3& scale) {
    const float r = std::max(std::abs(radius) * std::max(scale.x, scale.z), 1e-3f);
    return {r, std::max(0.f, std::abs(height) * scale.y * 0.5f - r)};
}

const Collider* ColliderOf(const btBroadphaseProxy* proxy) {
    return static_cast<const Collider*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

struct Hit {
    float distance = 0.f;
    glm::vec3 normal{0.f};
    glm::vec3 point{0.f};
};

// Nearest surface the capsule runs into, ignoring those it is moving away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::QueryFilter& f,
                  const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), filter(f), self(self), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && PhysicsWorld::Accepts(ColliderOf(proxy), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const PhysicsWorld::QueryFilter& filter;
    const btCollisionObject* self;
    btVector3 direction;
};

// The deepest overlap of the capsule where it stands, as the move that ends it.
struct PushOutCallback : btCollisionWorld::ContactResultCallback {
    PushOutCallback(const PhysicsWorld::QueryFilter& f, const btCollisionObject* self) : filter(f), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && PhysicsWorld::Accepts(ColliderOf(proxy), filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar depth = -cp.getDistance();
        if (depth <= deepest) return 0;
        deepest = depth;
        // The normal points from the second object to the first: away from the other when we are first.
        push = ToGlm(a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * depth;
        return 0;
    }
    const PhysicsWorld::QueryFilter& filter;
    const btCollisionObject* self;
    btScalar deepest = 1e-3f;    // overlaps shallower than this are left alone
    glm::vec3 push{0.f};
};

// One Move's worth of sweeps with the controller's capsule.
class Mover {
public:
    Mover(const PhysicsWorld& physics, btCollisionObject& self, const PhysicsWorld::QueryFilter& filter, float skin,
          float walkableNormalY, float stepTop)
        : physics_(physics), world_(physics.bulletWorld()), self_(self),
          shape_(static_cast<btConvexShape*>(self.getCollisionShape())), filter_(filter), skin_(skin),
          walkableNormalY_(walkableNormalY), stepTop_(stepTop) {}

    int flags = CollisionFlags::kNone;

    bool Sweep(const glm::vec3& from, const glm::vec3& direction, float length, Hit& hit) const {
        const btVector3 a = ToBt(from), b = ToBt(from + direction * length);
        SweepCallback callback(a, b, filter_, &self_);
        world_.convexSweepTest(shape_, btTransform(btQuaternion::getIdentity(), a),
                               btTransform(btQuaternion::getIdentity(), b), callback, 0.f);
        if (!callback.hasHit()) return false;
        hit.distance = callback.m_closestHitFraction * length;
        const btVector3& n = callback.m_hitNormalWorld;
        hit.normal = n.fuzzyZero() ? -direction : ToGlm(n.normalized());
        hit.point = ToGlm(callback.m_hitPointWorld);
        return true;
    }

    void PushOut(glm::vec3& position) {
        for (int i = 0; i < kPushOutIterations; ++i) {
            self_.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
            PushOutCallback callback(filter_, &self_);
            world_.contactTest(&self_, callback);
            if (callback.deepest <= 1e-3f) return;
            position += callback.push + glm::normalize(callback.push) * (skin_ * 0.5f);
        }
    }

    // Goes straight along `direction` for up to `length`; the distance covered.
    float Straight(glm::vec3& position, const glm::vec3& direction, float length) {
        Hit hit;
        if (!Sweep(position, direction, length + skin_, hit)) {
            position += direction * length;
            return length;
        }
        Note(hit.normal.y >= walkableNormalY_, hit.normal);
        const float travel = std::clamp(hit.distance - skin_, 0.f, length);
        position += direction * travel;
        return travel;
    }

    // Moves by `motion`, sliding along what it meets. Sideways, walls and too-steep slopes
    // stop the motion horizontally (no climbing them); downwards, walkable ground ends the move
    // and steep ground lets it slide. Ground up to `probe` metres beyond the first sweep is
    // settled onto as well. True when it ends on walkable ground.
    bool Slide(glm::vec3& position, glm::vec3 motion, bool isSideways, float probe = 0.f) {
        const glm::vec3 wanted = motion;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float length = glm::length(motion);
            if (length < 1e-6f) return false;
            const glm::vec3 direction = motion / length;
            const float extra = i == 0 ? probe : 0.f;
            Hit hit;
            if (!Sweep(position, direction, length + skin_ + extra, hit)) {
                position += motion;
                return false;
            }
            const float travel = std::clamp(hit.distance - skin_, 0.f, length + extra);
            position += direction * travel;
            bool isWalkable = hit.normal.y >= walkableNormalY_;
            // Coming down onto the edge of a step, the rounded bottom meets the corner at a
            // steep angle; the step's top is what it stands on.
            if (!isSideways && !isWalkable && hit.point.y <= stepTop_) isWalkable = IsOnWalkableEdge(position, hit.point);
            Note(isWalkable, hit.normal);
            if (!isSideways && isWalkable) return true;
            glm::vec3 n = hit.normal;
            if (isSideways && !isWalkable) {
                n.y = 0.f;
                if (glm::length(n) < 1e-4f) return false;
                n = glm::normalize(n);
            }
            glm::vec3 rest = direction * std::max(0.f, length - travel);
            rest -= glm::dot(rest, n) * n;
            if (glm::dot(rest, wanted) <= 0.f) return false;   // would turn back: stuck in a corner
            motion = rest;
        }
        return false;
    }

private:
    void Note(bool isWalkable, const glm::vec3& normal) {
        if (isWalkable) flags |= CollisionFlags::kBelow;
        else flags |= normal.y < -0.5f ? CollisionFlags::kAbove : CollisionFlags::kSides;
    }

    // Whether the ground just beyond a touched corner (away from the capsule's axis) is flat
    // enough to walk on, at the corner's height.
    bool IsOnWalkableEdge(const glm::vec3& capsule, const glm::vec3& corner) const {
        glm::vec3 outwards(corner.x - capsule.x, 0.f, corner.z - capsule.z);
        if (glm::length(outwards) < 1e-4f) return false;
        outwards = glm::normalize(outwards) * 0.02f;
        const glm::vec3 probe = corner + outwards, reach(0.f, 0.05f, 0.f);
        RaycastHit below;
        return physics_.Raycast(probe + reach, probe - reach, filter_, &below) && below.normal.y >= walkableNormalY_;
    }

    const PhysicsWorld& physics_;
    btDiscreteDynamicsWorld& world_;
    btCollisionObject& self_;
    const btConvexShape* shape_;
    const PhysicsWorld::QueryFilter& filter_;
    float skin_;
    float walkableNormalY_;
    float stepTop_;          // corners up to this height may be stood on
};

}  // namespace

Collider::ShapeParameters CharacterController::shapeParameters() const { return {radius, height, 0.f, 0.f, 0.f, 0.f}; }

ShapeBuild CharacterController::BuildShape(const glm::vec3& scale) const {
    const CapsuleSize s = Scaled(radius, height, scale);
    ShapeBuild build;
    build.shape = std::make_unique<btCapsuleShape>(s.radius, 2.f * s.halfLength);
    return build;
}

void CharacterController::AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                                          std::vector<int>& indices) const {
    const CapsuleSize s = Scaled(radius, height, scale);
    AppendCapsuleTriangles(s.radius, s.halfLength, 1, vertices, indices);
}

int CharacterController::Move(const glm::vec3& motion) {
    PhysicsWorld* physics = physicsWorld();
    ColliderBody* b = body();
    if (!physics || !b || !b->object) {
        Log::Warning("Physics", Str("CharacterController.Move on '", name(),
                                    "': the controller is disabled or its object inactive; enable it first"));
        return CollisionFlags::kNone;
    }
    physics->SyncTransforms();
    Transform& t = *transform();
    const glm::vec3 start = t.TransformPoint(center);
    const glm::vec3 fromOrigin = start - t.position();

    PhysicsWorld::QueryFilter filter;
    filter.layerMask = collisionMask;
    filter.hitTriggers = false;
    filter.ignoreObject = gameObject();
    const float walkableNormalY = std::cos(glm::radians(std::clamp(slopeLimit, 0.f, 90.f))) - 1e-4f;
    const float skin = std::max(skinWidth, 1e-3f);
    const CapsuleSize size = Scaled(radius, height, glm::abs(t.lossyScale()));
    const float stepTop = start.y - size.halfLength - size.radius + std::max(stepOffset, 0.f) + skin;
    Mover mover(*physics, *b->object, filter, skin, walkableNormalY, stepTop);

    glm::vec3 position = start;
    mover.PushOut(position);

    const glm::vec3 across(motion.x, 0.f, motion.z);
    const bool isWalking = glm::length(across) > 1e-6f;
    const float rise = std::max(motion.y, 0.f);
    const float fall = std::max(-motion.y, 0.f);
    // Steps are climbed only from the ground, and not while jumping.
    const float step = isGrounded_ && isWalking && motion.y <= 0.f ? std::max(stepOffset, 0.f) : 0.f;

    float lifted = 0.f;
    if (step + rise > 0.f) lifted = mover.Straight(position, glm::vec3(0.f, 1.f, 0.f), step + rise);
    if (isWalking) mover.Slide(position, across, true);
    // Down again by the step, then by the fall, looking a little further for the ground.
    const float down = std::min(lifted, step) + fall;
    const float probe = 2.f * skin;
    bool grounded = false;
    if (down > 0.f) {
        grounded = mover.Slide(position, glm::vec3(0.f, -down, 0.f), false, probe);
    } else {
        Hit hit;
        // Standing still or rising: only look for the ground under the capsule.
        grounded = rise == 0.f && mover.Sweep(position, glm::vec3(0.f, -1.f, 0.f), skin + probe, hit) &&
                   hit.normal.y >= walkableNormalY;
        if (grounded) mover.flags |= CollisionFlags::kBelow;
    }

    t.SetPosition(position - fromOrigin);
    physics->SyncTransforms();
    const float dt = Time::deltaTime();
    velocity_ = dt > 0.f ? (position - start) / dt : glm::vec3(0.f);
    isGrounded_ = grounded;
    collisionFlags_ = mover.flags;
    return collisionFlags_;
}

bool CharacterController::SimpleMove(const glm::vec3& speed) {
    const float dt = Time::deltaTime();
    if (isGrounded_) fallSpeed_ = 0.f;
    fallSpeed_ += Physics::gravity.y * dt;
    Move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    return isGrounded_;
}

[[maybe_unused]] static const auto kRegistered = RegisterCollider<CharacterController>("CharacterController")
                                                     .Field("radius", &CharacterController::radius)
                                                     .Field("height", &CharacterController::height)
                                                     .Field("slopeLimit", &CharacterController::slopeLimit)
                                                     .Field("stepOffset", &CharacterController::stepOffset)
                                                     .Field("skinWidth", &CharacterController::skinWidth)
                                                     .Field("collisionMask", &CharacterController::collisionMask);

}  // namespace eng
