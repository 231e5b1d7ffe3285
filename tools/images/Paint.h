#pragma once
// What a fill puts down at a design-space point: a flat colour or a gradient.

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "Color.h"
#include "Shape.h"

namespace img {

struct Stop {
    float at = 0.f;  // 0..1 along the gradient
    Color color;
};

class Paint {
public:
    std::function<Color(glm::vec2)> colorAt;
};

Paint Solid(Color c);
// From `from` (t = 0) to `to` (t = 1); beyond both ends the end colours hold.
Paint Linear(glm::vec2 from, glm::vec2 to, std::vector<Stop> stops);
Paint Linear(glm::vec2 from, glm::vec2 to, Color c0, Color c1);
Paint Radial(glm::vec2 centre, float radius, std::vector<Stop> stops);
Paint Radial(glm::vec2 centre, float radius, Color inner, Color outer);
// By depth inside `shape`: t = 0 on its edge, 1 at `depth` units in. Stays the same all along a straight edge,
// which keeps sliced frames clean.
Paint Bevel(Shape shape, float depth, std::vector<Stop> stops);

}  // namespace img
