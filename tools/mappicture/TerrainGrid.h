#pragma once
// The ground of the scene as the terrain collider builds it: `width` × `depth`
// height samples `cellSize` metres apart, sample (i, k) at world (origin.x + i
// × cellSize, origin.z + k × cellSize).

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace mapimg {

class TerrainGrid {
public:
    TerrainGrid() = default;
    TerrainGrid(glm::vec3 origin, int width, int depth, float cellSize, std::vector<float> heights);

    bool isValid() const { return width_ >= 2 && depth_ >= 2 && cellSize_ > 0.f; }

    // World height of the ground at (x, z), over the collider's triangles; clamped to the grid's edge.
    float HeightAt(float x, float z) const;
    // The same ground rounded off between the samples (Catmull-Rom across the grid): shading and
    // shore lines drawn from it show no facets of the cells.
    float SmoothHeightAt(float x, float z) const;

private:
    float Sample(int i, int k) const;

    glm::vec3 origin_{0.f};
    int width_ = 0;
    int depth_ = 0;
    float cellSize_ = 1.f;
    std::vector<float> heights_;  // row by row along x
};

}  // namespace mapimg
