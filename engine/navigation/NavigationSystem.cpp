/*
 * Bakes static ground into a Detour mesh, answers point and path queries on it, and moves agents
 * over it with a Detour crowd. The query and the crowd point into the mesh, so they are released
 * before it and made anew after it. In a frame, BeginFrame bakes if a scene is waiting, and
 * AfterUpdate passes agent settings to the crowd, steps it and copies the results back. Agents
 * hold a slot and a generation into agents_, which outlives a mesh; crowd indices do not. Doors
 * close through polygon flags that the query filters exclude.
 */
#include "engine/navigation/NavigationSystem.h"

// Contents: constants · creation · mesh · queries · figures · phases · agents · crowd ·
// obstacles

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <recastnavigation/DetourCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"

namespace eng {

// With 64-bit Detour references an agent's field would lose the upper bits and name the wrong
// polygon, so such a build stops here.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "NavMeshAgent keeps polygon references as 32 bits");

// ---------------------------------------------------------------------------------------------
// constants

namespace {

// How far from the mesh an agent's object may stand and still be put on it (half sizes).
constexpr float kPlaceExtents[3] = {1.5f, 2.f, 1.5f};
// How far from the mesh a destination or a path's end may be.
constexpr float kSnapExtents[3] = {2.f, 4.f, 2.f};

constexpr int kQueryNodes = 8192;           // A* nodes of the main query: long paths over a big map
// Length of pathBuffer_, the scratch array that CalculatePath and ReachesFurther both fill. A
// longer route is cut off there while Detour still reports success, so both compare the last
// polygon with the goal.
constexpr int kMaxPathPolygons = 2048;
constexpr int kMaxStraightPath = 2048;
constexpr int kInitialCrowdCapacity = 64;   // grows by doubling
constexpr float kCrowdMaxAgentRadius = 1.f; // sizes the crowd's neighbour grid and its repositioning search
constexpr float kArrivalTolerance = 0.05f;  // an agent stops at least this near to its destination
constexpr float kCreepSpeed = 0.2f;         // braking never slows below this before the stop
constexpr float kMovedTolerance = 1e-3f;    // a transform further than this from where the agent put it was moved
constexpr float kMaxCrowdStep = 0.1f;       // longer frames are simulated in several steps
constexpr float kTurnMinSpeed = 0.1f;       // slower agents keep their heading
// How far outside the mesh's bounds a position may lie and still be asked about. Detour's
// arithmetic is in floats: points very far off overflow it (a nearest-polygon search from 1e30
// ends in a null dereference) or make it walk millions of empty tile cells.
constexpr float kQueryMargin = 1000.f;
// Both ends of the range count, hence the + 1. Each door needs an area number of its own, so this
// is also the greatest number of obstacles one bake can keep apart.
constexpr std::size_t kDoorAreaCount = NavMeshBuilder::kLastDoorArea - NavMeshBuilder::kFirstDoorArea + 1;

// Detour's findRandomPoint wants a plain function pointer without arguments, which this provides.
float RandomUnit() { return Random::Value(); }

// Doors have separate area numbers so that their polygons can be found again; callers only learn
// that it is a door.
NavArea AreaOf(unsigned char polygonArea) {
    return polygonArea == NavMeshBuilder::kGroundArea ? NavArea::Walkable : NavArea::Door;
}

// Height is left out, so on a slope this comes out shorter than the ground walked.
float Distance2D(const float* a, const float* b) { return dtVdist2D(a, b); }

// The 2D convex outline (on the ground plane) of a box's corners.
std::vector<glm::vec3> ConvexOutline(const std::array<glm::vec3, 8>& corners) {
    // Monotone chain: sorted by x, then z, the points are walked forwards for one side of the
    // outline and backwards for the other. The corners of an upright box coincide in pairs on the
    // plane; the duplicates drop out as zero turns, and a unit box ends with four points.
    std::vector<glm::vec3> points(corners.begin(), corners.end());
    std::sort(points.begin(), points.end(),
              [](const glm::vec3& a, const glm::vec3& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    // Twice the signed area of the triangle o, a, b: positive for a turn from +x towards +z, zero
    // for points in line or equal. From (0, 0) over (1, 0) to (1, 1) it is 1, so (1, 0) stays a
    // corner.
    const auto cross = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<glm::vec3> hull(points.size() * 2);
    std::size_t k = 0;
    for (const glm::vec3& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 1e-6f) --k;
        hull[k++] = p;
    }
    // The way back starts at the last point but one, since the last is on the outline already.
    // lower = k + 1 keeps this pass from popping that shared point or the side built before it.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 1e-6f) --k;
        hull[k++] = points[i];
    }
    // The way back ends on the first point again, so that closing duplicate is dropped.
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

// Keeps the polygon (and point) nearest to a centre, by true distance.
class NearestPolygonQuery final : public dtPolyQuery {
public:
    // The query is held by reference and the centre as a bare pointer to three floats, so both
    // must stay alive while the search runs.
    NearestPolygonQuery(const dtNavMeshQuery& query, const float* center) : query_(query), center_(center) {}

    // Detour calls this with one batch of polygons after another, so the best so far carries over
    // between calls. On equal distances the first one found stays.
    void process(const dtMeshTile* /*tile*/, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, closest, nullptr))) continue;
            const float d = dtVdistSqr(center_, closest);
            if (d < bestDistanceSquared) {
                bestDistanceSquared = d;
                bestRef = refs[i];
                bestArea = polys[i]->getArea();
                dtVcopy(bestPoint, closest);
            }
        }
    }

    // Zero is no valid polygon reference, so it marks that nothing was found.
    dtPolyRef bestRef = 0;
    unsigned char bestArea = 0;
    float bestPoint[3] = {0, 0, 0};
    float bestDistanceSquared = std::numeric_limits<float>::max();

private:
    const dtNavMeshQuery& query_;
    const float* center_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// creation

NavigationSystem::NavigationSystem(World& world)
    : world_(world), pendingSinceFrame_(world.clock().frameCount()), pathBuffer_(kMaxPathPolygons) {
    // The crowd walks on ground and open doors. Snap and ReachesFurther use this same filter, so a
    // destination that Snap accepts lies on a polygon the crowd may enter.
    crowdFilter_.setIncludeFlags(NavMeshBuilder::kFlagGround | NavMeshBuilder::kFlagDoor);
    crowdFilter_.setExcludeFlags(NavMeshBuilder::kFlagBlocked);
}

