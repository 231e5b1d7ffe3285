/*
 * Turns a grid of height samples into a Bullet heightfield, a triangle list and a height lookup.
 * All three split a cell along the same diagonal, so a sampled height lies on the surface that
 * things collide with. Each of them checks the grid first, because the public fields can be
 * changed one at a time and may disagree for a while.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletTypes.h"
#include "engine/physics/ColliderFields.h"

namespace eng {

TerrainCollider::TerrainCollider() { isStatic = true; }

void TerrainCollider::SetHeights(int newWidth, int newDepth, float newCellSize, std::vector<float> newHeights) {
    width = newWidth;
    depth = newDepth;
    cellSize = newCellSize;
    heights = std::move(newHeights);
    // Must come last, once size, spacing and samples agree again.
    Refresh();
}

bool TerrainCollider::IsGridValid() const {
    // Widening before the multiplication keeps a huge width and depth from overflowing int.
    return width >= 2 && depth >= 2 && cellSize > 0.f &&
           heights.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
}

bool TerrainCollider::SampleLocalHeight(float x, float z, float& height) const {
    if (!IsGridValid()) return false;
    const float gx = x / cellSize, gz = z / cellSize;
    if (gx < 0.f || gz < 0.f || gx > static_cast<float>(width - 1) || gz > static_cast<float>(depth - 1)) return false;
    // The far edge belongs to the last cell: with width 5, gx = 4 gives ix = 3 and fx = 1, so ix +
    // 1 stays inside the row.
    const int ix = std::min(static_cast<int>(gx), width - 2);
    const int iz = std::min(static_cast<int>(gz), depth - 2);
    const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
    auto h = [&](int i, int k) { return heights[static_cast<std::size_t>(k * width + i)]; };
    // Each cell is split along its diagonal from (x + 1, z) to (x, z + 1), like the collision shape.
    if (fx + fz <= 1.f) {
        height = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * fx + (h(ix, iz + 1) - h(ix, iz)) * fz;
    } else {
        // Measured back from the far corner. With corner heights 0, 1 (x + 1), 2 (z + 1) and 5
        // (both), fx = 0.75 and fz = 0.5 give 5 - 3 × 0.25 - 4 × 0.5 = 2.25.
        height = h(ix + 1, iz + 1) + (h(ix, iz + 1) - h(ix + 1, iz + 1)) * (1.f - fx) +
                 (h(ix + 1, iz) - h(ix + 1, iz + 1)) * (1.f - fz);
    }
    return true;
}

Collider::ShapeParameters TerrainCollider::shapeParameters() const {
    // Only the number of samples appears here, not their values, so editing a height in place
    // leaves these parameters equal.
    return {static_cast<float>(width), static_cast<float>(depth), cellSize, static_cast<float>(heights.size()), 0.f, 0.f};
}

ShapeBuild TerrainCollider::BuildShape(const glm::vec3& scale) const {
    ShapeBuild build;
    if (!IsGridValid()) {
        // A collider whose grid was never filled in is no error: it gets no shape and no log line.
        if (width != 0 || depth != 0 || !heights.empty()) {
            Log::Error("Physics", Str("TerrainCollider on '", name(), "': ", heights.size(), " heights for a ", width, " x ",
                                      depth, " grid; give width x depth samples (both at least 2) and a positive cellSize"));
        }
        return build;
    }
    // Bullet keeps a pointer to the samples instead of copying them. This private copy travels
    // with the shape in build.storage, so later edits to heights can't move or free memory the
    // shape still reads.
    auto samples = std::make_shared<std::vector<float>>(heights);
    const auto [lowest, highest] = std::minmax_element(samples->begin(), samples->end());
    const float low = *lowest, high = *highest;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(width, depth, samples->data(), low, high, 1, false);
    // The heightfield's own samples are one unit apart, so cellSize goes into the horizontal scale
    // only; heights are already in metres.
    shape->setLocalScaling(btVector3(cellSize * scale.x, scale.y, cellSize * scale.z));
    shape->buildAccelerator();   // height ranges per chunk: long rays skip the chunks they pass over
    // Bullet centres the grid on its own origin, and its heights on the middle of their range.
    build.offset = glm::vec3(static_cast<float>(width - 1) * cellSize * 0.5f, (low + high) * 0.5f,
                             static_cast<float>(depth - 1) * cellSize * 0.5f);
    build.shape = std::move(shape);
    build.storage = std::move(samples);
    return build;
}

void TerrainCollider::AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                                      std::vector<int>& indices) const {
    if (!IsGridValid()) return;
    // Indices continue after the vertices already in the list, so several colliders can share one
    // pair of vectors.
    const int base = static_cast<int>(vertices.size());
    vertices.reserve(vertices.size() + heights.size());
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            const float h = heights[static_cast<std::size_t>(z * width + x)];
            vertices.emplace_back(static_cast<float>(x) * cellSize * scale.x, h * scale.y,
                                  static_cast<float>(z) * cellSize * scale.z);
        }
    }
    auto at = [&](int x, int z) { return base + z * width + x; };
    indices.reserve(indices.size() + static_cast<std::size_t>(width - 1) * static_cast<std::size_t>(depth - 1) * 6);
    for (int z = 0; z + 1 < depth; ++z) {
        for (int x = 0; x + 1 < width; ++x) {
            // The same diagonal as the collision shape, both triangles facing up.
            indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            indices.insert(indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    }
}

[[maybe_unused]] static const auto kRegistered = RegisterCollider<TerrainCollider>("TerrainCollider")
                                                     .Field("width", &TerrainCollider::width)
                                                     .Field("depth", &TerrainCollider::depth)
                                                     .Field("cellSize", &TerrainCollider::cellSize)
                                                     .Field("heights", &TerrainCollider::heights);

}  // namespace eng
