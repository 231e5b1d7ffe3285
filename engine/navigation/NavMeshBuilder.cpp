/*
 * Bakes a scene's triangles into a tiled Detour mesh. Build checks the settings, then has
 * PrepareInput filter and classify the triangles and sort them into tiles. Worker threads draw
 * tile numbers from an atomic counter and run BuildTile, each writing only the result slot of its
 * own tile, so the shared input needs no lock once it is prepared. Two steps are added to Recast's
 * pipeline: ClearInsideSolids works on the heightfield, MarkDoors on the eroded compact one. When
 * the workers are joined, the calling thread sizes the mesh from the results and hands the tile
 * data over to it.
 */
#include "engine/navigation/NavMeshBuilder.h"

// Contents: settings · input (door cut-outs, winding, tiles) · inside of solids · one tile ·
// the whole mesh

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Recast reports through its context; ours passes errors and warnings on to the log. One per
// worker thread (the log itself is thread-safe).
class BakeContext : public rcContext {
public:
    BakeContext() : rcContext(true) { enableTimer(false); }

protected:
    // The text is cut by `len`, so it does not depend on a terminating zero.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        const std::string text = Str("Recast: ", std::string_view(msg, static_cast<std::size_t>(len)));
        if (category == RC_LOG_ERROR) Log::Error("Navigation", text);
        else Log::Warning("Navigation", text);
    }
};

// One overload per Recast type lets a single deleter serve every RecastPtr, so BuildTile can
// return from any step without freeing by hand.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T> using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Triangles whose normal leans less than this from the horizontal count as facing up or down
// when telling the inside of solids from the outside; walls are neither.
constexpr float kFacingThreshold = 0.05f;

// Everything the tile builds share, read-only while the workers run.
struct BakeInput {
    std::vector<float> verts;                  // x, y, z per vertex
    std::vector<int> tris;                     // three per triangle, wound so that (b-a)x(c-a) points out
    std::vector<unsigned char> areas;          // per triangle: walkable or not, by slope
    std::vector<signed char> facing;           // per triangle: +1 up, -1 down, 0 steep
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int tilesX = 0, tilesZ = 0;
    std::vector<std::vector<int>> tileTris;    // triangles touching each tile or its border
    rcConfig config{};                         // all but the tile's bounds
    std::span<const NavDoorVolume> doors;
    float doorReachDown = 0;                   // ground this far under a door box is the door's floor
};

// A tile without data is not necessarily an error: `failed` tells a broken tile from one that
// simply has nothing walkable. In both cases `polygons` stays 0.
struct TileResult {
    unsigned char* data = nullptr;   // Detour tile data, dtAlloc'ed; owned by the mesh once added
    int size = 0;
    int polygons = 0;
    bool failed = false;
};

// Turns world units into whole cells. Height and radius round up and climb rounds down, so
// rounding never lets the agent through where it would not fit. With cellHeight 0.25, a height of
// 1.8 is 7.2 and becomes 8 cells, while a climb of 0.4 is 1.6 and becomes 1.
rcConfig MakeConfig(const NavBakeSettings& s) {
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Region sizes are given as the side of a square in cells, while Recast wants a number of
    // cells: 8 becomes 64.
    cfg.minRegionArea = static_cast<int>(rcSqr(s.regionMinSize));
    cfg.mergeRegionArea = static_cast<int>(rcSqr(s.regionMergeSize));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // The border must be wider than the radius, or erosion and regions near a tile's edge would
    // miss geometry just beyond it. A radius of 2 cells gives a border of 5, so a 64-cell tile is
    // built on a grid 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    // A sample distance of 0 turns off Recast's extra height sampling; values under 0.9 cells are
    // treated that way.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    return cfg;
}

// ---------------------------------------------------------------------------------------------
// input

glm::vec3 Vertex(const std::vector<float>& verts, int i) {
    return {verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]};
}

