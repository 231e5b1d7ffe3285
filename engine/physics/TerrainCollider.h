#pragma once
// Ground from a grid of height samples: `width` samples along x by `depth` along z, `cellSize`
// metres apart. Sample (x, z) sits at the object's local (x × cellSize, heights[z × width + x],
// z × cellSize), so the object's position is the grid's corner at height 0. Rays hit the
// ground from above only. After changing the samples of an enabled collider, call Refresh()
// (SetHeights does it). Terrain is static scene geometry unless told otherwise.

#include <vector>

#include "engine/physics/Collider.h"

namespace eng {

class TerrainCollider : public Collider {
public:
    int width = 0;                // samples along x [Limits: >= 2]
    int depth = 0;                // samples along z [Limits: >= 2]
    float cellSize = 1.f;         // metres between neighbouring samples
    std::vector<float> heights;   // width × depth samples, row by row along x

    TerrainCollider();

    // Replaces the grid and applies it at once.
    void SetHeights(int width, int depth, float cellSize, std::vector<float> heights);
    // The height of the ground surface below local (x, z), interpolated over the triangles the
    // collider is made of; false outside the grid.
    bool SampleLocalHeight(float x, float z, float& height) const;

protected:
    ShapeParameters shapeParameters() const override;
    ShapeBuild BuildShape(const glm::vec3& scale) const override;
    void AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                         std::vector<int>& indices) const override;
    bool canBeDynamic() const override { return false; }

private:
    bool IsGridValid() const;
};

}  // namespace eng
