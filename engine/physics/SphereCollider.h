#pragma once
// A sphere of `radius` metres around `center`; the object's largest scale axis scales it.

#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    ShapeParameters shapeParameters() const override;
    ShapeBuild BuildShape(const glm::vec3& scale) const override;
    void AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                         std::vector<int>& indices) const override;
};

}  // namespace eng