// A door's own panel sits inside its volume; baked, it would wall off the very floor the door
// switches. Geometry inside a door volume and above its floor is therefore left out.
bool InsideDoorPanel(const glm::vec3& centroid, const NavDoorVolume& door, float climb) {
    constexpr float kTolerance = 0.02f;   // a panel's side faces lie on the volume's outline
    if (door.footprint.size() < 3) return false;
    // What lies no more than one climb above the box's bottom is kept as floor. With minY 0 and a
    // climb of 0.4, a triangle centred at 0.3 stays and one centred at 1.0 can be dropped.
    if (centroid.y <= door.minY + climb || centroid.y > door.maxY + kTolerance) return false;
    const auto& poly = door.footprint;
    // Even-odd test on the ground plane: each outline edge crossed on the way towards +x flips the
    // answer. `j` trails `i` by one and starts at the last corner, so the closing edge is tested
    // too.
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec3& a = poly[i];
        const glm::vec3& b = poly[j];
        // Holds only if the edge's ends lie on different sides of the point's z, so the division
        // by b.z - a.z is never by zero.
        if (((a.z > centroid.z) != (b.z > centroid.z)) &&
            (centroid.x < (b.x - a.x) * (centroid.z - a.z) / (b.z - a.z) + a.x))
            inside = !inside;
        // Near the edge counts as inside.
        const glm::vec2 p(centroid.x, centroid.z), e0(a.x, a.z), e1(b.x, b.z);
        const glm::vec2 edge = e1 - e0;
        const float len2 = glm::dot(edge, edge);
        // A repeated corner makes an edge of length zero; t = 0 then measures the distance to that
        // corner instead of dividing by zero.
        const float t = len2 > 0.f ? std::clamp(glm::dot(p - e0, edge) / len2, 0.f, 1.f) : 0.f;
        if (glm::length(p - (e0 + edge * t)) < kTolerance) return true;
    }
    return inside;
}

