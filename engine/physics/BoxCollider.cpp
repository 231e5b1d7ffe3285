#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/physics/BulletTypes.h"
#include "engine/physics/ColliderFields.h"
#include "engine/physics/ShapeMeshes.h"

namespace eng {
namespace {

glm::vec3 HalfExtents(const glm::vec3& size, const glm::vec3& scale) {
    // A flat box still needs some thickness to be hit.
    return glm::max(glm::abs(size) * scale * 0.5f, glm::vec3(1e-4f));
}

}  // namespace

Collider::ShapeParameters BoxCollider::shapeParameters() const { return {size.x, size.y, size.z, 0.f, 0.f, 0.f}; }

ShapeBuild BoxCollider::BuildShape(const glm::vec3& scale) const {
    const glm::vec3 half = HalfExtents(size, scale);
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one.
    box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    ShapeBuild build;
    build.shape = std::move(box);
    return build;
}

void BoxCollider::AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                                  std::vector<int>& indices) const {
    AppendBoxTriangles(HalfExtents(size, scale), vertices, indices);
}

[[maybe_unused]] static const auto kRegistered =
    RegisterCollider<BoxCollider>("BoxCollider").Field("size", &BoxCollider::size);

}  // namespace eng
