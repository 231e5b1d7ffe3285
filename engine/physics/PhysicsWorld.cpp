/*
 * Mirrors the scene's colliders into a Bullet world, answers ray and overlap queries from it, and
 * turns its contacts into trigger hooks. A collider joins through Add; after that Place moves its
 * Bullet object, and Build replaces the object when a move is not enough. FixedStep runs in a set
 * order: bring Bullet up to date, simulate, copy driven poses back to the transforms, then compare
 * touching pairs with those of the step before. The query methods read Bullet as it stands, so
 * SyncTransforms has to run before them if transforms have moved.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StaticGeometry.h"

namespace eng {
namespace {

// Build stores the collider in the user pointer. An object without one, such as the probe in
// OverlapSphere, gives nullptr, and the filters turn nullptr down.
Collider* ColliderOf(const btCollisionObject* object) {
    return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

Collider* ColliderOf(const btBroadphaseProxy* proxy) {
    return proxy ? ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

// Shapes are built from sizes without sign, so a mirrored scale of (-2, 1, 1) counts as (2, 1, 1).
// `builtScale` holds the same form, which lets Place compare the two directly.
glm::vec3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// Where the Bullet shape's origin sits in the world, and how it is turned.
btTransform ShapePose(const Collider& c, const ColliderBody& b) {
    const Transform& t = *c.transform();
    const glm::quat rotation = c.isUpright() ? glm::quat(1.f, 0.f, 0.f, 0.f) : t.rotation();
    // The centre takes the full transform, while the shape's own offset takes only the built scale
    // and the rotation. Unrotated at (10, 0, 0) with scale 2, centre (1, 0, 0) and offset (0, 0.5,
    // 0), the shape lands at (12, 1, 0). WriteBackDynamicBodies undoes this sum, so the two must
    // change together.
    const glm::vec3 origin = t.TransformPoint(c.center) + rotation * (b.builtScale * b.shape.offset);
    return btTransform(ToBt(rotation), ToBt(origin));
}

// Closest hit along a ray, through the physics world's filter.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    // The filter is kept by reference and must outlive the callback. The flag lets rays pass
    // through triangles met from behind.
    explicit ClosestRay(const PhysicsWorld::QueryFilter& f) : filter(f) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::Accepts(ColliderOf(proxy), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Lowering the closest fraction makes Bullet drop anything farther along the ray, so the
        // last hit accepted is the nearest one.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // Some shapes report the normal in their own frame; the object's basis turns it into world
        // space.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const PhysicsWorld::QueryFilter& filter;
    btVector3 normal{0, 0, 0};
};

// Every collider along a ray, the nearest hit of each.
struct AllRay : btCollisionWorld::RayResultCallback {
    struct Found {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
    };
    explicit AllRay(const PhysicsWorld::QueryFilter& f) : filter(f) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::Accepts(ColliderOf(proxy), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A mesh can report several triangles for one ray, so hits are merged by object: fractions
        // 0.6 and then 0.3 on the same mesh leave one entry at 0.3.
        auto it = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.object == r.m_collisionObject; });
        if (it == found.end()) found.push_back({r.m_collisionObject, r.m_hitFraction, n});
        else if (r.m_hitFraction < it->fraction) *it = {r.m_collisionObject, r.m_hitFraction, n};
        // This stays at its starting value of 1, so a near hit does not cut the ray short and
        // colliders behind it are still reported.
        return m_closestHitFraction;   // keep going
    }
    const PhysicsWorld::QueryFilter& filter;
    std::vector<Found> found;
};

struct OverlapContacts : btCollisionWorld::ContactResultCallback {
    OverlapContacts(const PhysicsWorld::QueryFilter& f, const btCollisionObject* probe) : filter(f), probe(probe) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::Accepts(ColliderOf(proxy), filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points that are close but still apart. Only a distance of zero or
        // less counts as an overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive on either side of the pair, so the other side is picked by
        // comparison. One collider may give several points, hence the search before adding it.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        if (Collider* c = ColliderOf(other); c && std::find(found.begin(), found.end(), c) == found.end()) {
            found.push_back(c);
        }
        return 0;
    }
    const PhysicsWorld::QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// creation

struct PhysicsWorld::Bullet {
    struct PairFilter : btOverlapFilterCallback {
        // This replaces Bullet's own group and mask test. It is asked when boxes begin to overlap,
        // not at each step, so a change to what ShouldPair reads needs the object taken out and
        // added again, as Build does.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const Collider* a = ColliderOf(p0);
            const Collider* b = ColliderOf(p1);
            return a && b && PhysicsWorld::ShouldPair(*a, *b);
        }
    };

    // A trigger pair only tells whether its two shapes touch. When neither side has been
    // placed anew since the pair's contacts were last found, they are still what a new search
    // would find, so the search is skipped: the big resting triggers of the scene (arenas,
    // food props) lying on the terrain cost nothing while they stay where they are. Contacts
    // between solid bodies always run, as the solver reads more from them than touching.
    struct Dispatcher : btCollisionDispatcher {
        explicit Dispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
            setNearCallback(&Dispatcher::NearCallback);
        }
        struct Seen {
            int pose0 = 0, pose1 = 0;              // the sides' pose serials when last searched
            const btCollisionAlgorithm* algorithm = nullptr;
            std::uint64_t step = 0;                // the step that last met the pair
        };
        static std::uint64_t PairKey(const btBroadphasePair& pair) {
            // Each uid gets its own half of the key: uids 3 and 7 give 3 × 2^32 + 7. The inner
            // casts to 32 bits stop a negative value from spreading its sign into the other half.
            return (std::uint64_t(std::uint32_t(pair.m_pProxy0->getUid())) << 32) | std::uint32_t(pair.m_pProxy1->getUid());
        }
        // Bullet does not move static or kinematic objects, so their poses change only through
        // SetPose and the serial tells the whole story. Dynamic bodies move inside the simulation
        // without a new serial and must be searched every time.
        static bool IsResting(const btCollisionObject& o) { return o.isStaticOrKinematicObject(); }

        static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& base, const btDispatcherInfo& info) {
            auto& self = static_cast<Dispatcher&>(base);
            const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            const bool isTriggerPair = !o0->hasContactResponse() || !o1->hasContactResponse();
            if (!isTriggerPair || !IsResting(*o0) || !IsResting(*o1) || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE ||
                !self.needsCollision(o0, o1)) {
                btCollisionDispatcher::defaultNearCallback(pair, base, info);
                return;
            }
            // A new entry has a null algorithm, so it cannot pass the test below even at step 1,
            // where its step of 0 would match.
            Seen& seen = self.seen[PairKey(pair)];
            // Skipping leaves the pair's old contact points in place for UpdateTriggers to read.
            // That holds only if the same algorithm object still owns them, the pair was met in
            // the step just before, and neither side has a new pose serial.
            const bool isUnchanged = pair.m_algorithm && seen.algorithm == pair.m_algorithm && seen.step + 1 == self.step &&
                                     seen.pose0 == o0->getUserIndex2() && seen.pose1 == o1->getUserIndex2();
            if (!isUnchanged) btCollisionDispatcher::defaultNearCallback(pair, base, info);
            // Recorded after the search, because the default callback is what creates the
            // algorithm for a new pair.
            seen = {o0->getUserIndex2(), o1->getUserIndex2(), pair.m_algorithm, self.step};
        }

        // After each step's search: pairs it did not meet are forgotten, so a pair that comes
        // back is searched afresh.
        void EndStep() {
            // Entries met in this step carry the current number, so the erasing has to come before
            // the increment. A pair met in step 5 but not in step 6 goes at the end of step 6.
            std::erase_if(seen, [this](const auto& entry) { return entry.second.step != step; });
            ++step;
        }

        std::unordered_map<std::uint64_t, Seen> seen;
        std::uint64_t step = 1;
    };

    Bullet() {
        // Set before any object is added, so that no pair forms without passing the filter.
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(Physics::gravity));
    }

    // Every new pose of a collision object gets a new serial (its user index 2).
    void SetPose(btCollisionObject& object, const btTransform& pose) {
        object.setWorldTransform(pose);
        object.setUserIndex2(++poseSerial);
    }

    // The order of these members matters: the world is built on pointers to the four above it, and
    // members are destroyed in reverse, so the world goes before they do.
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    int poseSerial = 0;
};

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<Bullet>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders normally leave in their OnDisable; any still here let go of Bullet now.
    for (Collider* c : colliders_) {
        // The collider owns the Bullet object and may outlive this world, so the object is
        // detached while Bullet still exists. Clearing `physics_` then makes a later Remove return
        // at once.
        if (ColliderBody* b = c->body_.get(); b && b->object && b->object->getBroadphaseHandle()) {
            bullet_->world.removeCollisionObject(b->object.get());
        }
        c->physics_ = nullptr;
    }
    colliders_.clear();
}

// Creates the physics world on first use. Find only looks, and gives nullptr when there is none.
PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* physics = world.GetSubsystem<PhysicsWorld>()) return *physics;
    return *world.AddSubsystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find(const World* world) { return world ? world->GetSubsystem<PhysicsWorld>() : nullptr; }

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() const { return bullet_->world; }

// ---------------------------------------------------------------------------------------------
// stepping

void PhysicsWorld::FixedStep(float fixedDelta) {
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        // Changed fields always need a Build. Otherwise Place tries the cheap move and asks for a
        // Build by returning false.
        if (HaveFieldsChanged(c) || !Place(c)) Build(c);
    }
    // Taken before the write-back, so transform changes made there still count as new, and other
    // colliders carried along by a driven object are placed at the next sync.
    syncedChanges_ = Transform::changeCount();
    bullet_->world.setGravity(ToBt(Physics::gravity));
    // With zero substeps Bullet advances exactly once by `fixedDelta`, without splitting or
    // interpolating it.
    bullet_->world.stepSimulation(fixedDelta, 0);
    bullet_->dispatcher.EndStep();
    WriteBackDynamicBodies();
    UpdateTriggers();
}

void PhysicsWorld::WriteBackDynamicBodies() {
    for (Collider* c : colliders_) {
        ColliderBody& b = *c->body_;
        if (!b.isDynamic || !b.object) continue;
        const btTransform& pose = b.object->getWorldTransform();
        Transform& t = *c->transform();
        const glm::quat rotation = glm::normalize(ToGlm(pose.getRotation()));
        const glm::vec3 origin = ToGlm(pose.getOrigin());
        // Solves ShapePose for the object's position. With scale 2, centre (1, 0, 0) and offset
        // (0, 0.5, 0), an unrotated body at (12, 1, 0) gives (12, 1, 0) - (2, 1, 0) = (10, 0, 0).
        t.SetPositionAndRotation(origin - rotation * (t.lossyScale() * c->center + b.builtScale * b.shape.offset), rotation);
        // Records the pose as already placed. Without this the next Place would take Bullet's own
        // movement for a move by the game and set the body's pose again.
        b.placedMatrix = t.localToWorldMatrix();
        b.placedCenter = c->center;
        c->placedStamp_ = t.changeStamp();
        c->placedCenter_ = c->center;
    }
}

// ---------------------------------------------------------------------------------------------
// colliders

bool PhysicsWorld::ShouldPair(const Collider& a, const Collider& b) {
    if (a.gameObject() == b.gameObject()) return false;
    // The built flags are read, not the live fields, so pairs agree with the objects Bullet holds.
    // Bullet calls this while Build is adding an object, so Build must set the flags first.
    const ColliderBody& ba = *a.body_;
    const ColliderBody& bb = *b.body_;
    // Triggers meet everything except when both sides are static scene geometry; solid
    // colliders only need contacts when Bullet moves one of them.
    if (ba.builtTrigger || bb.builtTrigger) return !(ba.builtStatic && bb.builtStatic);
    return ba.isDynamic || bb.isDynamic;
}

void PhysicsWorld::Add(Collider& c) {
    // Adding twice does nothing. A collider that returns after a Remove still has its `body_`, and
    // Build reuses the shape if its numbers and scale are the same.
    if (c.physics_) return;
    c.physics_ = this;
    c.physicsIndex_ = colliders_.size();
    colliders_.push_back(&c);
    if (!c.body_) c.body_ = std::make_unique<ColliderBody>();
    Build(c);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.physics_ != this) return;
    ColliderBody& b = *c.body_;
    // Bullet keeps raw pointers to its objects, so the object leaves the world before it is freed.
    // The shape stays for the next Add, and `touching_` is left alone so that the next step finds
    // the pair gone and reports the exit.
    if (b.object && b.object->getBroadphaseHandle()) bullet_->world.removeCollisionObject(b.object.get());
    b.object.reset();
    b.isDynamic = false;
    b.driver.Reset();
    const std::size_t i = c.physicsIndex_;
    // The last collider fills the gap, which makes removal quick but changes the list's order:
    // removing B from A, B, C, D leaves A, D, C. When the collider is itself the last, it is
    // copied onto itself and popped.
    colliders_[i] = colliders_.back();
    colliders_[i]->physicsIndex_ = i;
    colliders_.pop_back();
    c.physics_ = nullptr;
}

Rigidbody* PhysicsWorld::DynamicDriver(const Collider& c) const {
    if (!c.canBeDynamic()) return nullptr;
    Rigidbody* rb = c.attachedRigidbody();
    if (!rb || rb->isKinematic) return nullptr;
    // One body per object: the first collider that can take it.
    for (const auto& component : c.gameObject()->components()) {
        const auto* other = dynamic_cast<const Collider*>(component.get());
        if (!other || !other->canBeDynamic() || !other->enabled()) continue;
        if (other == &c) return rb;
        if (other->isInWorld()) return nullptr;
    }
    return nullptr;
}

bool PhysicsWorld::HaveFieldsChanged(const Collider& c) const {
    const ColliderBody& b = *c.body_;
    if (c.shapeParameters() != b.builtParameters || c.isTrigger != b.builtTrigger || c.isStatic != b.builtStatic) {
        return true;
    }
    Rigidbody* driver = DynamicDriver(c);
    // Catches a Rigidbody that appeared, left or changed `isKinematic`. Centre and scale are not
    // tested here because Place deals with both.
    return driver != b.driver.Get() || b.isDynamic != (driver && b.shape.shape);
}

void PhysicsWorld::Build(Collider& c) {
    ColliderBody& b = *c.body_;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (btRigidBody* body = b.rigidBody()) {
        // The old body is about to be freed, so its motion is saved here and given to the new one
        // below. A rebuild in mid-flight then does not stop the object.
        linear = body->getLinearVelocity();
        angular = body->getAngularVelocity();
    }
    if (b.object && b.object->getBroadphaseHandle()) bullet_->world.removeCollisionObject(b.object.get());
    b.object.reset();
    c.placedStamp_ = ~0ull;

    const glm::vec3 scale = AbsScale(*c.transform());
    const Collider::ShapeParameters parameters = c.shapeParameters();
    // Only new numbers or a new scale rebuild the shape; switching `isTrigger` reuses it. The old
    // object is already gone here, so nothing in Bullet still points at the shape being replaced.
    if (!b.hasShape || parameters != b.builtParameters || scale != b.builtScale) {
        b.shape = c.BuildShape(scale);
        b.hasShape = true;
        b.builtParameters = parameters;
        b.builtScale = scale;   // an empty mesh or grid builds no shape: nothing to hit until it gets one
    }
    b.builtTrigger = c.isTrigger;
    b.builtStatic = c.isStatic;
    Rigidbody* driver = DynamicDriver(c);
    b.driver = driver;
    b.isDynamic = driver && b.shape.shape;
    if (!b.shape.shape) return;

    btCollisionShape* shape = b.shape.shape.get();
    if (b.isDynamic) {
        // Bullet treats a mass of zero as immovable, so a driver mass of 0 becomes 0.001 and the
        // body stays dynamic.
        const btScalar mass = std::max(driver->mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_linearDamping = std::clamp(driver->drag, 0.f, 1.f);
        info.m_angularDamping = std::clamp(driver->angularDrag, 0.f, 1.f);
        auto body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        // FixedStep sets the world's gravity every step, and Bullet passes it on to each body
        // without this flag. Zeroing the body's gravity alone would last only until the next step.
        if (!driver->useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.object = std::move(body);
    } else {
        b.object = std::make_unique<btCollisionObject>();
        b.object->setCollisionShape(shape);
    }
    int flags = b.object->getCollisionFlags();
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!b.isDynamic) flags |= c.isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    b.object->setCollisionFlags(flags);
    // The pointer, flags and pose must be in place before the object is added, since adding
    // computes its bounds and may call the pair filter at once.
    b.object->setUserPointer(&c);
    bullet_->SetPose(*b.object, ShapePose(c, b));
    b.placedMatrix = c.transform()->localToWorldMatrix();
    b.placedCenter = c.center;
    c.placedStamp_ = c.transform()->changeStamp();
    c.placedCenter_ = c.center;

    constexpr int kAll = btBroadphaseProxy::AllFilter;
    if (btRigidBody* body = b.rigidBody()) {
        body->setInterpolationWorldTransform(body->getWorldTransform());
        bullet_->world.addRigidBody(body, kAll, kAll);
        if (!driver->useGravity) body->setGravity(btVector3(0, 0, 0));
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
    } else {
        bullet_->world.addCollisionObject(b.object.get(), kAll, kAll);
    }
}

bool PhysicsWorld::Place(Collider& c) {
    const Transform& t = *c.transform();
    // The usual case for a collider at rest, settled without touching the Bullet side.
    if (t.changeStamp() == c.placedStamp_ && c.center == c.placedCenter_) return true;
    ColliderBody& b = *c.body_;
    if (!b.object) return true;
    const glm::mat4& m = t.localToWorldMatrix();
    // The stamp moved but the pose did not, for example after a move and a move back. Only the
    // stamp is renewed; a new pose serial would force resting trigger pairs to be searched again.
    if (m == b.placedMatrix && c.center == b.placedCenter) {
        c.placedStamp_ = t.changeStamp();
        c.placedCenter_ = c.center;
        return true;
    }
    // The scale is baked into the shape, so a change from (1, 1, 1) to (2, 1, 1) cannot be handled
    // by moving it. False tells the caller to Build.
    if (AbsScale(t) != b.builtScale) return false;
    const btTransform pose = ShapePose(c, b);
    bullet_->SetPose(*b.object, pose);
    if (btRigidBody* body = b.rigidBody()) {
        body->setInterpolationWorldTransform(pose);
        body->activate(true);
    }
    // Rays and overlaps find candidates by their bounds, so stale bounds would make a query before
    // the next step look in the old place.
    bullet_->world.updateSingleAabb(b.object.get());
    b.placedMatrix = m;
    b.placedCenter = c.center;
    c.placedStamp_ = t.changeStamp();
    c.placedCenter_ = c.center;
    return true;
}

void PhysicsWorld::SyncTransforms() {
    const std::uint64_t changes = Transform::changeCount();
    // One comparison covers repeated queries with no movement between them. Field changes other
    // than `center` are not looked for here; they wait for FixedStep or a Build.
    if (changes == syncedChanges_) return;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        if (!Place(*colliders_[i])) Build(*colliders_[i]);
    }
    syncedChanges_ = changes;
}

void PhysicsWorld::RefreshCollidersOf(GameObject& object) {
    for (const auto& component : object.components()) {
        // Build reads mass, drag and the gravity switch from the driver, so this also puts changed
        // values of those into effect.
        if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->physics_ == this) Build(*c);
    }
}

void PhysicsWorld::AppendTriangles(const Collider& c, StaticGeometry& out) const {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    const Transform& t = *c.transform();
    c.AppendTriangles(AbsScale(t), vertices, indices);
    const glm::quat rotation = c.isUpright() ? glm::quat(1.f, 0.f, 0.f, 0.f) : t.rotation();
    const glm::vec3 origin = t.TransformPoint(c.center);
    const int base = static_cast<int>(out.vertices.size());
    out.vertices.reserve(out.vertices.size() + vertices.size());
    // The vertices arrive already scaled and centred on `center`, so only rotation and position
    // are left to apply.
    for (const glm::vec3& v : vertices) out.vertices.push_back(origin + rotation * v);
    out.indices.reserve(out.indices.size() + indices.size());
    // Indices count from this collider's first vertex. If `out` already held 100 vertices, index 2
    // becomes 102.
    for (int i : indices) out.indices.push_back(base + i);
}

// ---------------------------------------------------------------------------------------------
// queries

bool PhysicsWorld::Accepts(const Collider* c, const QueryFilter& filter) {
    if (!c) return false;
    const GameObject* go = c->gameObject();
    if (go == filter.ignoreObject) return false;
    if (c->isTrigger && !filter.hitTriggers) return false;
    const int layer = go->layer;
    // The range test comes before the shift, since shifting by a negative number or by 32 and more
    // is undefined. A mask of 5 accepts layers 0 and 2.
    return layer >= 0 && layer < 32 && ((filter.layerMask >> layer) & 1u) != 0;
}

float PhysicsWorld::RayReach(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const {
    btVector3 lo, hi;
    bullet_->broadphase.getBroadphaseAabb(lo, hi);
    // Turns an unbounded distance into a finite one Bullet can use. The metre of margin keeps
    // surfaces on the edge of the box within reach.
    const glm::vec3 boxMin = ToGlm(lo) - glm::vec3(1.f), boxMax = ToGlm(hi) + glm::vec3(1.f);
    // Slab test: the part of the ray inside the box of everything.
    float enter = 0.f, leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these two faces never crosses them, so it either misses the box
        // outright or is not limited on this axis.
        if (std::abs(direction[axis]) < 1e-12f) {
            if (origin[axis] < boxMin[axis] || origin[axis] > boxMax[axis]) return 0.f;
            continue;
        }
        float t0 = (boxMin[axis] - origin[axis]) / direction[axis];
        float t1 = (boxMax[axis] - origin[axis]) / direction[axis];
        // A negative direction meets the far face first, so the two are put in order.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return 0.f;
    }
    // Measured from the origin in lengths of `direction`, hence metres only for a unit vector.
    // From x = 0 along +x with everything ending at x = 50, an infinite distance comes back as 51.
    return leave;
}

bool PhysicsWorld::Raycast(const glm::vec3& from, const glm::vec3& to, const QueryFilter& filter, RaycastHit* hit) const {
    if (from == to) return false;
    const btVector3 a = ToBt(from), b = ToBt(to);
    ClosestRay callback(filter);
    bullet_->world.rayTest(a, b, callback);
    if (!callback.hasHit()) return false;
    if (hit) {
        // The fraction runs from 0 at `from` to 1 at `to`: on a 10 metre ray, 0.25 means 2.5
        // metres. A normal close to zero is returned as zero, since normalizing it could give NaN.
        const float fraction = callback.m_closestHitFraction;
        hit->point = from + (to - from) * fraction;
        const btVector3 n = callback.normal.fuzzyZero() ? btVector3(0, 0, 0) : callback.normal.normalized();
        hit->normal = ToGlm(n);
        hit->distance = glm::length(to - from) * fraction;
        hit->collider = ColliderOf(callback.m_collisionObject);
    }
    return true;
}

void PhysicsWorld::RaycastAll(const glm::vec3& from, const glm::vec3& to, const QueryFilter& filter,
                              std::vector<RaycastHit>& out) const {
    if (from == to) return;
    AllRay callback(filter);
    bullet_->world.rayTest(ToBt(from), ToBt(to), callback);
    // Bullet meets objects in the order of its tree, not by distance. The hits are appended to
    // `out`, so what it already holds stays in front.
    std::sort(callback.found.begin(), callback.found.end(),
              [](const AllRay::Found& x, const AllRay::Found& y) { return x.fraction < y.fraction; });
    const float length = glm::length(to - from);
    for (const AllRay::Found& f : callback.found) {
        RaycastHit hit;
        hit.point = from + (to - from) * f.fraction;
        hit.normal = ToGlm(f.normal.fuzzyZero() ? f.normal : f.normal.normalized());
        hit.distance = length * f.fraction;
        hit.collider = ColliderOf(f.object);
        out.push_back(hit);
    }
}

void PhysicsWorld::OverlapSphere(const glm::vec3& position, float radius, const QueryFilter& filter,
                                 std::vector<Collider*>& out) const {
    // Written this way round so that NaN is refused along with zero and negative radii.
    if (!(radius > 0.f)) return;
    btSphereShape sphere(radius);
    // The probe is never added to the world, so it can live on the stack and leaves nothing to
    // clean up.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    OverlapContacts callback(filter, &probe);
    bullet_->world.contactTest(&probe, callback);
    out.insert(out.end(), callback.found.begin(), callback.found.end());
}

// ---------------------------------------------------------------------------------------------
// triggers

void PhysicsWorld::UpdateTriggers() {
    std::vector<TouchingPair> now;
    btDispatcher& dispatcher = bullet_->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        Collider* a = ColliderOf(m->getBody0());
        Collider* b = ColliderOf(m->getBody1());
        if (!a || !b || (!a->isTrigger && !b->isTrigger)) continue;
        bool isTouching = false;
        // One point at or below zero is enough. A manifold can exist while the shapes are merely
        // near each other, so its presence alone proves nothing.
        for (int k = 0; k < m->getNumContacts() && !isTouching; ++k) isTouching = m->getContactPoint(k).getDistance() <= 0;
        if (!isTouching) continue;
        // The trigger's side hears first; between two triggers, always the same one of them.
        if (a->isTrigger == b->isTrigger ? TouchingPair::Key(b->id()) < TouchingPair::Key(a->id()) : b->isTrigger) std::swap(a, b);
        now.push_back({a->id(), b->id(), a->gameObject()->id(), b->gameObject()->id()});
    }
    // The set operations need sorted input, and a pair with more than one manifold must count
    // once.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    std::vector<TouchingPair> exits, enters, stays;
    // If P and Q touched before and Q and R touch now, P exits, R enters and Q stays.
    std::set_difference(touching_.begin(), touching_.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), touching_.begin(), touching_.end(), std::back_inserter(enters));
    std::set_intersection(now.begin(), now.end(), touching_.begin(), touching_.end(), std::back_inserter(stays));
    // Stored before any hook runs, so the record is complete whatever the hooks change. The loops
    // below work on their own lists of ids.
    touching_ = std::move(now);

    // Hooks may destroy, disable or create anything: every side is looked up again by id.
    const auto both = [this](const TouchingPair& p, const char* name, auto hook) {
        Deliver(p.objectA, p.colliderB, name, hook);
        Deliver(p.objectB, p.colliderA, name, hook);
    };
    for (const TouchingPair& p : exits) both(p, "OnTriggerExit", [](Component& c, Collider* o) { c.OnTriggerExit(o); });
    for (const TouchingPair& p : enters) both(p, "OnTriggerEnter", [](Component& c, Collider* o) { c.OnTriggerEnter(o); });
    for (const TouchingPair& p : stays) both(p, "OnTriggerStay", [](Component& c, Collider* o) { c.OnTriggerStay(o); });
}

template <typename Hook>
void PhysicsWorld::Deliver(ObjectId object, ObjectId other, const char* hookName, Hook hook) {
    const auto* go = static_cast<const GameObject*>(ObjectTable::Resolve(object));
    if (!go) return;
    // A hook can add or remove components, which would upset a walk over the live list, so the ids
    // are copied first. Components added by a hook do not hear this event.
    std::vector<ObjectId> receivers;
    receivers.reserve(go->components().size());
    for (const auto& component : go->components()) receivers.push_back(component->id());
    for (ObjectId id : receivers) {
        auto* c = static_cast<Component*>(ObjectTable::Resolve(id));
        // Checked just before each call, because a hook that ran earlier may have disabled or
        // destroyed this receiver.
        if (!c || !c->isActiveAndEnabled() || c->isDestroyScheduled()) continue;
        // Looked up anew for each receiver: if one hook destroys the other collider, later
        // receivers get nullptr once its id no longer resolves.
        auto* otherCollider = static_cast<Collider*>(ObjectTable::Resolve(other));
        World::Guarded(c, hookName, [&] { hook(*c, otherCollider); });
    }
}

}  // namespace eng