// Copies the usable triangles, decides their facing and walkability, and sorts them into tiles.
bool PrepareInput(const StaticGeometry& geometry, const NavBakeSettings& settings,
                  std::span<const NavDoorVolume> doors, BakeInput& in, std::string& error) {
    const std::size_t vertexCount = geometry.vertices.size();
    // All vertices are copied, used or not, so the triangles' indices stay valid unchanged. The
    // bounds are taken later from the kept triangles alone, so stray vertices do not enlarge the
    // grid.
    in.verts.resize(vertexCount * 3);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        in.verts[i * 3] = geometry.vertices[i].x;
        in.verts[i * 3 + 1] = geometry.vertices[i].y;
        in.verts[i * 3 + 2] = geometry.vertices[i].z;
    }

    std::size_t badIndices = 0;
    // A closed box adds the same to both sums, so the difference comes from open ground. With 100
    // up and 120 down nothing is turned over; with 100 up and 160 down, which is above 150, every
    // triangle is.
    double upArea = 0, downArea = 0;
    in.tris.reserve(geometry.indices.size());
    for (std::size_t t = 0; t + 2 < geometry.indices.size(); t += 3) {
        const int a = geometry.indices[t], b = geometry.indices[t + 1], c = geometry.indices[t + 2];
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one.
        const auto valid = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < vertexCount; };
        if (!valid(a) || !valid(b) || !valid(c)) {
            ++badIndices;
            continue;
        }
        const glm::vec3 pa = geometry.vertices[a], pb = geometry.vertices[b], pc = geometry.vertices[c];
        // The centre alone decides for the whole triangle: a large wall triangle that only reaches
        // into a door box stays, and one centred in it goes entirely.
        const glm::vec3 centroid = (pa + pb + pc) / 3.f;
        if (std::any_of(doors.begin(), doors.end(), [&](const NavDoorVolume& d) {
                return InsideDoorPanel(centroid, d, settings.agentMaxClimb);
            }))
            continue;
        const float ny = glm::cross(pb - pa, pc - pa).y;   // twice the signed ground-plane area
        if (ny > 0) upArea += ny;
        else downArea -= ny;
        in.tris.insert(in.tris.end(), {a, b, c});
    }
    if (geometry.indices.size() % 3 != 0 || badIndices > 0) {
        Log::Warning("Navigation", Str("Bake: skipped ", badIndices, " triangles with indices out of range and ",
                                       geometry.indices.size() % 3, " trailing indices"));
    }
    const int triCount = static_cast<int>(in.tris.size() / 3);
    if (triCount == 0) {
        error = "there is no geometry to bake (no static colliders, or every triangle was unusable)";
        return false;
    }

    // A scene has more ground facing up than down; if not, its triangles are wound the other way.
    if (downArea > upArea * 1.5) {
        Log::Warning("Navigation", "Bake: the geometry's triangles face inwards (most ground faces down); turned "
                                   "them over. Wind triangles so that (b-a)x(c-a) points out of the solid");
        // Swapping two corners reverses the cross product. This has to happen before slope and
        // facing are worked out below, as both depend on the normal's sign.
        for (int t = 0; t < triCount; ++t) std::swap(in.tris[t * 3 + 1], in.tris[t * 3 + 2]);
    }

    // Every triangle starts as unwalkable; the call below only raises those that face up within
    // the slope limit.
    in.areas.assign(static_cast<std::size_t>(triCount), RC_NULL_AREA);
    rcContext quiet(false);
    rcMarkWalkableTriangles(&quiet, settings.agentMaxSlope, in.verts.data(), static_cast<int>(vertexCount),
                            in.tris.data(), triCount, in.areas.data());
    in.facing.resize(static_cast<std::size_t>(triCount));
    bool first = true;
    for (int t = 0; t < triCount; ++t) {
        const glm::vec3 a = Vertex(in.verts, in.tris[t * 3]);
        const glm::vec3 b = Vertex(in.verts, in.tris[t * 3 + 1]);
        const glm::vec3 c = Vertex(in.verts, in.tris[t * 3 + 2]);
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        // A triangle without area has no normal; it gets 0 here and so counts as steep, which
        // keeps it out of the search for solids.
        const float ny = length > 0 ? n.y / length : 0.f;
        in.facing[t] = ny > kFacingThreshold ? 1 : (ny < -kFacingThreshold ? -1 : 0);
        for (const glm::vec3& p : {a, b, c}) {
            if (first) {
                in.bmin[0] = in.bmax[0] = p.x;
                in.bmin[1] = in.bmax[1] = p.y;
                in.bmin[2] = in.bmax[2] = p.z;
                first = false;
            }
            in.bmin[0] = std::min(in.bmin[0], p.x), in.bmax[0] = std::max(in.bmax[0], p.x);
            in.bmin[1] = std::min(in.bmin[1], p.y), in.bmax[1] = std::max(in.bmax[1], p.y);
            in.bmin[2] = std::min(in.bmin[2], p.z), in.bmax[2] = std::max(in.bmax[2], p.z);
        }
    }
    // Head room over the highest floor, so that its spans fit in the heightfield.
    in.bmax[1] += settings.agentHeight;

    in.config = MakeConfig(settings);
    int gridW = 0, gridH = 0;
    rcCalcGridSize(in.bmin, in.bmax, in.config.cs, &gridW, &gridH);
    const int ts = in.config.tileSize;
    // Rounds up so that a partly filled last tile is kept: 130 cells in tiles of 64 give (130 +
    // 63) / 64 = 3. At least one tile remains even if the geometry has no width.
    in.tilesX = std::max(1, (gridW + ts - 1) / ts);
    in.tilesZ = std::max(1, (gridH + ts - 1) / ts);
    in.tileTris.assign(static_cast<std::size_t>(in.tilesX * in.tilesZ), {});
    const float tileWorld = static_cast<float>(ts) * in.config.cs;
    const float border = static_cast<float>(in.config.borderSize) * in.config.cs;
    for (int t = 0; t < triCount; ++t) {
        float minX = in.verts[in.tris[t * 3] * 3], maxX = minX;
        float minZ = in.verts[in.tris[t * 3] * 3 + 2], maxZ = minZ;
        for (int k = 1; k < 3; ++k) {
            const float x = in.verts[in.tris[t * 3 + k] * 3], z = in.verts[in.tris[t * 3 + k] * 3 + 2];
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
        }
        // Gives the tile number for a coordinate, held within the grid because the border reaches
        // past the geometry's edge. With tiles 19.2 wide and a border of 1.5, a triangle from x =
        // 18 to 19 is widened to 16.5 to 20.5 and lands in tiles 0 and 1.
        const auto tileOf = [&](float v, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld)), 0, count - 1);
        };
        const int x0 = tileOf(minX - border, in.bmin[0], in.tilesX), x1 = tileOf(maxX + border, in.bmin[0], in.tilesX);
        const int z0 = tileOf(minZ - border, in.bmin[2], in.tilesZ), z1 = tileOf(maxZ + border, in.bmin[2], in.tilesZ);
        for (int tz = z0; tz <= z1; ++tz) {
            // Tiles are numbered row by row, tx + tz * tilesX. BuildTile and the worker loop in
            // Build rely on the same order.
            for (int tx = x0; tx <= x1; ++tx) in.tileTris[static_cast<std::size_t>(tx + tz * in.tilesX)].push_back(t);
        }
    }
    // Only a view is kept, so the caller's door array must outlive the workers; Build joins them
    // before it returns.
    in.doors = doors;
    in.doorReachDown = settings.agentHeight;
    return true;
}

