// The navigation mesh: baking, nearest-point sampling, the triangulation, paths, and door
// obstacles that close and open the way.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/GeometryBuilder.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshObstacle.h"

namespace eng::test {
namespace {

// Taken from the default bake settings, which is what the tests bake with, so the expected edges
// follow if that default changes.
constexpr float kRadius = NavBakeSettings{}.agentRadius;
// The mesh floats up to a cell height above the ground, plus the detail mesh's own error.
constexpr float kHeightTolerance = 0.25f;

// Looks at lines logged from the given index on, which a test takes with Log::NextIndex before the
// call it is checking.
bool LogHas(std::size_t since, const std::string& part) {
    for (const std::string& line : Log::LinesSince(since)) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// Length of a path on the ground plane.
float PathLength(const NavMeshPath& path) {
    float length = 0.f;
    // Starts at the second corner, so a path with no corners or a single one has length 0.
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        const glm::vec3 d = path.corners[i] - path.corners[i - 1];
        length += std::sqrt(d.x * d.x + d.z * d.z);
    }
    return length;
}

// Whether a path's segments cross the rectangle [minX, maxX] x [minZ, maxZ] on the ground plane.
bool PathCrosses(const NavMeshPath& path, float minX, float maxX, float minZ, float maxZ) {
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        // Tests 51 points on each segment, ends included, so a 10 m segment is looked at every 0.2
        // m. The comparisons are strict: a path that runs along the rectangle's edge does not
        // cross it.
        for (int s = 0; s <= 50; ++s) {
            const glm::vec3 p = path.corners[i - 1] + (path.corners[i] - path.corners[i - 1]) * (s / 50.f);
            if (p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ) return true;
        }
    }
    return false;
}

// Base of the mesh tests. They add shapes through the builder, which writes them into the
// geometry, and then bake that geometry. The geometry is declared before the builder because
// members are made in that order and the builder is given a reference to it.
class NavMeshTest : public ::testing::Test {
protected:
    World world;
    StaticGeometry geometry;
    GeometryBuilder build{geometry};
};

// ---- baking

TEST_F(NavMeshTest, BakeReportsItsTimeAndGivesAMesh) {
    build.Floor({0, 0, 0}, 20, 20);
    const std::size_t since = Log::NextIndex();
    ASSERT_TRUE(NavMesh::Bake(geometry));
    EXPECT_TRUE(NavMesh::isBaked());
    EXPECT_TRUE(LogHas(since, "Navigation: baked")) << "the bake logs a line";
    EXPECT_TRUE(LogHas(since, " ms")) << "the bake line gives its time";
}

TEST_F(NavMeshTest, BakeOfNothingWalkableFailsAndDropsTheOldMesh) {
    build.Floor({0, 0, 0}, 20, 20);
    ASSERT_TRUE(NavMesh::Bake(geometry));
    StaticGeometry steepOnly;
    GeometryBuilder(steepOnly).Box({0, 0, 0}, {0.2f, 10, 0.2f});   // a pole: no room to stand anywhere
    EXPECT_FALSE(NavMesh::Bake(steepOnly));
    // A failed bake does not leave the earlier mesh in use: queries find nothing until a later
    // bake succeeds.
    EXPECT_FALSE(NavMesh::isBaked());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 5.f, hit));
    // Empty geometry is refused in the same way and must not crash the bake.
    EXPECT_FALSE(NavMesh::Bake(StaticGeometry{}));
}

TEST_F(NavMeshTest, GeometryWoundInsideOutIsTurnedOverAndBakes) {
    build.Floor({0, 0, 0}, 20, 20);
    for (std::size_t t = 0; t < geometry.indices.size(); t += 3) {
        // Swapping two corners turns a triangle over: 0, 1, 2 becomes 0, 2, 1 and faces down, so
        // the floor would not count as ground unless the bake turns it back.
        std::swap(geometry.indices[t + 1], geometry.indices[t + 2]);
    }
    const std::size_t since = Log::NextIndex();
    ASSERT_TRUE(NavMesh::Bake(geometry));
    EXPECT_TRUE(LogHas(since, "face inwards"));
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0.5f, 0}, 1.f, hit));
}

