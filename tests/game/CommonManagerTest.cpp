/*
 * Exercises the shared helpers for random numbers and enum values, for the nearest entry of a list
 * and for points on a navigation mesh. The random helpers are drawn many times from a fixed seed,
 * and the collected values are compared with the exact set or range expected. The navigation tests
 * first bake a floor or clear the mesh, because that state is global. Refused or hopeless requests
 * are judged by the fallback they return and by the number of log lines, so the capture is opened
 * before the call.
 */
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/GeometryBuilder.h"
#include "engine/navigation/NavMesh.h"
#include "game/core/GameEnums.h"
#include "game/framework/CommonManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

using tarsuvo_test::LogCapture;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Carries no data, so position is all that tells one list entry from another.
class Marker : public eng::Component {};

class CommonManagerTest : public tarsuvo_test::FrameworkWorld {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from the same seed
    // whatever ran before it, and the statistical limits below give repeatable results.
    CommonManagerTest() { eng::Random::Seed(20240611); }
    CommonManager& common = CommonManager::GetInstance();

    Marker* MarkerAt(const char* name, glm::vec3 position) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go->AddComponent<Marker>();
    }
};

// ---- random numbers

TEST_F(CommonManagerTest, GetRandomNumGivesEveryWholeNumberFromMinToMaxAndNothingElse) {
    std::set<int> seen;
    // With 41 possible values each is expected about 488 times, so a value absent from the set
    // means it cannot be drawn, not bad luck.
    for (int i = 0; i < 20000; ++i) seen.insert(common.GetRandomNum(20, 60));
    std::set<int> expected;
    for (int v = 20; v <= 60; ++v) expected.insert(v);
    EXPECT_EQ(seen, expected);
}

TEST_F(CommonManagerTest, GetRandomNumOfZeroAndOneIsAFairCoin) {
    // A fair draw expects 20000 of each with a standard deviation of sqrt(40000 * 0.25) = 100; a
    // 2/3 split would put about 26667 on one side.
    constexpr int kDraws = 40000;
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) ++counts[common.GetRandomNum(0, 1)];
    // Has to stop the test before the lookups below, since operator[] would quietly insert a
    // missing key with a count of zero.
    ASSERT_EQ(counts.size(), 2u);
    // Six standard deviations (600): a fixed seed, and far from a biased draw's 2/3 split.
    EXPECT_NEAR(counts[0], kDraws / 2, 600);
    EXPECT_NEAR(counts[1], kDraws / 2, 600);
}