// ---------------------------------------------------------------------------------------------
// inside of solids

// Recast rasterises surfaces, not volumes: under a closed box taller than an agent it finds
// floor (the box's bottom merges into the ground) with enough room up to the box's top. Along
// each cell's vertical line, a face turned down is where a solid begins and the next face turned
// up is where it ends; walkable spans whose top lies in between are inside it and are cleared.
// Open surfaces (terrain) only face up and start nothing.
void ClearInsideSolids(const BakeInput& in, const std::vector<int>& triList, rcHeightfield& hf) {
    // A point where the vertical line through a cell's centre meets a triangle; `down` tells
    // whether the face is turned down.
    struct Crossing {
        int cell;
        float y;
        bool down;
    };
    const int w = hf.width, h = hf.height;
    const float cs = hf.cs, ch = hf.ch;
    std::vector<Crossing> crossings;
    // One mark per cell, allocated at the first face turned down, so a tile of plain terrain never
    // pays for it.
    std::vector<unsigned char> hasDown;

    // Calls fn(cell, y) for every cell centre the triangle covers, seen from above.
    const auto forCoveredCells = [&](int t, auto&& fn) {
        const glm::vec3 a = Vertex(in.verts, in.tris[t * 3]);
        const glm::vec3 b = Vertex(in.verts, in.tris[t * 3 + 1]);
        const glm::vec3 c = Vertex(in.verts, in.tris[t * 3 + 2]);
        // Twice the triangle's signed area seen from above, and the divisor of the weights below;
        // a triangle seen edge-on covers no cell and is left out.
        const float det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::abs(det) < 1e-9f) return;
        const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
        const float minZ = std::min({a.z, b.z, c.z}), maxZ = std::max({a.z, b.z, c.z});
        // Finds the first and last cells whose centres lie within the triangle's extent. With
        // cells of 0.3 and a left edge 1.0 from the origin, 3.33 - 0.5 rounds up to cell 3, whose
        // centre is at 1.05.
        const int x0 = std::max(0, static_cast<int>(std::ceil((minX - hf.bmin[0]) / cs - 0.5f)));
        const int x1 = std::min(w - 1, static_cast<int>(std::floor((maxX - hf.bmin[0]) / cs - 0.5f)));
        const int z0 = std::max(0, static_cast<int>(std::ceil((minZ - hf.bmin[2]) / cs - 0.5f)));
        const int z1 = std::min(h - 1, static_cast<int>(std::floor((maxZ - hf.bmin[2]) / cs - 0.5f)));
        for (int z = z0; z <= z1; ++z) {
            const float pz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
            for (int x = x0; x <= x1; ++x) {
                const float px = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
                // Barycentric weights of the cell's centre: all three are non-negative inside the
                // triangle, and they also blend the corner heights into the height at that point.
                const float wb = ((px - a.x) * (c.z - a.z) - (c.x - a.x) * (pz - a.z)) / det;
                const float wc = ((b.x - a.x) * (pz - a.z) - (px - a.x) * (b.z - a.z)) / det;
                const float wa = 1.f - wb - wc;
                // Slightly below zero, so that a centre on the edge between two triangles is not
                // missed by both through rounding. Counting it twice does no harm, since it only
                // repeats a crossing.
                constexpr float kEdge = -1e-5f;
                if (wa < kEdge || wb < kEdge || wc < kEdge) continue;
                fn(x + z * w, wa * a.y + wb * b.y + wc * c.y);
            }
        }
    };

    // Faces turned down go first because the second pass uses their marks to skip cells where no
    // solid begins.
    for (int t : triList) {
        if (in.facing[t] >= 0) continue;
        forCoveredCells(t, [&](int cell, float y) {
            if (hasDown.empty()) hasDown.assign(static_cast<std::size_t>(w * h), 0);
            hasDown[cell] = 1;
            crossings.push_back({cell, y, true});
        });
    }
    if (crossings.empty()) return;
    for (int t : triList) {
        if (in.facing[t] <= 0) continue;
        forCoveredCells(t, [&](int cell, float y) {
            if (hasDown[cell]) crossings.push_back({cell, y, false});
        });
    }
    // Puts each cell's crossings side by side and from low to high, which both the grouping and
    // the search for the next face up depend on.
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) {
        return l.cell != r.cell ? l.cell < r.cell : l.y < r.y;
    });

    for (std::size_t begin = 0; begin < crossings.size();) {
        std::size_t end = begin;
        while (end < crossings.size() && crossings[end].cell == crossings[begin].cell) ++end;
        for (std::size_t k = begin; k < end; ++k) {
            if (!crossings[k].down) continue;
            const float bottom = crossings[k].y;
            // The margin of 0.01 skips ground lying flush with the solid's bottom. Without it,
            // that ground could be taken for the solid's top and the interval would close at once.
            const auto top = std::find_if(crossings.begin() + static_cast<std::ptrdiff_t>(k),
                                          crossings.begin() + static_cast<std::ptrdiff_t>(end),
                                          [&](const Crossing& c) { return !c.down && c.y > bottom + 0.01f; });
            if (top == crossings.begin() + static_cast<std::ptrdiff_t>(end)) continue;  // not closed above
            // The range starts two cells low to catch floor merged with the solid's bottom, and
            // stops one cell short of the top so the roof stays walkable. For a box from 0 to 3
            // with cells of 0.2 it runs from -0.4 to 2.8: ground at 0 is cleared, the roof at 3 is
            // not.
            const float low = bottom - 2.f * ch, high = top->y - ch;
            for (rcSpan* s = hf.spans[crossings[k].cell]; s; s = s->next) {
                if (s->area == RC_NULL_AREA) continue;
                const float surface = hf.bmin[1] + static_cast<float>(s->smax) * ch;
                // Only the area is cleared. The span itself stays in the column, so it still
                // limits the head room of spans beneath it.
                if (surface >= low && surface < high) s->area = RC_NULL_AREA;
            }
        }
        begin = end;
    }
}

