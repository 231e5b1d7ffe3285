#pragma once
// An axis-aligned box: a centre and the half sizes along x, y and z.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace eng {

struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};   // half the size along each axis [Limits: >= 0]

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.f; }

    void Encapsulate(const glm::vec3& point);
    bool Contains(const glm::vec3& point) const;
    // The box around this one after `matrix` moved, turned and scaled it.
    Bounds Transformed(const glm::mat4& matrix) const;
};

}  // namespace eng
