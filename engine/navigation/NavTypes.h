#pragma once
// Plain data of the navigation facility: how a mesh is baked, and what queries hand back.
// Distances are metres, angles degrees.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace eng {

// How the scene's static geometry becomes a navigation mesh. The defaults suit people and
// monsters of up to 0.5 m radius and 2 m height on an open terrain.
struct NavBakeSettings {
    // ---- the agent the mesh is made for
    float agentRadius = 0.5f;        // walkable ground keeps this far from walls
    float agentHeight = 2.0f;        // free space needed above the ground
    float agentMaxClimb = 0.4f;      // highest step an agent walks up
    float agentMaxSlope = 45.f;      // steepest walkable ground, degrees [0, 90)

    // ---- voxels
    float cellSize = 0.3f;           // horizontal voxel size; finer is slower to bake
    float cellHeight = 0.1f;         // vertical voxel size; the mesh floats up to this much above the ground
    int tileSize = 128;              // cells along a tile's side; tiles bake in parallel

    // ---- polygons
    float regionMinSize = 8.f;       // cells along the side of the smallest island kept
    float regionMergeSize = 20.f;    // cells along the side of regions merged into neighbours
    float edgeMaxLength = 12.f;      // longest polygon edge along a wall
    float edgeMaxError = 1.3f;       // how far a simplified wall edge strays, in cells
    float detailSampleDistance = 6.f;  // cells between height samples of the detail mesh
    float detailSampleMaxError = 1.f;  // how far the detail mesh strays from the ground, in cell heights

    // ---- the bake itself
    std::uint32_t layerMask = 0xffffffffu;  // colliders taken by BakeFromScene
    int workerThreads = 0;           // 0: one per hardware thread
};

// Which kinds of ground a query may use; bits of an area mask.
enum class NavArea : std::uint8_t {
    Walkable = 0,   // ordinary ground
    Door = 1,       // the floor of a switchable obstacle (see NavMeshObstacle)
};

struct NavMeshHit {
    glm::vec3 position{0.f};   // on the mesh
    float distance = 0.f;      // from the point asked about
    NavArea area = NavArea::Walkable;
    bool hit = false;
};

enum class NavMeshPathStatus {
    Complete,   // reaches the destination
    Partial,    // ends as near the destination as the mesh allows
    Invalid,    // no path: a point is off the mesh, or no mesh is baked
};

struct NavMeshPath {
    std::vector<glm::vec3> corners;   // from the start to the end, on the mesh
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;

    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::Invalid;
    }
};

// The walkable surface as triangles: three indices a triangle, one area a triangle.
struct NavMeshTriangulation {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    std::vector<NavArea> areas;
};

}  // namespace eng
