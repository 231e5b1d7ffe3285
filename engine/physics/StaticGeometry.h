#pragma once
// The scene's static collision geometry as world-space triangles: what the navigation mesh is
// baked from. Implemented by the physics module from its colliders.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace eng {

struct StaticGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;   // three per triangle
};

// Every enabled, active, non-trigger collider marked static whose layer is in `layerMask`
// (terrain, ground, walls, buildings), appended to `out`.
void CollectStaticGeometry(StaticGeometry& out, std::uint32_t layerMask = 0xffffffffu);

}  // namespace eng
