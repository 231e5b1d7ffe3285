#pragma once
// What a ray cast, line cast or sweep found.

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace eng {

class GameObject;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.f};        // world position of the hit
    glm::vec3 normal{0.f};       // surface normal there, facing the ray
    float distance = 0.f;        // from the ray's origin, in metres
    Ref<Collider> collider;      // empty once that collider is destroyed

    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

}  // namespace eng
