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
//
// The round shapes (sphere, capsule, cylinder, cone) also come coarser, for when they are small
// on screen: level 0 is cut in 16 slices around y, level 1 in 10, level 2 in 6. A level is
// chosen by the shape's radius on screen so that its outline stays within a pixel of the fine
// one's: the renderer draws AtScreenRadius(mesh, r) in place of a shared round mesh.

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

    static constexpr int kLevels = 3;
    static constexpr float kLevel1BelowPx = 16.f;   // screen radius in pixels under which level 1 is drawn
    static constexpr float kLevel2BelowPx = 6.f;    // and level 2

    // A new mesh of the shape, free to edit.
    static std::shared_ptr<Mesh> Create(PrimitiveType type);
    // One mesh per shape, shared by every renderer that names it: do not edit it.
    static const std::shared_ptr<Mesh>& Shared(PrimitiveType type);
    // The shared mesh of the shape at a level of detail [Limits: 0 <= level < kLevels]; a flat
    // shape is the same mesh at every level.
    static const std::shared_ptr<Mesh>& SharedLevel(PrimitiveType type, int level);
    static bool IsRound(PrimitiveType type);
    // The level drawn for a shape whose bounding sphere spans `radiusPx` pixels on screen.
    static int LevelForScreenRadius(float radiusPx);
    // The mesh to draw in place of `mesh` at that screen radius: a coarser level of a shared
    // round primitive, or `mesh` itself (any other mesh, or one large enough on screen).
    static const Mesh* AtScreenRadius(const Mesh* mesh, float radiusPx);

    // "Box" or "Cube", "Sphere", "Capsule", ... in any case; nothing for another name.
    static std::optional<PrimitiveType> FromName(std::string_view name);
    static std::string_view Name(PrimitiveType type);
};

}  // namespace eng
