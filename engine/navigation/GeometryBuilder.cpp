/*
 * Appends shapes to the StaticGeometry given to the builder, as vertices plus index triples. Each
 * shape adds its own vertices and refers to them by the indices AddVertex returned, so shapes can
 * be chained in any order onto geometry that already holds others. Winding is the rule to keep:
 * Floor and HeightGrid fix it by their corner order, while Box tests each face against its outward
 * direction.
 */
#include "engine/navigation/GeometryBuilder.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace eng {

int GeometryBuilder::AddVertex(const glm::vec3& v) {
    out_.vertices.push_back(v);
    return static_cast<int>(out_.vertices.size()) - 1;
}

void GeometryBuilder::AddTriangle(int a, int b, int c) { out_.indices.insert(out_.indices.end(), {a, b, c}); }

GeometryBuilder& GeometryBuilder::Floor(const glm::vec3& center, float sizeX, float sizeZ) {
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    const int a = AddVertex(center + glm::vec3(-hx, 0.f, -hz));
    const int b = AddVertex(center + glm::vec3(hx, 0.f, -hz));
    const int c = AddVertex(center + glm::vec3(hx, 0.f, hz));
    const int d = AddVertex(center + glm::vec3(-hx, 0.f, hz));
    // With d - a along +Z and c - a towards +X and +Z, the cross product points to +Y. Swapping
    // two corners would turn the floor face down.
    AddTriangle(a, d, c);
    AddTriangle(a, c, b);
    return *this;
}

GeometryBuilder& GeometryBuilder::Box(const glm::vec3& center, const glm::vec3& size, float yawDegrees) {
    const float yaw = glm::radians(yawDegrees);
    // Axes of the box; a positive yaw swings +Z towards +X.
    const glm::vec3 right(std::cos(yaw), 0.f, -std::sin(yaw));
    // At 90 degrees forward becomes +X and right becomes -Z.
    const glm::vec3 forward(std::sin(yaw), 0.f, std::cos(yaw));
    const glm::vec3 up(0.f, 1.f, 0.f);
    const glm::vec3 half = size * 0.5f;
    int corner[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sides: 1 is right, 2 is up, 4 is forward. Corner 5 (1 + 4) is
        // right, bottom, front.
        corner[i] = AddVertex(center + right * ((i & 1) ? half.x : -half.x) + up * ((i & 2) ? half.y : -half.y) +
                              forward * ((i & 4) ? half.z : -half.z));
    }
    // Each face by its four corners going round, and the way out of the box.
    const auto face = [&](int p0, int p1, int p2, int p3, const glm::vec3& outward) {
        // These references stay valid because AddTriangle grows only the indices, not the
        // vertices.
        const glm::vec3& a = out_.vertices[static_cast<std::size_t>(corner[p0])];
        const glm::vec3& b = out_.vertices[static_cast<std::size_t>(corner[p1])];
        const glm::vec3& c = out_.vertices[static_cast<std::size_t>(corner[p2])];
        // The bottom's order 0, 1, 5 already faces down and is kept; the top's 2, 3, 7 also faces
        // down, so it is reversed.
        if (glm::dot(glm::cross(b - a, c - a), outward) >= 0.f) {
            AddTriangle(corner[p0], corner[p1], corner[p2]);
            AddTriangle(corner[p0], corner[p2], corner[p3]);
        } else {
            AddTriangle(corner[p0], corner[p2], corner[p1]);
            AddTriangle(corner[p0], corner[p3], corner[p2]);
        }
    };
    face(0, 1, 5, 4, -up);        // bottom
    face(2, 3, 7, 6, up);         // top
    face(0, 2, 6, 4, -right);
    face(1, 3, 7, 5, right);
    face(0, 1, 3, 2, -forward);
    face(4, 5, 7, 6, forward);
    return *this;
}

GeometryBuilder& GeometryBuilder::HeightGrid(const glm::vec3& origin, int cellsX, int cellsZ, float cellSize,
                                             const std::function<float(float, float)>& height) {
    // Offsets the grid's indices past vertices that were there before.
    const int first = static_cast<int>(out_.vertices.size());
    for (int z = 0; z <= cellsZ; ++z) {
        for (int x = 0; x <= cellsX; ++x) {
            const float wx = origin.x + static_cast<float>(x) * cellSize;
            const float wz = origin.z + static_cast<float>(z) * cellSize;
            AddVertex(glm::vec3(wx, origin.y + height(wx, wz), wz));
        }
    }
    // Points per row, one more than cells. With cellsX = 2, row is 3, and cell (1, 0) uses first +
    // 1, 2, 5 and 4.
    const int row = cellsX + 1;
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            const int a = first + x + z * row;   // (x, z)
            const int b = a + 1;                 // (x + 1, z)
            const int c = a + row + 1;           // (x + 1, z + 1)
            const int d = a + row;               // (x, z + 1)
            AddTriangle(a, d, c);
            AddTriangle(a, c, b);
        }
    }
    return *this;
}

}  // namespace eng
