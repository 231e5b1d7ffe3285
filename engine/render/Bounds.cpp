#include "engine/render/Bounds.h"

#include <cmath>

#include <glm/common.hpp>

namespace eng {

void Bounds::Encapsulate(const glm::vec3& point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

bool Bounds::Contains(const glm::vec3& point) const {
    const glm::vec3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // The new half sizes are the old ones through the absolute values of the linear part.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.f));
    glm::vec3 e(0.f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) e[row] += std::abs(m[col][row]) * extents[col];
    }
    return {c, e};
}

}  // namespace eng
