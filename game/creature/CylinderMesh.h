#pragma once
// Dresses the line on this object as a tube: a ring of `verticeCount` vertices around every
// point but the last, as wide as the line's width curve there, closed by a fan to a tip at the
// last point, rebuilt every frame in this object's space. The creature grows with the
// player's level, so the tube is scaled by `meshScale` (0.73 at level 1, 1.0 at level 10, at
// most 1.4). Thorns from the pool ride on it at fixed vertices.
//
// A line of m ≥ 2 points gives (m − 1) × n + 1 vertices and (m − 2) × 2n + (n − 1) triangles
// (n = verticeCount); fewer than two points give an empty mesh.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class LineRenderer;
class Mesh;
class MeshFilter;
}  // namespace eng

class CylinderMesh : public eng::Component {
public:
    eng::Ref<eng::LineRenderer> myLine;   // the line on this object
    int verticeCount = 8;                 // vertices per ring (template)
    float angle = 45.f;                   // degrees between two vertices of a ring: 360 ÷ verticeCount
    float meshScale = 1.f;                // from the saved level when first enabled
    eng::Ref<eng::MeshFilter> myFilter;
    std::shared_ptr<eng::Mesh> mesh;
    int thornCount = 3;

    // ---- hooks
    void Start() override;    // line, filter, a fresh mesh, the scale; the thorns, asked for
    void Update() override;   // BuildMesh

    // ---- operations
    void BuildMesh();
    // min(level × 0.6 ÷ 20 + 0.7, 1.4)
    static float ScaleForLevel(int level);
};
