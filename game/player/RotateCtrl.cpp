/*
 * Turns an object step by step, on the level, towards a node. RotateToTarget flattens the
 * direction to the node and passes it with the current forward to RotateTowards, which limits both
 * the turn and the change of length; the result becomes the new facing. The speed is radians per
 * call, not per second, so the pace depends on how often it is called.
 */
#include "game/player/RotateCtrl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(RotateCtrl);

namespace {
constexpr float kTiny = 1e-6f;
}

void RotateCtrl::Awake() { playerCtrl = GetComponent<PlayerCtrl>(); }

void RotateCtrl::RotateToTarget(const eng::Transform* node, float speed) {
    if (!node) return;
    eng::Transform* self = transform();
    const glm::vec3 from = self->position();
    const glm::vec3 to = node->position();
    const glm::vec3 facing = RotateTowards(self->forward(), glm::vec3(to.x - from.x, 0.f, to.z - from.z), speed, 1.f);
    // Straight above or below the node the flattened target is zero: the unit forward shrinks by 1
    // to nothing, and the rotation stays as it was.
    if (glm::length(facing) < kTiny) return;
    self->SetRotation(eng::Transform::LookRotation(facing));
}

glm::vec3 RotateCtrl::RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                                    float maxMagnitudeDelta) {
    const float currentLength = glm::length(current);
    const float targetLength = glm::length(target);
    // A zero vector has no angle to turn through, so the step goes straight towards the target
    // instead.
    if (currentLength < kTiny || targetLength < kTiny) {
        const glm::vec3 toTarget = target - current;
        const float distance = glm::length(toTarget);
        if (distance <= maxMagnitudeDelta || distance < kTiny) return target;
        return current + toTarget / distance * maxMagnitudeDelta;
    }
    const glm::vec3 from = current / currentLength;
    const glm::vec3 to = target / targetLength;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(from, to), -1.f, 1.f));
    glm::vec3 direction = to;
    // With 1.57 rad to go and a limit of 0.1 it turns 0.1; an angle within the limit lands exactly
    // on the target, without overshoot.
    if (angle > maxRadiansDelta) {
        glm::vec3 axis = glm::cross(from, to);
        if (glm::length(axis) < kTiny) {
            // Straight behind: turn about the vertical (or, facing straight up or down, about x).
            const glm::vec3 side = glm::cross(from, glm::vec3(0.f, 1.f, 0.f));
            axis = glm::length(side) < kTiny ? glm::vec3(1.f, 0.f, 0.f) : glm::cross(side, from);
        }
        direction = glm::angleAxis(maxRadiansDelta, glm::normalize(axis)) * from;
    }
    // With a limit of 1, length 1 towards 5 becomes 2, and towards 0.4 becomes 0.4.
    const float stretch = std::clamp(targetLength - currentLength, -maxMagnitudeDelta, maxMagnitudeDelta);
    const float length = currentLength + stretch;
    return direction * length;
}
