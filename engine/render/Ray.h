#pragma once
// A half-line: an origin and a unit direction.

#include <glm/vec3.hpp>

namespace eng {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};   // unit length

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
