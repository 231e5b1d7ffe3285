#pragma once
// Private to the physics module: simple shapes as triangle lists facing outwards (the cross
// product (b − a) × (c − a) points out of the solid), centred on the origin. Used for the
// navigation bake's static geometry.

#include <vector>

#include <glm/vec3.hpp>

namespace eng {

void AppendBoxTriangles(const glm::vec3& halfExtents, std::vector<glm::vec3>& vertices, std::vector<int>& indices);
// A capsule along `axis` (0 x, 1 y, 2 z) whose straight part is 2 × halfLength long; a sphere
// when halfLength is 0.
void AppendCapsuleTriangles(float radius, float halfLength, int axis, std::vector<glm::vec3>& vertices,
                            std::vector<int>& indices);

}  // namespace eng
