/*
 * Enters a collider into the physics world on enable and takes it out on disable or destruction. A
 * null physics_ means it is in no world, so there is nothing to remove.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

Collider::Collider() = default;

Collider::~Collider() {
    if (physics_) physics_->Remove(*this);
}

void Collider::OnEnable() {
    if (World* world = World::Current()) PhysicsWorld::Of(*world).Add(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->isDriving_ ? rb : nullptr;
}

void Collider::Refresh() {
    // The shape is rebuilt even when no number changed (new triangles, new heights).
    if (body_) body_->hasShape = false;
    // Outside the world only the stale mark above is left on the body.
    if (physics_) physics_->Build(*this);
}

}  // namespace eng
