#pragma once
// The built-in shapes, centred on the origin, in metres:
//   Box       1 × 1 × 1 ("Cube" names it too)
//   Sphere    1 across
//   Capsule   2 tall along y, 1 across (a capsule collider's defaults)
//   Cylinder  2 tall along y, 1 across
//   Cone      1 tall along y with its tip up, 1 across at the base
//   Plane     10 × 10 in x and z, facing up, 10 × 10 cells
//   Quad      1 × 1 in x and y, facing −z (towards a camera looking along +z)
// Boxes, caps and bases have flat normals, round surfaces smooth ones.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/Mesh.h"

namespace eng {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

class PrimitiveMesh {
public:
    static constexpr PrimitiveType kAll[] = {PrimitiveType::Box,  PrimitiveType::Sphere, PrimitiveType::Capsule,
                                             PrimitiveType::Cylinder, PrimitiveType::Cone, PrimitiveType::Plane,
                                             PrimitiveType::Quad};

    // A new mesh of the shape, free to edit.
    static std::shared_ptr<Mesh> Create(PrimitiveType type);
    // One mesh per shape, shared by every renderer that names it: do not edit it.
    static const std::shared_ptr<Mesh>& Shared(PrimitiveType type);

    // "Box" or "Cube", "Sphere", "Capsule", ... in any case; nothing for another name.
    static std::optional<PrimitiveType> FromName(std::string_view name);
    static std::string_view Name(PrimitiveType type);
};

}  // namespace eng
