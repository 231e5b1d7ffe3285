#pragma once
// What the map picture needs from the game scene, in world space: the ground,
// the water surfaces, every visible primitive mesh with its colour, and the
// boss arenas.

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "Color.h"
#include "TerrainGrid.h"

namespace mapimg {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Plane };

struct MeshItem {
    MeshKind kind = MeshKind::Box;
    glm::mat4 world{1.f};
    img::Color color;
};

// A water surface: a 10 × 10 m plane (local x and z in -5..5) that shows
// wherever the ground lies below it.
struct WaterPlane {
    glm::mat4 world{1.f};
    float level = 0.f;  // world height of the surface
};

struct BossArena {
    std::string name;          // the scene object that holds the arena
    glm::vec3 centre{0.f};     // world position of the boss spawn area
    glm::vec2 halfSize{16.f};  // half the arena's floor along x and z, metres
};

struct MapScene {
    TerrainGrid terrain;
    img::Color lowColor{0.27f, 0.42f, 0.2f, 1.f};  // the terrain renderer's colours, low ground to high
    img::Color highColor{0.66f, 0.62f, 0.52f, 1.f};
    std::vector<WaterPlane> water;
    std::vector<MeshItem> meshes;
    std::vector<BossArena> arenas;  // in scene order
};

// Reads a scene file's objects. False with `error` set when the scene has no
// usable terrain.
bool ReadMapScene(const nlohmann::json& scene, MapScene& out, std::string& error);

// The world matrix of a node's "transform" (position, Euler degrees applied Z,
// X, then Y, scale).
glm::mat4 LocalMatrix(const nlohmann::json& node);

}  // namespace mapimg
