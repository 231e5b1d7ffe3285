#pragma once
// A box of `size` metres (before the object's scale), centred on `center`.

#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.f};

protected:
    ShapeParameters shapeParameters() const override;
    ShapeBuild BuildShape(const glm::vec3& scale) const override;
    void AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                         std::vector<int>& indices) const override;
};

}  // namespace eng