NavigationSystem::~NavigationSystem() {
    // The world destroys its objects before its subsystems, so no agent should be left; if one
    // is, it must not call back into a system that is gone.
    for (AgentRecord& record : agents_) {
        if (NavMeshAgent* agent = record.used ? record.owner.Get() : nullptr) agent->system_ = nullptr;
    }
}

NavigationSystem& NavigationSystem::Of(World& world) {
    if (auto* system = world.GetSubsystem<NavigationSystem>()) return *system;
    return *world.AddSubsystem<NavigationSystem>(world);
}

// ---------------------------------------------------------------------------------------------
// mesh

bool NavigationSystem::Bake(const StaticGeometry& geometry, const NavBakeSettings& settings) {
    // An explicit bake takes the place of the automatic one; left pending, that one would bake
    // again and throw this mesh away.
    isSceneBakePending_ = false;
    std::vector<NavDoorVolume> doors = CollectDoors();
    NavBakeStats stats;
    std::string error;
    NavMeshPtr mesh = NavMeshBuilder::Build(geometry, settings, doors, stats, error);
    if (!mesh) {
        Log::Error("Navigation", Str("Bake: ", error));
        // The previous mesh goes as well: CollectDoors has just replaced the obstacle records that
        // held its door polygons, so its doors could no longer be switched.
        Clear();
        return false;
    }
    stats_ = stats;
    InstallMesh(std::move(mesh));
    Log::Info("Navigation", Str("baked ", stats.polygonCount, " polygons in ", stats.tileCount, " tiles from ",
                                stats.triangleCount, " triangles in ", static_cast<int>(stats.seconds * 1000.0 + 0.5),
                                " ms"));
    return true;
}

// Drops the mesh and what hangs on it but keeps the agents' records, so that InstallMesh can place
// the same agents on the next mesh.
void NavigationSystem::Clear() {
    for (AgentRecord& record : agents_) {
        record.crowdIndex = -1;
        if (NavMeshAgent* agent = record.used ? record.owner.Get() : nullptr) agent->ClearPathState();
    }
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    crowdCapacity_ = 0;
    obstacles_.clear();
    stats_ = {};
}

bool NavigationSystem::IsSceneBakeDue() const {
    // Not in the frame the old scene went away: the new one may still be under construction.
    return isSceneBakePending_ && !world_.activeSceneName.empty() && world_.clock().frameCount() > pendingSinceFrame_;
}

// Queries and destinations may come before BeginFrame has had its turn; this bakes the waiting
// scene on the spot. With a mesh in place, or no bake due, it does nothing.
void NavigationSystem::EnsureMesh() {
    if (!mesh_ && IsSceneBakeDue()) BakeScene();
}

void NavigationSystem::BakeScene() {
    // Cleared before baking, so a scene with nothing to bake is tried once and not again each
    // frame.
    isSceneBakePending_ = false;
    NavMesh::BakeFromScene(sceneBakeSettings);
}

// Lists the door boxes for the builder and rebuilds obstacles_ in step: entry n of both lists has
// area kFirstDoorArea + n, which FindDoorPolygons relies on to get from a polygon to its record.
// Obstacles are taken whether enabled or not, since their ground must be separate polygons if they
// are to close later.
std::vector<NavDoorVolume> NavigationSystem::CollectDoors() {
    obstacles_.clear();
    std::vector<NavDoorVolume> doors;
    int leftOut = 0;
    world_.ForEachObject([&](GameObject* go) {
        if (go->isDestroyScheduled()) return;
        for (NavMeshObstacle* obstacle : go->GetComponents<NavMeshObstacle>()) {
            if (obstacle->isDestroyScheduled()) continue;
            if (doors.size() >= kDoorAreaCount) {
                ++leftOut;
                continue;
            }
            const auto corners = obstacle->WorldCorners();
            NavDoorVolume door;
            door.area = static_cast<std::uint8_t>(NavMeshBuilder::kFirstDoorArea + doors.size());
            door.footprint = ConvexOutline(corners);
            // The range starts at a real corner; starting from zero would stretch a box that lies
            // far above or below it.
            door.minY = door.maxY = corners[0].y;
            for (const glm::vec3& c : corners) {
                door.minY = std::min(door.minY, c.y);
                door.maxY = std::max(door.maxY, c.y);
            }
            doors.push_back(std::move(door));
            // The area is read from the list because door has been moved from. The polygon list
            // stays empty until FindDoorPolygons fills it.
            obstacles_.push_back({Ref<NavMeshObstacle>(obstacle), doors.back().area, {}});
        }
    });
    if (leftOut > 0) {
        Log::Warning("Navigation", Str("Bake: ", leftOut, " obstacles beyond the first ", kDoorAreaCount,
                                       " are baked as plain ground and cannot close"));
    }
    return doors;
}

// Replaces the mesh and carries the agents over. The order matters: the bounds come before the
// first Snap, because IsQueryable tests against them; the door flags come before agents are
// placed, because Snap skips closed doors; the crowd comes before Place, which adds to it.
void NavigationSystem::InstallMesh(NavMeshPtr mesh) {
    // The crowd and the query point into the old mesh: let go of them first.
    crowd_.reset();
    query_.reset();
    mesh_ = std::move(mesh);
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
        Log::Error("Navigation", "Bake: Detour could not set up queries on the new mesh");
        Clear();
        return;
    }
    const dtNavMesh& installed = *mesh_;
    // The bounds are the union of the tiles' bounds. The first tile sets them outright, so that
    // values left from an earlier mesh have no part in them.
    bool first = true;
    for (int i = 0; i < installed.getMaxTiles(); ++i) {
        const dtMeshTile* tile = installed.getTile(i);
        // getMaxTiles counts slots, and a slot may hold no tile.
        if (!tile || !tile->header) continue;
        const glm::vec3 low = glm::make_vec3(tile->header->bmin), high = glm::make_vec3(tile->header->bmax);
        meshMin_ = first ? low : glm::min(meshMin_, low);
        meshMax_ = first ? high : glm::max(meshMax_, high);
        first = false;
    }
    FindDoorPolygons();
    for (const ObstacleRecord& record : obstacles_) {
        const NavMeshObstacle* obstacle = record.owner.Get();
        SetDoorFlags(record, obstacle && obstacle->isActiveAndEnabled());
    }

    // A crowd that had grown keeps its size, and doubling makes room for the enabled agents: 200
    // of them turn 64 into 256. The placing below then has no need to replace the crowd halfway
    // through.
    int capacity = std::max(kInitialCrowdCapacity, crowdCapacity_);
    while (capacity < enabledAgents_) capacity *= 2;
    for (AgentRecord& record : agents_) record.crowdIndex = -1;
    RebuildCrowd(capacity);
    // Every enabled agent starts again where its object stands, heading for what it headed for.
    for (AgentRecord& record : agents_) {
        NavMeshAgent* agent = record.used ? record.owner.Get() : nullptr;
        if (!agent) continue;
        // An agent that does not drive its object is placed from its own simulated position, as
        // the object may be elsewhere. baseOffset is added because Place expects an object's
        // position and takes the offset off again.
        const glm::vec3 at = agent->updatePosition ? agent->transform()->position()
                                                   : agent->nextPosition_ + glm::vec3(0.f, agent->baseOffset, 0.f);
        agent->knownPosition_ = at;
        // Read before ClearPathState resets the agent. One that stopped short still wants its
        // goal, as the new mesh may have a way through; one that arrived does not.
        const bool wanted = agent->hasDestination_ &&
                            (agent->hasPath_ || agent->pathPending_ || agent->isStoppedShort_);
        const glm::vec3 destination = agent->destination_;
        agent->ClearPathState();
        if (!Place(record, *agent, at) || !wanted) continue;
        // A polygon reference belongs to one mesh, so the old destination is looked up afresh. If
        // the new mesh has nothing near it, the agent is placed and simply stands.
        dtPolyRef ref = 0;
        glm::vec3 snapped;
        if (!Snap(destination, kSnapExtents, ref, snapped)) continue;
        agent->destination_ = snapped;
        agent->destinationRef_ = ref;
        agent->hasDestination_ = true;
        Request(record, *agent);
    }
}

