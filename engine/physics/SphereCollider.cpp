/*
 * Builds a Bullet sphere for collision and a triangle version for static geometry, both from the
 * same scaled radius so that they agree in size.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletTypes.h"
#include "engine/physics/ColliderFields.h"
#include "engine/physics/ShapeMeshes.h"

namespace eng {
namespace {

// Radius 0.5 under scale (1, 3, 2) gives 1.5. The lower bound keeps a zero radius from making an
// empty shape.
float ScaledRadius(float radius, const glm::vec3& scale) {
    return std::max(std::abs(radius) * std::max({scale.x, scale.y, scale.z}), 1e-4f);
}

}  // namespace

Collider::ShapeParameters SphereCollider::shapeParameters() const { return {radius, 0.f, 0.f, 0.f, 0.f, 0.f}; }

ShapeBuild SphereCollider::BuildShape(const glm::vec3& scale) const {
    ShapeBuild build;
    build.shape = std::make_unique<btSphereShape>(ScaledRadius(radius, scale));
    return build;
}

void SphereCollider::AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                                     std::vector<int>& indices) const {
    // A capsule with no straight part is a sphere.
    AppendCapsuleTriangles(ScaledRadius(radius, scale), 0.f, 1, vertices, indices);
}

[[maybe_unused]] static const auto kRegistered =
    RegisterCollider<SphereCollider>("SphereCollider").Field("radius", &SphereCollider::radius);

}  // namespace eng