// ---------------------------------------------------------------------------------------------
// one tile

void MarkDoors(const BakeInput& in, rcContext& ctx, rcCompactHeightfield& chf) {
    std::vector<float> outline;
    for (const NavDoorVolume& door : in.doors) {
        if (door.footprint.size() < 3) continue;
        float minX = door.footprint[0].x, maxX = minX, minZ = door.footprint[0].z, maxZ = minZ;
        for (const glm::vec3& p : door.footprint) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
        // Boxes that miss the tile's grid are passed over; the grid includes the border, so
        // neighbouring tiles mark the same cells along their shared edge.
        if (maxX < chf.bmin[0] || minX > chf.bmax[0] || maxZ < chf.bmin[2] || minZ > chf.bmax[2]) continue;
        outline.clear();
        for (const glm::vec3& p : door.footprint) outline.insert(outline.end(), {p.x, door.minY, p.z});
        // Only cells that are still walkable take the door's area, so this cannot bring back
        // ground removed by erosion. The range reaches below the box because a door may hang above
        // its floor: a bottom at 0.5 with a reach of 2 still finds floor down to -1.5.
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(door.footprint.size()),
                             door.minY - in.doorReachDown, door.maxY, door.area, chf);
    }
}

// Runs one tile through Recast and leaves Detour data in `out`. True with no data means nothing
// here is walkable; false means a step failed, and the caller then frees whatever `out` holds.
bool BuildTile(const BakeInput& in, int tx, int tz, rcContext& ctx, TileResult& out) {
    const std::vector<int>& triList = in.tileTris[static_cast<std::size_t>(tx + tz * in.tilesX)];
    if (triList.empty()) return true;

    rcConfig cfg = in.config;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The grid is the tile plus its border on each side. With tiles 19.2 wide and a border of 1.5,
    // tile 1 spans 17.7 to 39.9 from the origin. Height is the same for all tiles, so their voxel
    // layers line up.
    cfg.bmin[0] = in.bmin[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[1] = in.bmin[1];
    cfg.bmin[2] = in.bmin[2] + static_cast<float>(tz) * tileWorld - border;
    cfg.bmax[0] = in.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[1] = in.bmax[1];
    cfg.bmax[2] = in.bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Recast wants one contiguous list, so this tile's triangles are gathered here; their indices
    // still point into the shared vertices.
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(triList.size() * 3);
    areas.reserve(triList.size());
    for (int t : triList) {
        tris.insert(tris.end(), {in.tris[t * 3], in.tris[t * 3 + 1], in.tris[t * 3 + 2]});
        areas.push_back(in.areas[t]);
    }
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), static_cast<int>(in.verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    // Has to follow the filters, since the low-hanging one can make a cleared span walkable again,
    // and to precede the compact heightfield, which takes over only walkable spans.
    ClearInsideSolids(in, triList, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return false;
    // Nothing below reads the voxel columns, so their memory is released before the later steps
    // allocate theirs.
    solid.reset();
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // Doors are marked before the regions are built because a region never crosses from one area
    // to another; that is what gives door floor its own polygons.
    MarkDoors(in, ctx, *chf);
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return false;
    // No contours means no walkable ground, which is a normal outcome for a tile and not a
    // failure.
    if (contours->nconts == 0) return true;
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return false;
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) return true;
    // Polygons store vertex numbers in 16 bits, and 0xffff is reserved for an unused corner.
    if (pmesh->nverts >= 0xffff) {
        Log::Error("Navigation", Str("Bake: tile ", tx, ",", tz, " has ", pmesh->nverts,
                                     " vertices, more than a tile can hold; lower tileSize"));
        return false;
    }
    // Recast leaves the flags at 0, and Detour's standard filter refuses polygons without a
    // matching flag. Any area other than plain ground came from MarkDoors.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == NavMeshBuilder::kGroundArea ? NavMeshBuilder::kFlagGround
                                                                          : NavMeshBuilder::kFlagDoor;
    }

    dtNavMeshCreateParams params;
    // Fields not set below, such as those for off-mesh connections, must be zero to count as
    // absent.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;   // metres here, voxels above
    params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    params.tileX = tx;
    // Detour calls its second tile axis y, but it runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // The polygon mesh's bounds no longer include the border, so neighbouring tiles meet edge to
    // edge and can be linked.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return false;
    out.polygons = pmesh->npolys;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// settings

std::string NavMeshBuilder::CheckSettings(const NavBakeSettings& s) {
    // The tests are written as !(x > 0) so that NaN is refused as well; x <= 0 would let it
    // through.
    if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f)) return "cellSize and cellHeight must be above 0";
    if (!(s.agentRadius >= 0.f) || !(s.agentMaxClimb >= 0.f)) return "agentRadius and agentMaxClimb cannot be negative";
    if (!(s.agentHeight >= 3.f * s.cellHeight)) return "agentHeight must be at least 3 cellHeight";
    if (!(s.agentMaxSlope >= 0.f && s.agentMaxSlope < 90.f)) return "agentMaxSlope must be from 0 up to 90 degrees";
    if (s.tileSize < 16 || s.tileSize > 1024) return "tileSize must be from 16 to 1024 cells";
    // These divisions rely on the first check having ruled out cell sizes of zero.
    if (s.agentRadius / s.cellSize >= 250.f) return "agentRadius is too many cells wide; raise cellSize";
    if (s.agentHeight / s.cellHeight >= 250.f) return "agentHeight is too many cells tall; raise cellHeight";
    return {};
}

