#pragma once
// The six planes of a view-projection matrix, for culling boxes against what a camera sees.
//
//   const Frustum frustum(projection * view);
//   if (!frustum.Intersects(bounds)) continue;   // nothing of it can be on screen

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Bounds.h"

namespace eng {

struct Frustum {
    std::array<glm::vec4, 6> planes;   // inside: dot(plane.xyz, p) + plane.w >= 0

    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    }
    // False only when the box lies wholly outside one plane (a box near a corner may pass).
    bool Intersects(const Bounds& b) const {
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            const float reach = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
            if (glm::dot(n, b.center) + p.w + reach < 0.f) return false;
        }
        return true;
    }
};

}  // namespace eng
