#pragma once
// Private to the physics module: the Bullet side of one collider, kept by the collider and
// managed by the physics world. It survives a disable, so switching a collider off and on again
// does not rebuild its shape.

#include <memory>

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <glm/mat4x4.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/BulletTypes.h"
#include "engine/physics/Collider.h"

namespace eng {

class Rigidbody;

struct ColliderBody {
    ShapeBuild shape;
    std::unique_ptr<btCollisionObject> object;   // a btRigidBody when a Rigidbody drives it
    Ref<Rigidbody> driver;                        // that Rigidbody
    bool isDynamic = false;                       // `object` is a btRigidBody moved by Bullet

    // What the Bullet side was built and placed from, to notice changes.
    Collider::ShapeParameters builtParameters{};
    glm::vec3 builtScale{0.f};
    bool builtTrigger = false;
    bool builtStatic = false;
    bool hasShape = false;
    glm::mat4 placedMatrix{0.f};                  // the object's localToWorld when last placed
    glm::vec3 placedCenter{0.f};

    btRigidBody* rigidBody() const { return isDynamic ? static_cast<btRigidBody*>(object.get()) : nullptr; }
};

}  // namespace eng
