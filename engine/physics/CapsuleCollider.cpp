/*
 * Turns a capsule's radius, height and direction into a Bullet shape or triangles, both sized by
 * the same scaling helper so that they agree.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletTypes.h"
#include "engine/physics/ColliderFields.h"
#include "engine/physics/ShapeMeshes.h"

namespace eng {
namespace {

struct CapsuleSize {
    int axis;
    float radius;
    float halfLength;   // of the straight part
};

CapsuleSize Scaled(float radius, float height, int direction, const glm::vec3& scale) {
    // Any direction outside 0 to 2 falls back to y, which keeps the scale lookups in range.
    const int axis = direction >= 0 && direction <= 2 ? direction : 1;
    // The cross-section must stay round, so the larger cross scale wins: for y and scale (1, 3,
    // 2), radius 0.5 becomes 1.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(std::abs(radius) * across, 1e-4f);
    const float length = std::abs(height) * scale[axis];
    // The height includes both caps, so each half loses one radius: height 2 at that scale gives 6
    // / 2 - 1 = 2. Too short a height leaves 0, a sphere.
    return {axis, r, std::max(0.f, length * 0.5f - r)};
}

}  // namespace

Collider::ShapeParameters CapsuleCollider::shapeParameters() const {
    return {radius, height, static_cast<float>(direction), 0.f, 0.f, 0.f};
}

ShapeBuild CapsuleCollider::BuildShape(const glm::vec3& scale) const {
    const CapsuleSize s = Scaled(radius, height, direction, scale);
    ShapeBuild build;
    // Bullet wants the distance between the cap centres, not the full height.
    if (s.axis == 0) build.shape = std::make_unique<btCapsuleShapeX>(s.radius, 2.f * s.halfLength);
    else if (s.axis == 2) build.shape = std::make_unique<btCapsuleShapeZ>(s.radius, 2.f * s.halfLength);
    else build.shape = std::make_unique<btCapsuleShape>(s.radius, 2.f * s.halfLength);
    return build;
}

void CapsuleCollider::AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                                      std::vector<int>& indices) const {
    const CapsuleSize s = Scaled(radius, height, direction, scale);
    AppendCapsuleTriangles(s.radius, s.halfLength, s.axis, vertices, indices);
}

[[maybe_unused]] static const auto kRegistered = RegisterCollider<CapsuleCollider>("CapsuleCollider")
                                                     .Field("radius", &CapsuleCollider::radius)
                                                     .Field("height", &CapsuleCollider::height)
                                                     .Field("direction", &CapsuleCollider::direction);

}  // namespace eng