// ---- sampling

struct SampleCase {
    // Name of the test instance as well, so it has to be unique and made of characters that
    // GoogleTest allows in a test name.
    const char* name;
    glm::vec3 point;
    float maxDistance;
    bool expectHit;
};

// GoogleTest finds this by its argument types and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class NavMeshSampleTest : public NavMeshTest, public ::testing::WithParamInterface<SampleCase> {};

// A 20 m floor with a closed 4 m box (4 m tall) in its middle.
TEST_P(NavMeshSampleTest, FindsTheNearestGroundWithinTheDistanceOrNothing) {
    build.Floor({0, 0, 0}, 20, 20).Box({0, 2, 0}, {4, 4, 4});
    ASSERT_TRUE(NavMesh::Bake(geometry));
    const SampleCase& c = GetParam();

    NavMeshHit hit;
    const bool found = NavMesh::SamplePosition(c.point, c.maxDistance, hit);
    ASSERT_EQ(found, c.expectHit);
    EXPECT_EQ(hit.hit, c.expectHit);
    // With nothing found there is no position to check, so the rest is for hits.
    if (!found) return;
    EXPECT_LE(hit.distance, c.maxDistance);
    // The distance is the full one in space, height included; the allowance grows with it, since a
    // float keeps fewer decimals far from zero.
    EXPECT_NEAR(hit.distance, glm::length(hit.position - c.point), 1e-3f * std::max(1.f, hit.distance));
    // On the floor, not on or in the box, and at least an agent radius from every edge.
    EXPECT_NEAR(hit.position.y, 0.f, kHeightTolerance);
    // On a square the larger of the two coordinates tells how near the edge is: the floor ends at
    // 10 and the mesh one radius before it, with 0.05 m allowed.
    EXPECT_LE(std::max(std::abs(hit.position.x), std::abs(hit.position.z)), 10.f - kRadius + 0.05f);
    // The same from the inside: the box reaches out to 2 and the ground starts one radius beyond
    // it.
    EXPECT_GE(std::max(std::abs(hit.position.x), std::abs(hit.position.z)), 2.f + kRadius - 0.05f);
}

// The cases come in pairs that differ in height or reach. From x = 12 the floor's edge is 2 m away
// and the mesh one radius further, so a reach of 3 finds it and 1 does not. The middle of the box
// is at least 2 m from open ground, so 1.5 finds nothing. The last one has a reach far larger than
// the mesh and must still answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshSampleTest,
    ::testing::Values(SampleCase{"JustAboveTheFloor", {6, 0.5f, 3}, 1.f, true},
                      SampleCase{"TooHighAboveTheFloor", {6, 3.f, 3}, 1.f, false},
                      SampleCase{"PastTheEdgeInReach", {12, 0, 0}, 3.f, true},
                      SampleCase{"PastTheEdgeOutOfReach", {12, 0, 0}, 1.f, false},
                      SampleCase{"InsideTheBoxNothingNear", {0, 1, 0}, 1.5f, false},
                      SampleCase{"InsideTheBoxGroundOutside", {1, 0.2f, 0}, 3.f, true},
                      SampleCase{"FarAwayWithAHugeReach", {900.f, 0, 0}, 1e7f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshTest, SamplingWithoutAMeshFindsNothing) {
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 100.f, hit));
    // The result is marked as a miss too, so a caller may look at either the return value or the
    // field.
    EXPECT_FALSE(hit.hit);
}

