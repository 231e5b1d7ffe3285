/*
 * Turns a grid of height samples into a mesh with positions, texture coordinates, optional height
 * colours and normals. Small helpers compute the data of one sample, and the two layouts differ in
 * how often they call them: the smooth one shares a vertex per sample, the flat one repeats it for
 * each triangle. Normals come last, derived from the finished triangles.
 */
#include "engine/render/TerrainMesh.h"

#include <algorithm>
#include <array>

#include <glm/common.hpp>

#include "engine/core/Log.h"

namespace eng {

std::shared_ptr<Mesh> TerrainMesh::Build(int width, int depth, float cellSize, std::span<const float> heights,
                                         const Options& options) {
    // The sizes are tested before the product, so a negative one never reaches the cast to size_t,
    // and multiplying as size_t avoids int overflow.
    if (width < 2 || depth < 2 || heights.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(depth)) {
        Log::Error("TerrainMesh", Str("Build: ", heights.size(), " samples for a ", width, "x", depth,
                                      " grid; give width*depth samples with width and depth of 2 or more"));
        return nullptr;
    }
    const auto [lowIt, highIt] = std::minmax_element(heights.begin(), heights.end());
    // The floor on the range prevents a division by zero on level ground, which then gets lowColor
    // throughout. With heights from 2 to 6, a sample at 3 is blended a quarter of the way to
    // highColor.
    const float low = *lowIt, range = std::max(*highIt - *lowIt, 1e-6f);
    auto point = [&](int x, int z) {
        return glm::vec3(x * cellSize, heights[static_cast<std::size_t>(z) * width + x], z * cellSize);
    };
    auto colorAt = [&](const glm::vec3& p) { return glm::mix(options.lowColor, options.highColor, (p.y - low) / range); };
    // Stretches the texture once over the whole grid: with a width of 5, x = 2 gives u = 0.5.
    auto uvAt = [&](int x, int z) { return glm::vec2(x / float(width - 1), z / float(depth - 1)); };

    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
    std::vector<int> triangles;
    auto add = [&](int x, int z) {
        vertices.push_back(point(x, z));
        uv.push_back(uvAt(x, z));
        if (options.hasHeightColors) colors.push_back(colorAt(vertices.back()));
        return static_cast<int>(vertices.size()) - 1;
    };
    if (options.isFlat) {
        for (int z = 0; z + 1 < depth; ++z) {
            for (int x = 0; x + 1 < width; ++x) {
                // Uses the same corners and winding as the smooth branch. As no vertex is shared,
                // its normal belongs to one triangle. A 3x3 grid has 4 cells, so 24 vertices here
                // against 9 in the smooth layout.
                for (auto [ax, az, bx, bz, cx, cz] : {std::array{x, z, x, z + 1, x + 1, z},
                                                      std::array{x + 1, z, x, z + 1, x + 1, z + 1}}) {
                    triangles.push_back(add(ax, az));
                    triangles.push_back(add(bx, bz));
                    triangles.push_back(add(cx, cz));
                }
            }
        }
    } else {
        for (int z = 0; z < depth; ++z) {
            for (int x = 0; x < width; ++x) add(x, z);
        }
        // Relies on the loop above adding samples row by row. At width 3 the first cell gives
        // triangles 0, 3, 1 and 1, 3, 4.
        auto at = [width](int x, int z) { return z * width + x; };
        for (int z = 0; z + 1 < depth; ++z) {
            for (int x = 0; x + 1 < width; ++x) {
                // Both triangles face up: (b − a) × (c − a) has a positive y.
                triangles.insert(triangles.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
                triangles.insert(triangles.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
            }
        }
    }
    auto mesh = Mesh::Create("Terrain");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetUV(std::move(uv));
    mesh->SetColors(std::move(colors));
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace eng