// Sorts the door polygons into the obstacle records by area number. A door may lie across several
// tiles, so the whole mesh is searched.
void NavigationSystem::FindDoorPolygons() {
    if (obstacles_.empty()) return;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        const dtPolyRef base = mesh.getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const unsigned char area = tile->polys[p].getArea();
            if (area < NavMeshBuilder::kFirstDoorArea || area > NavMeshBuilder::kLastDoorArea) continue;
            const std::size_t index = area - NavMeshBuilder::kFirstDoorArea;
            if (index < obstacles_.size()) obstacles_[index].polygons.push_back(base | static_cast<dtPolyRef>(p));
        }
    }
}

// The flags are written whole, so opening drops kFlagBlocked and keeps kFlagDoor. Filters test
// flags during each search, so the change counts from the next query on, without a new bake.
void NavigationSystem::SetDoorFlags(const ObstacleRecord& record, bool blocking) {
    const unsigned short flags = NavMeshBuilder::kFlagDoor | (blocking ? NavMeshBuilder::kFlagBlocked : 0);
    for (dtPolyRef ref : record.polygons) mesh_->setPolyFlags(ref, flags);
}

// ---------------------------------------------------------------------------------------------
// queries

dtQueryFilter NavigationSystem::MakeFilter(std::uint32_t areaMask) const {
    // Detour lets a polygon through if it has an included flag and no excluded one. An open door
    // passes when the mask has Door, a closed one fails whatever the mask, and an empty mask lets
    // nothing through.
    unsigned short include = 0;
    if (areaMask & NavMesh::AreaMask(NavArea::Walkable)) include |= NavMeshBuilder::kFlagGround;
    if (areaMask & NavMesh::AreaMask(NavArea::Door)) include |= NavMeshBuilder::kFlagDoor;
    dtQueryFilter filter;
    filter.setIncludeFlags(include);
    filter.setExcludeFlags(NavMeshBuilder::kFlagBlocked);
    return filter;
}

// Needs the bounds of an installed mesh. If that runs from 0 to 500 along x, an x from -1000 to
// 1500 is accepted.
bool NavigationSystem::IsQueryable(const glm::vec3& point) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
    const glm::vec3 low = meshMin_ - kQueryMargin, high = meshMax_ + kQueryMargin;
    return point.x >= low.x && point.y >= low.y && point.z >= low.z && point.x <= high.x && point.y <= high.y &&
           point.z <= high.z;
}

// The result is always false, so a query can log and fail in one return statement. The queries
// share the flag: the first refusal is logged, whichever of them it came from.
bool NavigationSystem::Refuse(const char* query, const glm::vec3& point) const {
    if (!isFarQueryReported_) {
        Log::Warning("Navigation", Str(query, ": refused the position (", point.x, ", ", point.y, ", ", point.z,
                                       "), which is not finite or lies more than ", kQueryMargin,
                                       " m outside the mesh; nothing is found there (logged once)"));
        isFarQueryReported_ = true;
    }
    return false;
}

// Finds the nearest polygon open to the crowd in a box around the point. On failure ref is zero
// and nearest keeps what it held, so the result must be checked before it is used.
bool NavigationSystem::Snap(const glm::vec3& point, const float* halfExtents, dtPolyRef& ref,
                            glm::vec3& nearest) const {
    ref = 0;
    if (!query_) return false;
    if (!IsQueryable(point)) return Refuse("the nearest mesh point", point);
    float at[3];
    if (dtStatusFailed(query_->findNearestPoly(glm::value_ptr(point), halfExtents, &crowdFilter_, &ref, at))) ref = 0;
    if (ref) nearest = glm::vec3(at[0], at[1], at[2]);
    return ref != 0;
}

// Needs a query to exist. Detour picks polygons whose bounds touch the box, so the point found may
// lie farther off than halfExtent; SamplePosition checks the distance itself.
bool NavigationSystem::NearestInBox(const glm::vec3& point, float halfExtent, const dtQueryFilter& filter,
                                    NavMeshHit& hit) const {
    // Only the part of the box over the mesh: Detour walks every tile cell a box covers, even
    // empty ones, and the point may lie far off.
    const glm::vec3 low = glm::max(point - halfExtent, meshMin_), high = glm::min(point + halfExtent, meshMax_);
    // The clipped limits cross when the box misses the mesh: a box from 12 to 14 against a mesh
    // ending at 10 gives low 12 and high 10.
    if (low.x > high.x || low.y > high.y || low.z > high.z) return false;
    const glm::vec3 center = (low + high) * 0.5f, extents = (high - low) * 0.5f;
    // Distances are taken from the point asked about, not from the centre of the clipped box,
    // which shifts when a part is cut off.
    NearestPolygonQuery nearest(*query_, glm::value_ptr(point));
    query_->queryPolygons(glm::value_ptr(center), glm::value_ptr(extents), &filter, &nearest);
    if (!nearest.bestRef) return false;
    hit.position = glm::vec3(nearest.bestPoint[0], nearest.bestPoint[1], nearest.bestPoint[2]);
    hit.distance = std::sqrt(nearest.bestDistanceSquared);
    hit.area = AreaOf(nearest.bestArea);
    hit.hit = true;
    return true;
}

