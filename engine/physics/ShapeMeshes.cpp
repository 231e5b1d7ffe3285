#include "engine/physics/ShapeMeshes.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace eng {

void AppendBoxTriangles(const glm::vec3& h, std::vector<glm::vec3>& vertices, std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        vertices.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    }
    // Two triangles per face, wound so that each face's normal points away from the centre.
    static constexpr int kFaces[12][3] = {
        {0, 2, 1}, {1, 2, 3},   // -z
        {4, 5, 6}, {5, 7, 6},   // +z
        {0, 1, 4}, {1, 5, 4},   // -y
        {2, 6, 3}, {3, 6, 7},   // +y
        {0, 4, 2}, {2, 4, 6},   // -x
        {1, 3, 5}, {3, 7, 5},   // +x
    };
    for (const auto& f : kFaces) {
        for (int k : f) indices.push_back(base + k);
    }
}

void AppendCapsuleTriangles(float radius, float halfLength, int axis, std::vector<glm::vec3>& vertices,
                            std::vector<int>& indices) {
    constexpr int kSegments = 12;   // around the axis
    constexpr int kRings = 4;       // per hemisphere, pole excluded
    const int base = static_cast<int>(vertices.size());
    // Built along y, then the axes are swapped for x or z.
    auto put = [&](float x, float y, float z) {
        if (axis == 0) vertices.emplace_back(y, z, x);
        else if (axis == 2) vertices.emplace_back(z, x, y);
        else vertices.emplace_back(x, y, z);
    };
    // Rings from the top pole down: kRings on the upper cap (ending at the equator), kRings on the lower.
    put(0.f, halfLength + radius, 0.f);
    int ringCount = 0;
    for (int hemisphere = 0; hemisphere < 2; ++hemisphere) {
        // A sphere shares one equator between its halves.
        for (int r = hemisphere == 1 && halfLength <= 0.f ? 1 : 0; r < kRings; ++r) {
            const float t = hemisphere == 0 ? static_cast<float>(r + 1) / kRings : static_cast<float>(r) / kRings;
            const float polar = (hemisphere + t) * glm::half_pi<float>();   // from the top pole
            const float ringRadius = radius * std::sin(polar);
            const float y = radius * std::cos(polar) + (hemisphere == 0 ? halfLength : -halfLength);
            for (int s = 0; s < kSegments; ++s) {
                const float a = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
                put(ringRadius * std::cos(a), y, ringRadius * std::sin(a));
            }
            ++ringCount;
        }
    }
    const int bottom = static_cast<int>(vertices.size()) - base;
    put(0.f, -halfLength - radius, 0.f);
    auto ring = [&](int r, int s) { return base + 1 + r * kSegments + (s % kSegments); };
    // Seen from outside, angle a runs from +x towards +z: that turns clockwise seen from +y, so the
    // triangles below are wound for outward normals with (b − a) × (c − a).
    for (int s = 0; s < kSegments; ++s) {
        indices.insert(indices.end(), {base, ring(0, s + 1), ring(0, s)});
    }
    for (int r = 0; r + 1 < ringCount; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            indices.insert(indices.end(), {ring(r, s), ring(r, s + 1), ring(r + 1, s)});
            indices.insert(indices.end(), {ring(r, s + 1), ring(r + 1, s + 1), ring(r + 1, s)});
        }
    }
    for (int s = 0; s < kSegments; ++s) {
        indices.insert(indices.end(), {ring(ringCount - 1, s), ring(ringCount - 1, s + 1), base + bottom});
    }
}

}  // namespace eng