// Positions Detour must never be handed: not finite, or so far off the mesh that its float
// arithmetic overflows. Every query refuses them and finds nothing, with one log line.
TEST_F(NavMeshTest, QueriesRefusePositionsNotFiniteOrFarOutsideTheMesh) {
    build.Floor({0, 0, 0}, 20, 20);
    ASSERT_TRUE(NavMesh::Bake(geometry));
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        glm::vec3 point;
    } cases[] = {
        {"NaN", {nan, 0, 0}},
        {"infinite", {0, 0, inf}},
        {"minus infinite height", {1, -inf, 1}},
        {"1e30 sideways", {1e30f, 0, 0}},
        {"1e30 up", {0, 1e30f, 0}},
        {"past the margin", {0, 0, -1e4f}},
    };
    const std::size_t since = Log::NextIndex();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        // The reach is infinite, so a miss here can come from the position alone and not from the
        // distance.
        EXPECT_FALSE(NavMesh::SamplePosition(c.point, inf, hit));
        EXPECT_FALSE(hit.hit);
        NavMeshPath path;
        // The bad point is tried as the end and then as the start, as both are handed to the
        // query; the path must come out invalid and empty.
        EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, c.point, path));
        EXPECT_FALSE(NavMesh::CalculatePath(c.point, {0, 0, 0}, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
        EXPECT_TRUE(path.corners.empty());
    }
    EXPECT_TRUE(LogHas(since, "refused the position"));

    // Within the margin the mesh is still found, and the good queries still answer.
    NavMeshHit hit;
    // 300 m out is far past the 20 m floor and still accepted, while 10,000 m in the table above
    // is not, so the margin lies between them.
    EXPECT_TRUE(NavMesh::SamplePosition({300, 0, 0}, inf, hit));
    // On the side facing the point (the nearest polygon, not always its very edge).
    EXPECT_GT(hit.position.x, 8.f);
    EXPECT_LE(hit.position.x, 10.f - kRadius + 0.05f);
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {5, 0, 5}, path));
    glm::vec3 random;
    ASSERT_TRUE(NavMesh::FindRandomPoint(random));
    EXPECT_LE(std::abs(random.x), 10.f);
}

// ---- the triangulation

TEST_F(NavMeshTest, TriangulationCoversTheFloorAndNothingElse) {
    build.Floor({0, 0, 0}, 20, 20).Box({5, 1, 5}, {2, 2, 2});
    ASSERT_TRUE(NavMesh::Bake(geometry));
    const NavMeshTriangulation tri = NavMesh::CalculateTriangulation();
    ASSERT_FALSE(tri.indices.empty());
    ASSERT_EQ(tri.indices.size() % 3, 0u);
    // One area for each triangle, where a triangle is three indices.
    EXPECT_EQ(tri.areas.size(), tri.indices.size() / 3);

    float area = 0.f;
    for (std::size_t t = 0; t < tri.indices.size(); t += 3) {
        // Uses at() so that an index past the vertices throws and fails the test instead of
        // reading other memory.
        const glm::vec3 a = tri.vertices.at(static_cast<std::size_t>(tri.indices[t]));
        const glm::vec3 b = tri.vertices.at(static_cast<std::size_t>(tri.indices[t + 1]));
        const glm::vec3 c = tri.vertices.at(static_cast<std::size_t>(tri.indices[t + 2]));
        for (const glm::vec3& v : {a, b, c}) {
            EXPECT_NEAR(v.y, 0.f, kHeightTolerance);
            EXPECT_LE(std::max(std::abs(v.x), std::abs(v.z)), 10.f - kRadius + 0.05f);
        }
        // No triangle lies under the box.
        const glm::vec3 centroid = (a + b + c) / 3.f;
        // The box is 2 m wide around (5, 5), so it covers 4 to 6 on both axes.
        EXPECT_FALSE(centroid.x > 4.f && centroid.x < 6.f && centroid.z > 4.f && centroid.z < 6.f);
        // Half the length of the cross product of two sides is the triangle's area; the sum is
        // compared with the floor's below.
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
    }
    // At most the floor less a radius wide rim and the box's footprint with its own rim; the
    // voxels take a little more.
    const float most = (20.f - 2 * kRadius) * (20.f - 2 * kRadius) - (2.f + 2 * kRadius) * (2.f + 2 * kRadius);
    // The upper limit catches ground where there should be none, and overlapping triangles; the
    // lower one catches holes, with 12 % left for the rounding to voxels.
    EXPECT_LT(area, most);
    EXPECT_GT(area, most * 0.88f);
}

