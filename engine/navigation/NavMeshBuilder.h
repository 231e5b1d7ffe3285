#pragma once
// Bakes world-space triangles into a tiled Detour navigation mesh with Recast. Tiles are built
// in parallel on worker threads that are joined before Build returns; everything else about
// the result belongs to the caller's (main) thread.
//
// What the bake does beyond Recast's usual steps:
//   - geometry wound inside out (most of its ground facing down) is turned over, with a warning;
//   - the inside of closed solids (boxes, buildings) is never walkable, however tall they are:
//     Recast only sees surfaces, and would put floor inside a hollow box taller than an agent;
//   - every door volume becomes its own area, so its floor is made of its own polygons that
//     can be switched off at run time (see NavMeshObstacle).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/navigation/DetourPtr.h"
#include "engine/navigation/NavTypes.h"
#include "engine/physics/StaticGeometry.h"

namespace eng {

// A switchable obstacle's box as the bake sees it.
struct NavDoorVolume {
    std::uint8_t area = 0;               // kFirstDoorArea..kLastDoorArea
    std::vector<glm::vec3> footprint;    // convex outline on the ground plane (y ignored)
    float minY = 0.f, maxY = 0.f;        // the box's height range
};

struct NavBakeStats {
    int tileCount = 0;        // tiles holding polygons
    int polygonCount = 0;
    int triangleCount = 0;    // input triangles
    double seconds = 0;       // wall-clock time of the whole bake
};

class NavMeshBuilder {
public:
    // Polygon flags. Queries take ground and door polygons and refuse blocked ones.
    static constexpr unsigned short kFlagGround = 1;
    static constexpr unsigned short kFlagDoor = 2;
    static constexpr unsigned short kFlagBlocked = 4;

    // Polygon areas: ordinary ground is Recast's walkable area; each door volume has its own.
    static constexpr std::uint8_t kGroundArea = 63;
    static constexpr std::uint8_t kFirstDoorArea = 1;
    static constexpr std::uint8_t kLastDoorArea = 62;

    // The mesh, or null with `error` saying why (bad settings, no walkable ground, too many
    // tiles or polygons for Detour's 32-bit polygon references).
    static NavMeshPtr Build(const StaticGeometry& geometry, const NavBakeSettings& settings,
                            std::span<const NavDoorVolume> doors, NavBakeStats& stats, std::string& error);

    // Why these settings cannot bake, or "" when they can.
    static std::string CheckSettings(const NavBakeSettings& settings);
};

}  // namespace eng
