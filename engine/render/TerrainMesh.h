#pragma once
// Ground meshes from a grid of height samples, laid out like TerrainCollider's: `width`
// samples along x by `depth` along z, `cellSize` metres apart, sample (x, z) at local
// (x × cellSize, heights[z × width + x], z × cellSize), each cell split along the diagonal
// from (x + 1, z) to (x, z + 1), so the drawn ground is the ground one walks on.

#include <memory>
#include <span>

#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace eng {

class TerrainMesh {
public:
    struct Options {
        // Every triangle its own three vertices and one normal: the faceted look of the models.
        bool isFlat = false;
        // Vertex colours blended by height from `low` (the lowest sample) to `high` (the highest).
        bool hasHeightColors = false;
        glm::vec4 lowColor{0.32f, 0.45f, 0.22f, 1.f};
        glm::vec4 highColor{0.58f, 0.55f, 0.42f, 1.f};
    };

    // nullptr (with a log line) unless width, depth >= 2 and heights holds width × depth samples.
    static std::shared_ptr<Mesh> Build(int width, int depth, float cellSize, std::span<const float> heights,
                                       const Options& options);
    static std::shared_ptr<Mesh> Build(int width, int depth, float cellSize, std::span<const float> heights) {
        return Build(width, depth, cellSize, heights, Options{});
    }
};

}  // namespace eng