TEST_F(NavMeshTest, RandomPointsLieOnTheTerrain) {
    // Gentle enough to walk on everywhere: the slope is at most 1.5 * 0.15 = 0.225, or about 13
    // degrees.
    const auto hills = [](float x, float z) { return 1.5f * std::sin(x * 0.15f) * std::cos(z * 0.1f); };
    build.HeightGrid({-30, 0, -30}, 60, 60, 1.f, hills);
    ASSERT_TRUE(NavMesh::Bake(geometry));
    // A fixed seed makes the engine's random draws the same on each run, so a failure can be
    // repeated.
    Random::Seed(7);
    for (int i = 0; i < 200; ++i) {
        glm::vec3 p;
        ASSERT_TRUE(NavMesh::FindRandomPoint(p));
        // Allows a little more than on flat floor, because the terrain is built from flat pieces 1
        // m apart while hills() is the smooth curve.
        EXPECT_NEAR(p.y, hills(p.x, p.z), kHeightTolerance + 0.1f) << "at " << p.x << ", " << p.z;
        EXPECT_LE(std::max(std::abs(p.x), std::abs(p.z)), 30.f);
    }
}

// ---- paths

TEST_F(NavMeshTest, PathGoesAroundAnObstacle) {
    build.Floor({0, 0, 0}, 20, 20).Box({0, 1.5f, 0}, {4, 3, 8});
    ASSERT_TRUE(NavMesh::Bake(geometry));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // Start, end and at least one bend between them.
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the box";
    EXPECT_NEAR(path.corners.front().x, -6.f, 0.01f);
    EXPECT_NEAR(path.corners.back().x, 6.f, 0.01f);
    // The box's own footprint, without the agent radius: 4 m along x and 8 m along z around the
    // origin.
    EXPECT_FALSE(PathCrosses(path, -2.f, 2.f, -4.f, 4.f));
    // The straight line is 12 m. Round the bare box it is about 15.3 m, two slanted parts of 5.66
    // and 4 m along the side, so one extra metre is an easy limit.
    EXPECT_GT(PathLength(path), 12.f + 1.f);
}

TEST_F(NavMeshTest, PathToGroundOutOfReachComesBackPartial) {
    build.Floor({-6, 0, 0}, 8, 8).Floor({6, 0, 0}, 8, 8);   // two islands 4 m apart
    ASSERT_TRUE(NavMesh::Bake(geometry));
    NavMeshPath path;
    // A partial path still returns true, so callers must look at the status to learn whether the
    // end can be reached.
    ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    // The near island ends at x = -2 and its mesh one radius earlier; the path must get to within
    // half a metre of that.
    EXPECT_LT(path.corners.back().x, -2.f - kRadius + 0.05f) << "ends at the near island's edge";
    EXPECT_GT(path.corners.back().x, -2.f - kRadius - 0.5f) << "ends at the near island's edge";

    // The same path object is passed again, which shows that a failed call overwrites the earlier
    // Partial status.
    EXPECT_FALSE(NavMesh::CalculatePath({-8, 0, 0}, {40, 0, 0}, path)) << "an end off the mesh";
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
}

// ---- doors

