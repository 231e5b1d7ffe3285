#pragma once
// How far a round body standing among others must step to stand clear of all of them. Bodies
// are discs on the ground (x, z), the height is ignored: a creature is never inside a monster,
// whatever their heights.
//
//   const glm::vec3 step = BodySpacing::PushOut(here, 0.4f, {{enemyAt, 1.2f}});
//   controller->Move(step * BodySpacing::kShare);   // most of the overlap each physics step

#include <span>

#include <glm/vec3.hpp>

struct BodyDisc {
    glm::vec3 position{0.f};
    float radius = 0.f;   // metres [Limits: >= 0]
};

class BodySpacing {
public:
    // The share of the overlap ended each physics step: soft enough that a crowd does not jolt
    // the creature, firm enough that it is out within a few steps (a sixteenth left after two).
    static constexpr float kShare = 0.75f;

    // The move on the ground (y = 0) that ends every overlap of the disc of `radius` at `at` with
    // `others`, each overlap pushing straight away from that body; the overlaps' pushes add up.
    // A body standing exactly on another's centre steps out along +z.
    static glm::vec3 PushOut(const glm::vec3& at, float radius, std::span<const BodyDisc> others);
};
