#pragma once
// A fixed triangle mesh: walls, buildings, ramps. It can move with its object (a door), but no
// Rigidbody ever drives it. A triangle is solid from the side its (b − a) × (c − a) points to
// (clockwise seen from that side); rays hit it from there only. After changing the triangles
// of an enabled collider, call Refresh().

#include <vector>

#include "engine/physics/Collider.h"

namespace eng {

class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;   // in the object's local space
    std::vector<int> indices;          // three per triangle [Limits: 0 <= index < vertices.size()]

protected:
    ShapeParameters shapeParameters() const override;
    ShapeBuild BuildShape(const glm::vec3& scale) const override;
    void AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& outVertices,
                         std::vector<int>& outIndices) const override;
    bool canBeDynamic() const override { return false; }

private:
    // The triangles that can be used: whole, and with indices in range.
    bool AreTrianglesValid() const;
};

}  // namespace eng