// A wall across the floor at x = 0 with a 2 m gap at z in [-1, 1]; the gap holds a door panel
// and its obstacle.
class NavDoorTest : public NavMeshTest {
protected:
    void SetUp() override {
        // The floor spans -10 to 10 and the walls take z from -10 to -1 and from 1 to 10. The
        // panel fills the gap between them and is part of the baked geometry, yet the tests expect
        // a way through once the obstacle is off, so the bake must not treat it as a wall.
        build.Floor({0, 0, 0}, 20, 20)
            .Box({0, 1.5f, -5.5f}, {0.5f, 3, 9})
            .Box({0, 1.5f, 5.5f}, {0.5f, 3, 9})
            .Box({0, 1.5f, 0}, {0.3f, 3, 2});   // the panel itself, as a static collider would give it
        GameObject* panel = GameObject::Create("DoorPanel");
        panel->transform()->SetPosition({0, 1.5f, 0});
        door = panel->AddComponent<NavMeshObstacle>();
        // Thicker than both the wall and the panel, 1.2 m against 0.5 and 0.3, and as wide as the
        // gap. It has to be set before the bake, which reads the obstacle.
        door->size = {1.2f, 3, 2};
        ASSERT_TRUE(NavMesh::Bake(geometry));
    }

    // Asks for a path from one side to the other and keeps it in lastPath, so a test can check the
    // route after the status. A closed door gives a partial path, which still counts as found.
    NavMeshPathStatus StatusAcross() {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
        lastPath = path;
        return path.status;
    }

    NavMeshObstacle* door = nullptr;
    NavMeshPath lastPath;
};

TEST_F(NavDoorTest, EnabledObstacleClosesTheGapAndDisablingReopensIt) {
    EXPECT_EQ(StatusAcross(), NavMeshPathStatus::Partial) << "baked closed";
    EXPECT_LT(lastPath.corners.back().x, 0.f) << "stops on the near side";

    door->SetEnabled(false);
    EXPECT_EQ(StatusAcross(), NavMeshPathStatus::Complete);
    // From x = -5 to 5 is 10 m, so a length close to that leaves no room for a detour.
    EXPECT_NEAR(PathLength(lastPath), 10.f, 0.5f) << "straight through the gap";

    door->SetEnabled(true);
    // The mesh is not baked again in this test: closing and opening works on the one from SetUp.
    EXPECT_EQ(StatusAcross(), NavMeshPathStatus::Partial);

    door->gameObject()->SetActive(false);
    EXPECT_EQ(StatusAcross(), NavMeshPathStatus::Complete) << "deactivating the panel opens it too";
}

TEST_F(NavDoorTest, ClosedDoorIsNoGroundForSamplingOrTheTriangulation) {
    NavMeshHit hit;
    // The reach is as short as the point's height above the floor, so ground beside the door
    // cannot answer for it.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.2f, 0}, 0.2f, hit));
    const std::size_t closedCount = NavMesh::CalculateTriangulation().indices.size();

    door->SetEnabled(false);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0.2f, 0}, 0.2f, hit));
    EXPECT_EQ(hit.area, NavArea::Door);
    // Same point and reach as the hit above, but with a mask for walkable ground alone, which
    // leaves the door's area out.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.2f, 0}, 0.2f, hit, NavMesh::AreaMask(NavArea::Walkable)))
        << "the door's floor is its own area";
    const NavMeshTriangulation open = NavMesh::CalculateTriangulation();
    // Opening the door adds its ground to the triangles, marked with the door's area; while it is
    // closed they are left out.
    EXPECT_GT(open.indices.size(), closedCount);
    EXPECT_NE(std::find(open.areas.begin(), open.areas.end(), NavArea::Door), open.areas.end());
}

TEST_F(NavDoorTest, ObstacleAddedAfterTheBakeBlocksNothingAndSaysSo) {
    // Opens the real door first, so a way that is still blocked could be blamed on the late
    // obstacle.
    door->SetEnabled(false);
    GameObject* late = GameObject::Create("LateDoor");
    const std::size_t since = Log::NextIndex();
    // Covers the whole floor, so if it did block anything, the path below could not be complete.
    late->AddComponent<NavMeshObstacle>()->size = {20, 3, 20};
    EXPECT_TRUE(LogHas(since, "bake again"));
    EXPECT_EQ(StatusAcross(), NavMeshPathStatus::Complete);
}

}  // namespace
}  // namespace eng::test