bool NavigationSystem::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit,
                                      std::uint32_t areaMask) {
    hit = {};
    EnsureMesh();
    // The negated comparison refuses a NaN distance as well as a negative one; zero is allowed.
    if (!query_ || !(maxDistance >= 0.f)) return false;
    if (!IsQueryable(point)) return Refuse("SamplePosition", point);
    const dtQueryFilter filter = MakeFilter(areaMask);

    // No mesh point is farther than the far side of the mesh's bounds.
    glm::vec3 farthest;
    for (int k = 0; k < 3; ++k)
        farthest[k] = std::max(std::abs(point[k] - meshMin_[k]), std::abs(point[k] - meshMax_[k]));
    // Keeps a huge or infinite maxDistance from growing the boxes without end. The small margin
    // covers rounding.
    const float reach = std::min(maxDistance, glm::length(farthest) + 0.01f);

    // Growing boxes: the nearest polygon in a box is the nearest of all once it lies within the
    // box's half size, since anything outside the box is farther than that.
    for (float extent = std::min(reach, 1.f);; extent = std::min(extent * 4.f, reach)) {
        // With maxDistance 10 over a wide mesh the half sizes run 1, 4, 10. A find at 1.3 m in the
        // first box is not taken yet, as a polygon outside that box might be 1.1 m away; the box
        // of 4 settles it.
        NavMeshHit nearest;
        const bool found = NearestInBox(point, extent, filter, nearest);
        if (found && nearest.distance <= extent && nearest.distance <= maxDistance) {
            hit = nearest;
            return true;
        }
        if (extent >= reach) return false;
    }
}

bool NavigationSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path,
                                     std::uint32_t areaMask) {
    // The status stays Invalid until the end, so an early return hands back an empty path and not
    // the caller's old one.
    path.Clear();
    EnsureMesh();
    if (!query_) return false;
    if (!IsQueryable(from)) return Refuse("CalculatePath", from);
    if (!IsQueryable(to)) return Refuse("CalculatePath", to);
    const dtQueryFilter filter = MakeFilter(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    query_->findNearestPoly(glm::value_ptr(from), kSnapExtents, &filter, &startRef, start);
    query_->findNearestPoly(glm::value_ptr(to), kSnapExtents, &filter, &endRef, end);
    if (!startRef || !endRef) return false;

    int count = 0;
    const dtStatus status =
        query_->findPath(startRef, endRef, start, end, &filter, pathBuffer_.data(), &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return false;
    // There are two ways to fall short: Detour finds no way to the goal and ends at the polygon
    // nearest to it, or the buffer fills up before the goal's polygon.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || pathBuffer_[count - 1] != endRef;
    if (partial) {
        // The wanted end lies beyond the last polygon, so it is moved to that polygon's closest
        // point, where the corners then finish.
        float nearest[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(pathBuffer_[count - 1], end, nearest, nullptr)))
            dtVcopy(end, nearest);
    }
    std::vector<float> corners(kMaxStraightPath * 3);
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, pathBuffer_.data(), count, corners.data(), nullptr,
                                                nullptr, &cornerCount, kMaxStraightPath)))
        return false;
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    }
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

// Copies the detail triangles without the closed doors, so the result shows what can be walked at
// this moment. Polygons do not share vertices here; each brings its own run of them.
NavMeshTriangulation NavigationSystem::CalculateTriangulation() {
    NavMeshTriangulation out;
    EnsureMesh();
    if (!mesh_) return out;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links and not surface, and have no detail mesh to read.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            if (poly.flags & NavMeshBuilder::kFlagBlocked) continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            // Triangle corners count from zero within a polygon, so they are shifted by the
            // vertices written before. With 10 there already and a polygon of 4 plus 2 detail
            // vertices, corner 5 becomes index 15, the second detail vertex.
            const int base = static_cast<int>(out.vertices.size());
            // A detail triangle's corners index the polygon's vertices first, then its detail vertices.
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* q = &tile->verts[poly.verts[v] * 3];
                out.vertices.emplace_back(q[0], q[1], q[2]);
            }
            for (int v = 0; v < detail.vertCount; ++v) {
                const float* q = &tile->detailVerts[(detail.vertBase + static_cast<unsigned>(v)) * 3];
                out.vertices.emplace_back(q[0], q[1], q[2]);
            }
            for (int t = 0; t < detail.triCount; ++t) {
                // A detail triangle takes four bytes: three corners and a byte of edge flags,
                // which is not copied.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned>(t)) * 4];
                for (int k = 0; k < 3; ++k) out.indices.push_back(base + tri[k]);
                out.areas.push_back(AreaOf(poly.getArea()));
            }
        }
    }
    return out;
}

bool NavigationSystem::FindRandomPoint(glm::vec3& point, std::uint32_t areaMask) {
    EnsureMesh();
    if (!query_) return false;
    const dtQueryFilter filter = MakeFilter(areaMask);
    dtPolyRef ref = 0;
    float at[3];
    if (dtStatusFailed(query_->findRandomPoint(&filter, &RandomUnit, &ref, at)) || !ref) return false;
    const glm::vec3 found(at[0], at[1], at[2]);
    if (!IsQueryable(found)) return false;   // a degenerate polygon, never to be handed on
    point = found;
    return true;
}

// ---------------------------------------------------------------------------------------------
// figures

