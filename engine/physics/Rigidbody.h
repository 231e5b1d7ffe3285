#pragma once
// Puts the object's first collider under Bullet's dynamics: gravity, contacts with other
// colliders, velocity. Kinematic bodies (and colliders without a Rigidbody) are moved by their
// transform only. The dynamics are simple on purpose: one collider per body, no joints.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class btRigidBody;

namespace eng {

class Collider;

enum class ForceMode { Force, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    float mass = 1.f;             // kilograms
    bool isKinematic = false;     // moved by its transform, not by forces
    bool useGravity = true;
    float drag = 0.f;             // linear damping, 0..1 of the velocity lost per second
    float angularDrag = 0.05f;

    void OnEnable() override;
    void OnDisable() override;

    // World velocity in m/s (zero while kinematic or not in the world).
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;   // radians per second about each world axis
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

private:
    friend class Collider;
    // The Bullet body it drives, while its collider is in the world.
    btRigidBody* body() const;
    void RefreshColliders();

    bool isDriving_ = false;   // between OnEnable and OnDisable
};

}  // namespace eng