// ---------------------------------------------------------------------------------------------
// the whole mesh

NavMeshPtr NavMeshBuilder::Build(const StaticGeometry& geometry, const NavBakeSettings& settings,
                                 std::span<const NavDoorVolume> doors, NavBakeStats& stats, std::string& error) {
    const auto started = std::chrono::steady_clock::now();
    // Cleared first, so a bake that fails early does not leave the figures of an earlier one.
    stats = {};
    error = CheckSettings(settings);
    if (!error.empty()) return nullptr;

    BakeInput in;
    if (!PrepareInput(geometry, settings, doors, in, error)) return nullptr;
    stats.triangleCount = static_cast<int>(in.tris.size() / 3);

    const int tileCount = in.tilesX * in.tilesZ;
    // Sized before the workers start and never resized, so each may hold a reference to its own
    // slot without a lock.
    std::vector<TileResult> results(static_cast<std::size_t>(tileCount));
    std::atomic<int> nextTile{0};
    const auto work = [&] {
        BakeContext ctx;
        // Each increment hands out a number once, so no tile is built twice and slow tiles do not
        // hold up the other threads. A thread stops at its first number past the end: with 3 tiles
        // and 2 threads the counter finishes at 5.
        for (int i = nextTile++; i < tileCount; i = nextTile++) {
            TileResult& r = results[static_cast<std::size_t>(i)];
            if (!BuildTile(in, i % in.tilesX, i / in.tilesX, ctx, r)) {
                r.failed = true;
                if (r.data) dtFree(r.data);
                r.data = nullptr;
            }
        }
    };
    int threads = settings.workerThreads > 0 ? settings.workerThreads
                                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::clamp(threads, 1, tileCount);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must finish before it can
    // return and before the results are read.
    for (std::thread& t : pool) t.join();

    // For the exits below that come before the mesh has taken over any tile's data.
    const auto freeAll = [&] {
        for (TileResult& r : results) {
            if (r.data) dtFree(r.data);
            r.data = nullptr;
        }
    };
    int maxPolys = 0, failed = 0;
    for (const TileResult& r : results) {
        maxPolys = std::max(maxPolys, r.polygons);
        failed += r.failed ? 1 : 0;
    }
    if (failed > 0) {
        Log::Warning("Navigation", Str("Bake: ", failed, " of ", tileCount, " tiles failed and are left out"));
    }
    if (maxPolys == 0) {
        freeAll();
        error = "no walkable ground in the geometry (check the slope limit, the agent size and the triangles' winding)";
        return nullptr;
    }

    // Detour gives tile and polygon numbers a fixed count of bits each, so both are rounded up to
    // a power of two. 100 tiles need 7 bits and 3000 polygons need 12; together that is 19 and
    // fits. Above 22, fewer than the 10 bits Detour requires for its salt would be left.
    const unsigned int tileBits = dtIlog2(dtNextPow2(static_cast<unsigned int>(tileCount)));
    const unsigned int polyBits = dtIlog2(dtNextPow2(static_cast<unsigned int>(maxPolys)));
    if (tileBits + polyBits > 22) {
        freeAll();
        error = Str(tileCount, " tiles of up to ", maxPolys,
                    " polygons are more than a 32-bit polygon reference can address; raise tileSize or cellSize");
        return nullptr;
    }
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    // The origin must be the corner from which BuildTile placed its tiles, or Detour would look up
    // positions in the wrong tile.
    rcVcopy(params.orig, in.bmin);
    params.tileWidth = static_cast<float>(in.config.tileSize) * in.config.cs;
    params.tileHeight = params.tileWidth;
    params.maxTiles = tileCount;
    params.maxPolys = maxPolys;
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        freeAll();
        error = "Detour could not set up the mesh";
        return nullptr;
    }
    for (TileResult& r : results) {
        if (!r.data) continue;
        // With this flag the mesh frees the data along with the tile. If adding fails, ownership
        // stays here and the data is freed at once.
        if (dtStatusFailed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(r.data);
        } else {
            ++stats.tileCount;
            stats.polygonCount += r.polygons;
        }
        r.data = nullptr;
    }
    stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return mesh;
}

}  // namespace eng