int NavigationSystem::crowdAgentCount() const {
    if (!crowd_) return 0;
    int count = 0;
    // The crowd's slots are used and free in any order, so the active ones are counted over the
    // whole capacity.
    for (int i = 0; i < crowdCapacity_; ++i) count += crowd_->getAgent(i)->active ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------------------------
// phases

void NavigationSystem::BeginFrame() {
    if (IsSceneBakeDue()) BakeScene();
}

void NavigationSystem::OnSceneUnloaded() {
    Clear();
    isSceneBakePending_ = true;
    pendingSinceFrame_ = world_.clock().frameCount();
}

void NavigationSystem::AfterUpdate() {
    const float dt = world_.clock().deltaTime();
    if (!crowd_ || !(dt > 0.f)) return;   // game time stands still: so do the agents
    PrepareAgents();
    // A frame of 0.25 s becomes three steps of about 0.083 s, one of 0.016 s a single step.
    // Settings go in once before the steps, so a braking limit holds for the whole frame.
    const int steps = static_cast<int>(std::ceil(dt / kMaxCrowdStep));
    for (int i = 0; i < steps; ++i) crowd_->update(dt / static_cast<float>(steps), nullptr);
    CollectAgents(dt);
}

void NavigationSystem::PrepareAgents() {
    for (std::size_t slot = 0; slot < agents_.size(); ++slot) {
        AgentRecord& record = agents_[slot];
        if (!record.used) continue;
        NavMeshAgent* agent = record.owner.Get();
        if (!agent) {
            // Gone without OnDisable (cannot happen through the world); let its slot go.
            Unplace(record);
            record.used = false;
            // The new generation makes handles to this slot stale, so RecordOf rejects them once
            // the slot is used again.
            ++record.generation;
            freeAgentSlots_.push_back(static_cast<std::uint32_t>(slot));
            --enabledAgents_;
            continue;
        }
        if (agent->updatePosition) {
            const glm::vec3 at = agent->transform()->position();
            // Measured from where the agent last put its object, so its own walking does not
            // count. Squares are compared to save the root.
            const glm::vec3 moved = at - agent->knownPosition_;
            if (glm::dot(moved, moved) > kMovedTolerance * kMovedTolerance) Relocate(record, *agent, at);
        }
        // Fetched after Relocate, which gives the agent a new crowd agent and may replace the
        // whole crowd; a pointer taken earlier could dangle.
        dtCrowdAgent* crowdAgent = CrowdAgentOf(record);
        if (!crowdAgent) continue;

        dtCrowdAgentParams& params = crowdAgent->params;
        // Stopping only takes the speed away. Path and target stay, so the agent walks on when
        // isStopped is cleared.
        float maxSpeed = agent->isStopped ? 0.f : std::max(agent->speed, 0.f);
        // The crowd looks only a few corners ahead. CornerDistance covers the whole way left only
        // if the last of them is the path's end; braking by a shorter figure would slow the agent
        // at ordinary bends.
        const bool endInSight = crowdAgent->ncorners == 0 ||
                                (crowdAgent->cornerFlags[crowdAgent->ncorners - 1] & DT_STRAIGHTPATH_END);
        if (maxSpeed > 0.f && agent->hasPath_ && crowdAgent->targetState == DT_CROWDAGENT_TARGET_VALID && endInSight) {
            // Brake so as to stop at the stopping distance rather than overshoot it.
            const float left = CornerDistance(*crowdAgent) - agent->stoppingDistance;
            // From v² = 2ad, the highest speed from which the distance left is enough to stop:
            // with acceleration 8 it is 4 m/s at 1 m and 2 m/s at 0.25 m.
            const float braking = std::sqrt(2.f * std::max(agent->acceleration, 0.1f) * std::max(left, 0.f));
            // The creep speed carries the agent over the last stretch, where the limit alone fades
            // to zero before the arrival test in UpdatePathState is met.
            maxSpeed = std::min(maxSpeed, braking + kCreepSpeed);
        }
        params.maxSpeed = maxSpeed;
        params.maxAcceleration = std::max(agent->acceleration, 0.f);
        // The floor also keeps the two ranges below from becoming zero, as they are multiples of
        // the radius: 0.5 m gives 6 m and 15 m. ParamsOf uses the same formulas for new crowd
        // agents, so change both together.
        params.radius = std::max(agent->radius, 0.01f);
        params.height = std::max(agent->height, 0.01f);
        params.collisionQueryRange = params.radius * 12.f;
        params.pathOptimizationRange = params.radius * 30.f;
    }
}

void NavigationSystem::CollectAgents(float dt) {
    for (AgentRecord& record : agents_) {
        if (!record.used || record.crowdIndex < 0) continue;
        NavMeshAgent* agent = record.owner.Get();
        dtCrowdAgent* crowdAgent = CrowdAgentOf(record);
        if (!agent || !crowdAgent) continue;
        if (crowdAgent->state != DT_CROWDAGENT_STATE_WALKING) {
            // The crowd lost the mesh under it (a door closed over it, say).
            agent->velocity_ = glm::vec3(0.f);
            agent->hasPath_ = agent->pathPending_ = false;
            continue;
        }
        // Runs before the velocity is read, because arrival zeroes it in here and the agent should
        // report standing still in the same frame.
        UpdatePathState(*agent, *crowdAgent, record.crowdIndex);
        agent->velocity_ = glm::vec3(crowdAgent->vel[0], crowdAgent->vel[1], crowdAgent->vel[2]);
        agent->nextPosition_ = glm::vec3(crowdAgent->npos[0], crowdAgent->npos[1], crowdAgent->npos[2]);
        if (agent->updatePosition) {
            const glm::vec3 at = agent->nextPosition_ + glm::vec3(0.f, agent->baseOffset, 0.f);
            // A standing agent does not touch its transform. After a write knownPosition_ must
            // follow, or PrepareAgents would take the step for a move from outside.
            if (at != agent->knownPosition_) {
                agent->transform()->SetPosition(at);
                agent->knownPosition_ = at;
            }
        }
        if (agent->updateRotation) Turn(*agent, agent->velocity_, dt);
    }
}

void NavigationSystem::UpdatePathState(NavMeshAgent& agent, dtCrowdAgent& crowdAgent, int crowdIndex) {
    switch (crowdAgent.targetState) {
    case DT_CROWDAGENT_TARGET_VALID: {
        if (agent.pathPending_) {
            agent.pathPending_ = false;
            agent.hasPath_ = true;
        }
        if (!agent.hasPath_) break;
        // The crowd keeps the polygon asked for in targetRef even when its corridor ends
        // elsewhere, so a difference means the path stops short.
        const bool partial = crowdAgent.corridor.getLastPoly() != crowdAgent.targetRef;
        agent.pathStatus_ = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
        const bool endInSight = crowdAgent.ncorners == 0 ||
                                (crowdAgent.cornerFlags[crowdAgent.ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!endInSight) break;
        const float left = CornerDistance(crowdAgent);
        // With stoppingDistance 0 the agent arrives within 0.05 m of the end; with 2 it arrives 2
        // m before it.
        if (left > std::max(agent.stoppingDistance, kArrivalTolerance)) break;
        if (partial && ReachesFurther(crowdAgent)) {
            // Only the corridor's length cut the path short: go on planning.
            crowd_->requestMoveTarget(crowdIndex, crowdAgent.targetRef, crowdAgent.targetPos);
            break;
        }
        crowd_->resetMoveTarget(crowdIndex);
        // The actual, the chosen and the desired velocity all go, so that nothing is left for the
        // crowd to accelerate towards.
        dtVset(crowdAgent.vel, 0, 0, 0);
        dtVset(crowdAgent.nvel, 0, 0, 0);
        dtVset(crowdAgent.dvel, 0, 0, 0);
        agent.hasPath_ = false;
        // Remembered so that ReplanAll and InstallMesh can send the agent on when a door changes
        // or a new mesh comes, though it has no path now.
        agent.isStoppedShort_ = partial;
        // RemainingDistance returns this value once the path is gone.
        agent.remainingDistance_ = left;
        break;
    }
    case DT_CROWDAGENT_TARGET_FAILED:
    case DT_CROWDAGENT_TARGET_NONE:
        // After an arrival the crowd has no target either. The path flags are down by then, so the
        // agent keeps its Complete or Partial status instead of turning Invalid.
        if (agent.pathPending_ || agent.hasPath_) {
            agent.pathPending_ = agent.hasPath_ = false;
            agent.pathStatus_ = NavMeshPathStatus::Invalid;
        }
        break;
    default:
        break;   // still planning
    }
}

void NavigationSystem::Turn(NavMeshAgent& agent, const glm::vec3& velocity, float dt) {
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    if (speed < kTurnMinSpeed || agent.angularSpeed <= 0.f) return;
    Transform* transform = agent.transform();
    const glm::vec3 forward = transform->forward();
    // Yaw measured from +Z towards +X, the way a positive turn about Y swings.
    const float current = std::atan2(forward.x, forward.z);
    const float wanted = std::atan2(velocity.x, velocity.z);
    // Takes the short way round: from 170 to -170 degrees the raw difference is -340, and the
    // remainder makes it +20. At 120 degrees a second, a frame of 0.05 s turns 6 of them.
    float delta = std::remainder(wanted - current, 2.f * glm::pi<float>());
    const float maxTurn = glm::radians(agent.angularSpeed) * dt;
    delta = std::clamp(delta, -maxTurn, maxTurn);
    if (delta == 0.f) return;
    // Multiplied from the left, so the turn is about the world's vertical and a tilt of the object
    // is kept.
    transform->SetRotation(glm::angleAxis(delta, glm::vec3(0.f, 1.f, 0.f)) * transform->rotation());
}

// ---------------------------------------------------------------------------------------------
// agents

NavigationSystem::AgentRecord* NavigationSystem::RecordOf(const NavMeshAgent& agent) {
    // Slots are reused, so the index alone could name another agent's record. The generation,
    // raised at each release, tells them apart.
    if (agent.system_ != this || agent.slot_ >= agents_.size()) return nullptr;
    AgentRecord& record = agents_[agent.slot_];
    return record.used && record.generation == agent.generation_ ? &record : nullptr;
}

const NavigationSystem::AgentRecord* NavigationSystem::RecordOf(const NavMeshAgent& agent) const {
    return const_cast<NavigationSystem*>(this)->RecordOf(agent);
}

// The pointer lasts only until the crowd is replaced. A registered agent that is off the mesh has
// none.
dtCrowdAgent* NavigationSystem::CrowdAgentOf(const AgentRecord& record) const {
    return crowd_ && record.crowdIndex >= 0 ? crowd_->getEditableAgent(record.crowdIndex) : nullptr;
}

void NavigationSystem::AddAgent(NavMeshAgent& agent) {
    if (RecordOf(agent)) return;
    std::uint32_t slot;
    if (!freeAgentSlots_.empty()) {
        slot = freeAgentSlots_.back();
        freeAgentSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(agents_.size());
        agents_.emplace_back();
    }
    // Taken after the list may have grown, since growing moves the records.
    AgentRecord& record = agents_[slot];
    record.used = true;
    record.owner = &agent;
    record.crowdIndex = -1;
    agent.system_ = this;
    agent.slot_ = slot;
    agent.generation_ = record.generation;
    agent.ClearPathState();
    agent.isOffMeshReported_ = false;
    agent.knownPosition_ = agent.transform()->position();
    agent.nextPosition_ = agent.knownPosition_ - glm::vec3(0.f, agent.baseOffset, 0.f);
    ++enabledAgents_;
    // No bake from here: agents enable while a scene is still being built.
    if (crowd_) Place(record, agent, agent.knownPosition_);
}

void NavigationSystem::RemoveAgent(NavMeshAgent& agent) {
    // Looked up before system_ is cleared, because RecordOf rejects an agent whose system_ is not
    // this one.
    AgentRecord* record = RecordOf(agent);
    agent.system_ = nullptr;
    agent.ClearPathState();
    if (!record) return;
    Unplace(*record);
    record->used = false;
    record->owner.Reset();
    ++record->generation;
    freeAgentSlots_.push_back(agent.slot_);
    --enabledAgents_;
}

bool NavigationSystem::Place(AgentRecord& record, NavMeshAgent& agent, const glm::vec3& objectPosition) {
    // The record must not have a crowd agent yet, or that one would be left behind in the crowd.
    // Failure is not final: the index stays -1, and a later move of the object, a Warp or a new
    // mesh tries again.
    if (!crowd_) return false;
    dtPolyRef ref = 0;
    glm::vec3 onMesh;
    if (!Snap(objectPosition - glm::vec3(0.f, agent.baseOffset, 0.f), kPlaceExtents, ref, onMesh)) {
        if (!agent.isOffMeshReported_) {
            Log::Warning("Navigation", Str("the agent on '", agent.name(), "' at (", objectPosition.x, ", ",
                                           objectPosition.y, ", ", objectPosition.z,
                                           ") is not on the navigation mesh; move or Warp it onto the mesh"));
            agent.isOffMeshReported_ = true;
        }
        return false;
    }
    const dtCrowdAgentParams params = ParamsOf(agent);
    int index = crowd_->addAgent(glm::value_ptr(onMesh), &params);
    // A full crowd answers -1 and cannot grow in place, so one of double size replaces it. Crowd
    // indices of other agents may change, and pointers to crowd agents become invalid.
    if (index < 0) {
        RebuildCrowd(crowdCapacity_ * 2);
        index = crowd_ ? crowd_->addAgent(glm::value_ptr(onMesh), &params) : -1;
    }
    if (index < 0) {
        Log::Error("Navigation", Str("the crowd could not take the agent on '", agent.name(), "'"));
        return false;
    }
    record.crowdIndex = index;
    agent.nextPosition_ = onMesh;
    agent.isOffMeshReported_ = false;
    return true;
}

void NavigationSystem::Unplace(AgentRecord& record) {
    if (crowd_ && record.crowdIndex >= 0) crowd_->removeAgent(record.crowdIndex);
    record.crowdIndex = -1;
}

void NavigationSystem::Relocate(AgentRecord& record, NavMeshAgent& agent, const glm::vec3& objectPosition) {
    const bool wanted = agent.hasDestination_ && (agent.hasPath_ || agent.pathPending_ || agent.isStoppedShort_);
    Unplace(record);
    // Set even if placing fails, so an agent off the mesh is tried again only when its object
    // moves again.
    agent.knownPosition_ = objectPosition;
    if (!Place(record, agent, objectPosition)) {
        agent.hasPath_ = agent.pathPending_ = false;
        agent.velocity_ = glm::vec3(0.f);
        return;
    }
    if (wanted) Request(record, agent);
}

void NavigationSystem::Request(AgentRecord& record, NavMeshAgent& agent) {
    if (!crowd_ || record.crowdIndex < 0) return;
    crowd_->requestMoveTarget(record.crowdIndex, agent.destinationRef_, glm::value_ptr(agent.destination_));
    // An agent still on its path plans again quietly; one without a path waits for the new one.
    if (!agent.hasPath_) agent.pathPending_ = true;
    agent.isStoppedShort_ = false;
}

bool NavigationSystem::SetDestination(NavMeshAgent& agent, const glm::vec3& point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
        return Refuse("SetDestination", point);
    }
    AgentRecord* record = RecordOf(agent);
    if (!record) {
        Log::Error("Navigation", Str("SetDestination: the agent on '", agent.name(), "' is disabled; enable it first"));
        return false;
    }
    EnsureMesh();
    // Looked up after EnsureMesh, which may bake and so make the crowd. The record stays valid, as
    // a bake adds nothing to agents_.
    const dtCrowdAgent* crowdAgent = CrowdAgentOf(*record);
    if (!crowdAgent || crowdAgent->state != DT_CROWDAGENT_STATE_WALKING) {
        if (!agent.isOffMeshReported_ && mesh_) {
            Log::Warning("Navigation", Str("SetDestination: the agent on '", agent.name(),
                                           "' is not on the navigation mesh; Warp it onto the mesh first"));
            agent.isOffMeshReported_ = true;
        }
        return false;
    }
    dtPolyRef ref = 0;
    glm::vec3 target;
    if (!Snap(point, kSnapExtents, ref, target)) return false;
    // Code that follows something may ask each frame. A goal on the same polygon within 1 cm of
    // the last (1e-4 is the square) leaves the running request alone; an agent that stopped short
    // passes this test and plans again.
    const glm::vec3 change = target - agent.destination_;
    if (agent.hasDestination_ && (agent.hasPath_ || agent.pathPending_) && ref == agent.destinationRef_ &&
        glm::dot(change, change) < 1e-4f)
        return true;   // that request stands already
    agent.destination_ = target;
    agent.destinationRef_ = ref;
    agent.hasDestination_ = true;
    crowd_->requestMoveTarget(record->crowdIndex, ref, glm::value_ptr(target));
    // Unlike Request, this marks the path as pending even while an old one is still walked,
    // because the goal is a new one.
    agent.pathPending_ = true;
    agent.isStoppedShort_ = false;
    return true;
}

void NavigationSystem::ResetPath(NavMeshAgent& agent) {
    AgentRecord* record = RecordOf(agent);
    if (dtCrowdAgent* crowdAgent = record ? CrowdAgentOf(*record) : nullptr) {
        crowd_->resetMoveTarget(record->crowdIndex);
        dtVset(crowdAgent->dvel, 0, 0, 0);   // the crowd keeps steering by the last wish otherwise
    }
    const glm::vec3 velocity = agent.velocity_;
    agent.ClearPathState();
    agent.velocity_ = velocity;   // it brakes from there
}

bool NavigationSystem::Warp(NavMeshAgent& agent, const glm::vec3& point) {
    EnsureMesh();
    dtPolyRef ref = 0;
    glm::vec3 onMesh;
    // Nothing changes until a mesh point is found, so a failed Warp leaves the agent where it was.
    if (!Snap(point, kPlaceExtents, ref, onMesh)) return false;
    const glm::vec3 at = onMesh + glm::vec3(0.f, agent.baseOffset, 0.f);
    AgentRecord* record = RecordOf(agent);
    if (!record) {
        // An agent without a record has no place in the crowd to update; AddAgent reads the
        // object's position when it is enabled.
        agent.transform()->SetPosition(at);
        return true;
    }
    Unplace(*record);
    agent.ClearPathState();
    if (agent.updatePosition) agent.transform()->SetPosition(at);
    // Must match the new position, or PrepareAgents would see a move from outside and relocate the
    // agent once more.
    agent.knownPosition_ = agent.updatePosition ? at : agent.knownPosition_;
    return Place(*record, agent, at);
}

void NavigationSystem::SetVelocity(NavMeshAgent& agent, const glm::vec3& velocity) {
    AgentRecord* record = RecordOf(agent);
    dtCrowdAgent* crowdAgent = record ? CrowdAgentOf(*record) : nullptr;
    if (!crowdAgent) return;
    // A push and not a lasting setting: the next crowd step starts from this velocity and steers
    // on within the acceleration limit. agent.velocity_ follows in CollectAgents.
    dtVcopy(crowdAgent->vel, glm::value_ptr(velocity));
    dtVcopy(crowdAgent->nvel, glm::value_ptr(velocity));
}

float NavigationSystem::RemainingDistance(const NavMeshAgent& agent) const {
    const AgentRecord* record = RecordOf(agent);
    const dtCrowdAgent* crowdAgent = record ? CrowdAgentOf(*record) : nullptr;
    if (!agent.hasPath_ || !crowdAgent) return agent.remainingDistance_;
    const bool endInSight = crowdAgent->ncorners == 0 ||
                            (crowdAgent->cornerFlags[crowdAgent->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (endInSight) return CornerDistance(*crowdAgent);
    // The end lies beyond the corners the crowd looks ahead to: measure the whole corridor.
    std::vector<float> corners(kMaxStraightPath * 3);
    int count = 0;
    const dtPathCorridor& corridor = crowdAgent->corridor;
    // Lays corners over the corridor's polygons from where the agent stands. On a partial path the
    // corridor's target is where it ends, so the length is measured to there and not to the
    // destination.
    if (dtStatusFailed(query_->findStraightPath(crowdAgent->npos, corridor.getTarget(), corridor.getPath(),
                                                corridor.getPathCount(), corners.data(), nullptr, nullptr, &count,
                                                kMaxStraightPath)))
        return std::numeric_limits<float>::infinity();
    float length = 0.f;
    const float* previous = crowdAgent->npos;
    for (int i = 0; i < count; ++i) {
        length += Distance2D(previous, &corners[i * 3]);
        previous = &corners[i * 3];
    }
    return length;
}

bool NavigationSystem::IsOnMesh(const NavMeshAgent& agent) const {
    const AgentRecord* record = RecordOf(agent);
    const dtCrowdAgent* crowdAgent = record ? CrowdAgentOf(*record) : nullptr;
    return crowdAgent && crowdAgent->state == DT_CROWDAGENT_STATE_WALKING;
}

// Length along the corners in sight: (3, 0) and (3, 4) seen from (0, 0) give 3 + 4 = 7. It is the
// whole way left only if the last corner is the path's end, which the callers check first.
float NavigationSystem::CornerDistance(const dtCrowdAgent& crowdAgent) {
    if (crowdAgent.ncorners == 0) return Distance2D(crowdAgent.npos, crowdAgent.corridor.getTarget());
    float length = 0.f;
    const float* previous = crowdAgent.npos;
    for (int i = 0; i < crowdAgent.ncorners; ++i) {
        length += Distance2D(previous, &crowdAgent.cornerVerts[i * 3]);
        previous = &crowdAgent.cornerVerts[i * 3];
    }
    return length;
}

// Tells a goal out of reach from a corridor that was merely cut short. The crowd's corridor holds
// fewer polygons than the main query's buffer, so a full search is made from the agent's position
// and must end on the target's polygon. It overwrites pathBuffer_.
bool NavigationSystem::ReachesFurther(const dtCrowdAgent& crowdAgent) {
    int count = 0;
    const dtStatus status =
        query_->findPath(crowdAgent.corridor.getFirstPoly(), crowdAgent.targetRef, crowdAgent.npos,
                         crowdAgent.targetPos, &crowdFilter_, pathBuffer_.data(), &count, kMaxPathPolygons);
    return dtStatusSucceed(status) && !dtStatusDetail(status, DT_PARTIAL_RESULT) && count > 0 &&
           pathBuffer_[count - 1] == crowdAgent.targetRef;
}

// ---------------------------------------------------------------------------------------------
// crowd

dtCrowdAgentParams NavigationSystem::ParamsOf(const NavMeshAgent& agent) const {
    dtCrowdAgentParams params;
    std::memset(&params, 0, sizeof(params));
    params.radius = std::max(agent.radius, 0.01f);
    params.height = std::max(agent.height, 0.01f);
    params.maxAcceleration = std::max(agent.acceleration, 0.f);
    params.maxSpeed = agent.isStopped ? 0.f : std::max(agent.speed, 0.f);
    params.collisionQueryRange = params.radius * 12.f;
    params.pathOptimizationRange = params.radius * 30.f;
    params.separationWeight = 2.f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Both zeros name the slots that RebuildCrowd fills with its avoidance settings and
    // crowdFilter_.
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    return params;
}

void NavigationSystem::RebuildCrowd(int capacity) {
    struct Standing {
        std::size_t slot;
        float position[3];
        float velocity[3];
    };
    // Copied out first, because the old crowd and the memory these values lie in go when the new
    // one takes its place.
    std::vector<Standing> standing;
    for (std::size_t slot = 0; slot < agents_.size(); ++slot) {
        const AgentRecord& record = agents_[slot];
        if (const dtCrowdAgent* crowdAgent = record.used ? CrowdAgentOf(record) : nullptr) {
            Standing s{slot, {}, {}};
            dtVcopy(s.position, crowdAgent->npos);
            dtVcopy(s.velocity, crowdAgent->vel);
            standing.push_back(s);
        }
    }
    // InstallMesh lets go of the crowd before it calls this, so an existing one means that Place
    // ran out of room.
    const bool isGrowing = crowd_ != nullptr;
    for (AgentRecord& record : agents_) record.crowdIndex = -1;
    crowd_.reset(dtAllocCrowd());
    crowdCapacity_ = 0;
    if (!crowd_ || !crowd_->init(capacity, kCrowdMaxAgentRadius, mesh_.get())) {
        Log::Error("Navigation", Str("could not make a crowd of ", capacity, " agents"));
        // Without a crowd the agents stand still: AfterUpdate and Place both return early until a
        // bake makes a new one.
        crowd_.reset();
        return;
    }
    crowdCapacity_ = capacity;
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
    *crowd_->getEditableFilter(0) = crowdFilter_;

    for (const Standing& s : standing) {
        AgentRecord& record = agents_[s.slot];
        NavMeshAgent* agent = record.owner.Get();
        if (!agent) continue;
        const dtCrowdAgentParams params = ParamsOf(*agent);
        record.crowdIndex = crowd_->addAgent(s.position, &params);
        if (dtCrowdAgent* crowdAgent = CrowdAgentOf(record)) {
            dtVcopy(crowdAgent->vel, s.velocity);
            // A new crowd agent has no target, which UpdatePathState would take for a lost path,
            // so the running request is made again. Agents that had stopped get none and stay put.
            if (agent->hasDestination_ && (agent->hasPath_ || agent->pathPending_)) {
                crowd_->requestMoveTarget(record.crowdIndex, agent->destinationRef_,
                                          glm::value_ptr(agent->destination_));
            }
        }
    }
    if (isGrowing) Log::Info("Navigation", Str("the crowd grew to ", capacity, " agents"));
}

void NavigationSystem::ReplanAll() {
    // Covers agents waiting short of a closed door as well as those under way, whose path may now
    // be blocked or have a shorter way open.
    for (AgentRecord& record : agents_) {
        NavMeshAgent* agent = record.used && record.crowdIndex >= 0 ? record.owner.Get() : nullptr;
        if (agent && agent->hasDestination_ && (agent->hasPath_ || agent->pathPending_ || agent->isStoppedShort_))
            Request(record, *agent);
    }
}

// ---------------------------------------------------------------------------------------------
// obstacles

void NavigationSystem::ObstacleChanged(NavMeshObstacle& obstacle, bool blocking) {
    if (!mesh_) return;   // the bake reads its state when it comes
    const auto it = std::find_if(obstacles_.begin(), obstacles_.end(),
                                 [&](const ObstacleRecord& r) { return r.owner == &obstacle; });
    if (it == obstacles_.end()) {
        if (!obstacle.isUnbakedReported_) {
            Log::Warning("Navigation", Str("the obstacle on '", obstacle.name(),
                                           "' was not there when the mesh was baked and blocks nothing; bake again"));
            obstacle.isUnbakedReported_ = true;
        }
        return;
    }
    // The flags come first, so that the new plans are made with the door in its new state.
    SetDoorFlags(*it, blocking);
    ReplanAll();
}

}  // namespace eng