TEST_F(CommonManagerTest, GetRandomFloatNumReachesUpToMaxPlusOne) {
    // Both start outside the possible range on the opposite side, so the first draw replaces them.
    float low = 100.f, high = -100.f;
    for (int i = 0; i < 20000; ++i) {
        const float v = common.GetRandomFloatNum(0.7f, 1.5f);
        ASSERT_GE(v, 0.7f);
        ASSERT_LT(v, 2.5f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // The range is 1.8 wide, so a margin of 0.05 at either end should catch about 555 of the 20000
    // draws.
    EXPECT_LT(low, 0.75f);
    EXPECT_GT(high, 2.45f);  // well past max: the upper bound is max + 1
}

TEST_F(CommonManagerTest, GetRandomEnumDrawsEveryDeclaredValueOnly) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(static_cast<int>(common.GetRandomEnum<BuffType>()));
    // Compared as plain integers, so a draw past the last declared value would show up as an extra
    // number.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(CommonManagerTest, GetUniqueRandomEnumsGivesDistinctValuesOutsideTheExclusions) {
    for (int i = 0; i < 200; ++i) {
        const auto three = common.GetUniqueRandomEnums<BuffType>(3, {});
        ASSERT_EQ(three.size(), 3u);
        EXPECT_EQ(std::set<BuffType>(three.begin(), three.end()).size(), 3u);

        // Four of the six values are excluded, so only one pair can be returned; its order is left
        // open.
        const auto rest = common.GetUniqueRandomEnums<BuffType>(
            2, {BuffType::HP, BuffType::Speed, BuffType::HPRecovery, BuffType::Ex});
        EXPECT_THAT(rest, UnorderedElementsAre(BuffType::Atk, BuffType::Defense));
    }
}

TEST_F(CommonManagerTest, GetUniqueRandomEnumsOfAllSixComesInRandomOrder) {
    // Vectors compare element by element, so the set counts different orders of the same six
    // values.
    std::set<std::vector<BuffType>> orders;
    for (int i = 0; i < 50; ++i) {
        const auto all = common.GetUniqueRandomEnums<BuffType>(6, {});
        ASSERT_THAT(all, UnorderedElementsAre(BuffType::HP, BuffType::Atk, BuffType::Speed, BuffType::Defense,
                                              BuffType::HPRecovery, BuffType::Ex));
        orders.insert(all);
    }
    // Six values have 720 orders, so 50 draws should nearly all differ; a fixed order would leave
    // just one entry.
    EXPECT_GT(orders.size(), 10u);
}

TEST_F(CommonManagerTest, GetUniqueRandomEnumsRefusesMoreValuesThanThereAre) {
    struct Case {
        int count;
        std::vector<BuffType> exclude;
        const char* message;
    };
    // The first request exceeds the six declared values; the second passes that test but asks for
    // 3 when 6 - 4 = 2 remain.
    const Case cases[] = {
        {7, {}, "请求的数量超过了枚举值的总数。"},
        {3,
         {BuffType::HP, BuffType::Atk, BuffType::Speed, BuffType::Defense},
         "only 2 are not excluded"},  // would draw for ever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Opened anew for each case, so one case's message is not counted in the next.
        LogCapture log;
        EXPECT_THAT(common.GetUniqueRandomEnums<BuffType>(c.count, c.exclude), IsEmpty());
        EXPECT_EQ(log.Count(c.message), 1);
        EXPECT_EQ(log.size(), 1u);
    }
}

// ---- nearest target

TEST_F(CommonManagerTest, GetNearTargetPicksTheNearestAndKeepsTheEarlierOnATie) {
    auto* center = eng::GameObject::Create("center");
    Marker* east = MarkerAt("east", {3, 0, 0});
    Marker* west = MarkerAt("west", {-3, 0, 0});
    Marker* far = MarkerAt("far", {0, 0, 9});
    Marker* near = MarkerAt("near", {0, 2.9f, 0});

    struct Case {
        const char* what;
        std::vector<Marker*> list;
        Marker* expected;
    };
    // In the last row the best distance goes 9, 3, 2.9 and then stays, as west at 3 is no nearer.
    // The two tie rows swap the order to show that list position alone decides.
    const Case cases[] = {
        {"empty", {}, nullptr},
        {"one", {far}, far},
        {"tie keeps the first", {east, west}, east},
        {"tie keeps the first, other order", {west, east}, west},
        {"a later, strictly nearer one wins", {far, east, near, west}, near},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(common.GetNearTarget(c.list, center), c.expected);
    }
}

TEST_F(CommonManagerTest, GetNearTargetPassesOverEntriesThatAreGone) {
    auto* center = eng::GameObject::Create("center");
    Marker* gone = MarkerAt("gone", {1, 0, 0});
    Marker* kept = MarkerAt("kept", {5, 0, 0});
    // Holds Refs instead of raw pointers, because the entries stay in the list after their objects
    // are destroyed.
    std::vector<eng::Ref<Marker>> list{gone, kept};
    // The nearer marker goes first, so a search that still counted it could not answer with kept.
    eng::DestroyImmediate(gone->gameObject());
    EXPECT_EQ(common.GetNearTarget(list, center), kept);
    eng::DestroyImmediate(kept->gameObject());
    EXPECT_EQ(common.GetNearTarget(list, center), nullptr);
}

// ---- navigation mesh

class NavigationHelpersTest : public CommonManagerTest {
protected:
    // A 20 m square floor around the origin.
    void BakeFloor() {
        eng::StaticGeometry geometry;
        eng::GeometryBuilder(geometry).Floor({0, 0, 0}, 20, 20);
        ASSERT_TRUE(eng::NavMesh::Bake(geometry));
    }
    static bool IsOnMesh(glm::vec3 p) {
        eng::NavMeshHit hit;
        // Accepts a mesh point up to 0.3 m away, so callers that add 0.3 to a distance limit allow
        // for the same slack.
        return eng::NavMesh::SamplePosition(p, 0.3f, hit);
    }
    eng::Transform* Node(glm::vec3 position) {
        auto* go = eng::GameObject::Create("node");
        go->transform()->SetPosition(position);
        return go->transform();
    }
};

TEST_F(NavigationHelpersTest, ARandomPointNearANodeLiesOnTheMeshWithinReach) {
    BakeFloor();
    eng::Transform* node = Node({2, 0, 2});
    LogCapture log;
    std::set<int> cells;
    for (int i = 0; i < 100; ++i) {
        const glm::vec3 p = common.GetRandomPointOnNavigationMesh(node, 5.f);
        EXPECT_TRUE(IsOnMesh(p));
        // The candidate is within 5 m, the mesh point within 5 m of it.
        EXPECT_LE(glm::distance(p, node->position()), 10.f + 0.3f);
        // Numbers the 1 m square holding the point: (2.4, -1.5) gives 2 * 100 - 2 = 198. Floor z
        // values span far less than 100, so two squares cannot share a number.
        cells.insert(static_cast<int>(std::floor(p.x)) * 100 + static_cast<int>(std::floor(p.z)));
    }
    EXPECT_GT(cells.size(), 20u);  // spread out, not one point
    EXPECT_EQ(log.Count("CommonManager"), 0);
}

TEST_F(NavigationHelpersTest, AFarNodeGivesUpAfterBoundedRetriesWithTheNearestMeshPoint) {
    BakeFloor();
    eng::Transform* node = Node({500, 0, 0});  // beyond 5 m + 8 widenings of 10 m
    LogCapture log;
    const glm::vec3 p = common.GetRandomPointOnNavigationMesh(node, 5.f);
    EXPECT_TRUE(IsOnMesh(p));
    // The floor's edge facing the node, which the bake keeps about an agent radius inside.
    EXPECT_GT(p.x, 8.5f);
    EXPECT_LE(p.x, 10.f);
    EXPECT_NEAR(p.z, 0.f, 0.6f);
    // One line for the whole call, not one for each retry.
    EXPECT_EQ(log.Count("CommonManager"), 1);
}

TEST_F(NavigationHelpersTest, WithoutAnyMeshTheNodesOwnPositionComesBack) {
    // The mesh is reached through static functions, so it is emptied here instead of relying on
    // what ran earlier.
    eng::NavMesh::Clear();
    eng::Transform* node = Node({4, 1, -3});
    LogCapture log;
    // Exact equality works because the position is handed back unchanged, height included.
    EXPECT_EQ(common.GetRandomPointOnNavigationMesh(node, 100.f), glm::vec3(4, 1, -3));
    EXPECT_EQ(log.Count("CommonManager"), 1);
}

TEST_F(NavigationHelpersTest, ARandomLocationLiesOnTheTriangulation) {
    BakeFloor();
    const auto triangulation = eng::NavMesh::CalculateTriangulation();
    ASSERT_GE(triangulation.indices.size(), 3u);
    // Start inverted so the first vertex sets both corners of the box.
    glm::vec3 low(1e9f), high(-1e9f);
    for (const glm::vec3& v : triangulation.vertices) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 p = common.GetRandomLocation();
        // The box alone would accept points in gaps between triangles, hence the mesh check after
        // it; 1e-4 absorbs rounding in the interpolated point.
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, low - 1e-4f)) && glm::all(glm::lessThanEqual(p, high + 1e-4f)));
        EXPECT_TRUE(IsOnMesh(p));
    }
}

TEST_F(NavigationHelpersTest, ARandomLocationWithoutAMeshIsTheOriginAndALogLine) {
    eng::NavMesh::Clear();
    LogCapture log;
    EXPECT_EQ(common.GetRandomLocation(), glm::vec3(0.f));
    EXPECT_EQ(log.Count("CommonManager"), 1);
}

}  // namespace
