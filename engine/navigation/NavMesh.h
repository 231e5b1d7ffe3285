#pragma once
// The navigation mesh of the current world, as the game asks about it. Every call forwards to
// the world's NavigationSystem (created on first use); with no world, calls log and fail.
//
//   NavMeshHit hit;
//   if (eng::NavMesh::SamplePosition(candidate, 20.f, hit)) target = hit.position;
//
// Main thread only.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/navigation/NavTypes.h"
#include "engine/physics/StaticGeometry.h"

namespace eng {

class NavMesh {
public:
    static constexpr std::uint32_t kAllAreas = 0xffffffffu;
    static constexpr std::uint32_t AreaMask(NavArea area) { return 1u << static_cast<unsigned>(area); }

    // ---- baking
    // Bakes the mesh from world-space triangles and the world's NavMeshObstacles; logs the
    // bake time. False (logged) when nothing walkable came out; the old mesh is gone then too.
    static bool Bake(const StaticGeometry& geometry, const NavBakeSettings& settings = {});
    // The same from the static colliders of the scene (settings.layerMask picks the layers).
    static bool BakeFromScene(const NavBakeSettings& settings = {});
    static void Clear();
    static bool isBaked();

    // ---- queries
    // A position that is not finite, or lies more than 1 km outside the mesh's bounds, is
    // refused by every query and agent call (nothing found, one log line): Detour's float
    // arithmetic cannot take it.
    // The nearest point of the mesh within maxDistance of `point` (a ball, not a box), over the
    // areas in areaMask. Closed doors count as no mesh. False, with hit.hit false, when none.
    static bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit,
                               std::uint32_t areaMask = kAllAreas);
    // A path between the mesh points nearest to the two (within 2 m sideways, 4 m up or down).
    // True when there is a path, Complete or Partial (then it ends as near `to` as the mesh
    // allows); false, with status Invalid, when an end is off the mesh.
    static bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path,
                              std::uint32_t areaMask = kAllAreas);
    // The open mesh as triangles (closed doors left out). Empty without a mesh.
    static NavMeshTriangulation CalculateTriangulation();
    // A point drawn uniformly over the mesh's area with the game's random generator.
    static bool FindRandomPoint(glm::vec3& point, std::uint32_t areaMask = kAllAreas);
};

}  // namespace eng
