/*
 * Sums one ground-plane push per overlapping disc, each measured from the same unmoved position.
 */
#include "game/player/BodySpacing.h"

#include <cmath>

#include <glm/geometric.hpp>

glm::vec3 BodySpacing::PushOut(const glm::vec3& at, float radius, std::span<const BodyDisc> others) {
    glm::vec3 push(0.f);
    for (const BodyDisc& other : others) {
        const glm::vec3 away(at.x - other.position.x, 0.f, at.z - other.position.z);
        const float distance = glm::length(away);
        const float overlap = radius + other.radius - distance;
        // Written negated so a NaN overlap is skipped too, like discs that merely touch.
        if (!(overlap > 0.f)) continue;
        // Radii 0.4 and 1.2 at distance 1 push 0.6; the threshold avoids dividing by zero.
        push += (distance > 1e-5f ? away / distance : glm::vec3(0.f, 0.f, 1.f)) * overlap;
    }
    return push;
}
