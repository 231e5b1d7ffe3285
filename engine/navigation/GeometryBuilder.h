#pragma once
// Builds bake input by hand: floors, boxes and height grids as world-space triangles, wound
// the way the bake expects ((b-a)x(c-a) points out of the solid, up for floors). For levels
// made in code, tools, tests and benchmarks; scenes bake from their colliders instead.

#include <functional>

#include <glm/vec3.hpp>

#include "engine/physics/StaticGeometry.h"

namespace eng {

class GeometryBuilder {
public:
    explicit GeometryBuilder(StaticGeometry& out) : out_(out) {}

    // A flat rectangle facing up, centred on `center`.
    GeometryBuilder& Floor(const glm::vec3& center, float sizeX, float sizeZ);
    // A closed box, turned `yawDegrees` about its vertical axis.
    GeometryBuilder& Box(const glm::vec3& center, const glm::vec3& size, float yawDegrees = 0.f);
    // A terrain of cellsX by cellsZ square cells from `origin` (its lowest x and z), two
    // triangles a cell, its height at each grid point given by height(x, z).
    GeometryBuilder& HeightGrid(const glm::vec3& origin, int cellsX, int cellsZ, float cellSize,
                                const std::function<float(float x, float z)>& height);

private:
    int AddVertex(const glm::vec3& v);
    void AddTriangle(int a, int b, int c);

    StaticGeometry& out_;
};

}  // namespace eng
