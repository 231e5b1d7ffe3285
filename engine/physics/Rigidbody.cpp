/*
 * Connects a game object to Bullet's dynamics without holding a Bullet pointer of its own.
 * Enabling or disabling flips isDriving_ and has the physics world refresh the object's colliders.
 * Velocity and force calls then look up the driven body each time through the collider that owns
 * it. With no such body, reads give zero and writes do nothing.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void Rigidbody::OnEnable() {
    isDriving_ = true;
    RefreshColliders();
}

void Rigidbody::OnDisable() {
    isDriving_ = false;
    RefreshColliders();
}

// One call covers the whole object, so the loop stops at the first collider attached to a physics
// world.
void Rigidbody::RefreshColliders() {
    for (Collider* c : GetComponents<Collider>()) {
        if (c->physics_) {
            c->physics_->RefreshCollidersOf(*gameObject());
            return;
        }
    }
}

btRigidBody* Rigidbody::body() const {
    for (Collider* c : GetComponents<Collider>()) {
        const ColliderBody* b = c->body();
        if (c->isInWorld() && b && b->isDynamic && b->driver == this) return b->rigidBody();
    }
    return nullptr;
}

glm::vec3 Rigidbody::velocity() const {
    const btRigidBody* b = body();
    return b ? ToGlm(b->getLinearVelocity()) : glm::vec3(0.f);
}

glm::vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* b = body();
    return b ? ToGlm(b->getAngularVelocity()) : glm::vec3(0.f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    // Bullet puts resting bodies to sleep, so without activate() a new velocity could go unused.
    if (btRigidBody* b = body()) {
        b->setLinearVelocity(ToBt(v));
        b->activate(true);
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* b = body();
    if (!b) return;
    // With 10 on a 2 kg body, Impulse adds 5 m/s at once and VelocityChange adds 10 m/s whatever
    // the mass.
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(force)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(force)); break;
    }
    b->activate(true);
}

ENG_REGISTER_COMPONENT(Rigidbody)
    .Field("mass", &Rigidbody::mass)
    .Field("isKinematic", &Rigidbody::isKinematic)
    .Field("useGravity", &Rigidbody::useGravity)
    .Field("drag", &Rigidbody::drag)
    .Field("angularDrag", &Rigidbody::angularDrag);

}  // namespace eng
