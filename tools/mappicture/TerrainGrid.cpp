/*
 * Answers ground height queries from samples stored relative to the origin's height. Both queries
 * turn world x and z into clamped grid coordinates, pick a cell and blend the samples around it,
 * one over flat triangles and the other over a cubic surface. On an invalid grid both return the
 * origin's height before touching a sample.
 */
#include "TerrainGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/glm.hpp>

namespace mapimg {

TerrainGrid::TerrainGrid(glm::vec3 origin, int width, int depth, float cellSize, std::vector<float> heights)
    : origin_(origin), width_(width), depth_(depth), cellSize_(cellSize), heights_(std::move(heights)) {
    // A wrong sample count zeroes both dimensions, which makes isValid() false and keeps Sample
    // from indexing outside the list.
    if (heights_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_)) width_ = depth_ = 0;
}

// Needs a valid grid. Clamping repeats the edge samples for the outer neighbours that
// SmoothHeightAt asks for.
float TerrainGrid::Sample(int i, int k) const {
    i = std::clamp(i, 0, width_ - 1);
    k = std::clamp(k, 0, depth_ - 1);
    return heights_[static_cast<std::size_t>(k) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(i)];
}

float TerrainGrid::HeightAt(float x, float z) const {
    if (!isValid()) return origin_.y;
    const float fx = std::clamp((x - origin_.x) / cellSize_, 0.f, static_cast<float>(width_ - 1));
    const float fz = std::clamp((z - origin_.z) / cellSize_, 0.f, static_cast<float>(depth_ - 1));
    // Stopping at width - 2 keeps i + 1 inside the grid: with width 5 and fx = 4, i is 3 and u is
    // 1.
    const int i = std::min(static_cast<int>(fx), width_ - 2);
    const int k = std::min(static_cast<int>(fz), depth_ - 2);
    const float u = fx - static_cast<float>(i), v = fz - static_cast<float>(k);
    const float h00 = Sample(i, k), h10 = Sample(i + 1, k), h01 = Sample(i, k + 1), h11 = Sample(i + 1, k + 1);
    // Each cell is split along the diagonal from (i + 1, k) to (i, k + 1), as the
    // collider splits it.
    const float h = u + v <= 1.f ? h00 + (h10 - h00) * u + (h01 - h00) * v
                                 : h11 + (h01 - h11) * (1.f - u) + (h10 - h11) * (1.f - v);
    return origin_.y + h;
}

float TerrainGrid::SmoothHeightAt(float x, float z) const {
    if (!isValid()) return origin_.y;
    const float fx = std::clamp((x - origin_.x) / cellSize_, 0.f, static_cast<float>(width_ - 1));
    const float fz = std::clamp((z - origin_.z) / cellSize_, 0.f, static_cast<float>(depth_ - 1));
    const int i = std::min(static_cast<int>(fx), width_ - 2);
    const int k = std::min(static_cast<int>(fz), depth_ - 2);
    // The weights sum to 1, and t = 0 gives 0, 1, 0, 0, so the surface passes through the samples.
    // At t = 0.5 the outer two are -0.0625, so it can rise or dip slightly beyond them.
    auto weights = [](float t, float w[4]) {
        const float t2 = t * t, t3 = t2 * t;
        w[0] = 0.5f * (-t3 + 2.f * t2 - t);
        w[1] = 0.5f * (3.f * t3 - 5.f * t2 + 2.f);
        w[2] = 0.5f * (-3.f * t3 + 4.f * t2 + t);
        w[3] = 0.5f * (t3 - t2);
    };
    float wx[4], wz[4];
    weights(fx - static_cast<float>(i), wx);
    weights(fz - static_cast<float>(k), wz);
    float h = 0.f;
    for (int b = 0; b < 4; ++b) {
        float row = 0.f;
        for (int a = 0; a < 4; ++a) row += wx[a] * Sample(i - 1 + a, k - 1 + b);
        h += wz[b] * row;
    }
    return origin_.y + h;
}

}  // namespace mapimg
