#pragma once
// A capsule around `center`: `height` metres end to end (hemispheres included, never less than
// 2 × radius) along `direction` (0 x, 1 y, 2 z) of the object.

#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

protected:
    ShapeParameters shapeParameters() const override;
    ShapeBuild BuildShape(const glm::vec3& scale) const override;
    void AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                         std::vector<int>& indices) const override;
};

}  // namespace eng
