// Navigation agents: walking to a destination and stopping short of it, path state, warping,
// game time, crowds, doors, and agents that go away while the crowd holds them.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/GeometryBuilder.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationSystem.h"

namespace eng::test {
namespace {

// Leaves out height, because the mesh surface may lie a little above the floor that the test
// points are given on.
float GroundDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Base of the agent tests. The usual course is to bake a mesh, spawn agents, give destinations and
// step frames of 1/60 s until something can be checked. GoogleTest builds a new fixture for each
// test, so no agents or mesh users carry over in the World member.
class NavAgentTest : public ::testing::Test {
protected:
    // A 30 m floor, unless a test builds its own before the first agent.
    void BakeFloor() {
        StaticGeometry geometry;
        GeometryBuilder(geometry).Floor({0, 0, 0}, 30, 30);
        ASSERT_TRUE(NavMesh::Bake(geometry));
    }

    NavMeshAgent* Spawn(const glm::vec3& at, const char* name = "Walker") {
        GameObject* go = GameObject::Create(name);
        // The position is set before the component is added, because the agent looks for the mesh
        // as soon as it is enabled: tests ask isOnNavMesh straight after this call, with no frame
        // between.
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.0 / 60.0);
    }
    // Steps frames until the agent has neither a path nor a pending one, at most `seconds`.
    bool WalkUntilStopped(NavMeshAgent* agent, float seconds) {
        // 15 seconds are at most 900 frames. The tick comes before the check, so an agent that has
        // already stopped gets a frame to take up a new route, as after a door opens. False means
        // that time ran out.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world.Tick(1.0 / 60.0);
            if (!agent->hasPath() && !agent->pathPending()) return true;
        }
        return false;
    }

    NavigationSystem& navigation() { return NavigationSystem::Of(world); }

    World world;
};

// ---- arriving

class NavAgentStopTest : public NavAgentTest, public ::testing::WithParamInterface<float> {};

TEST_P(NavAgentStopTest, ReachesTheDestinationAndStopsAtTheStoppingDistance) {
    BakeFloor();
    const float stoppingDistance = GetParam();
    NavMeshAgent* agent = Spawn({-10, 0, 0});
    agent->stoppingDistance = stoppingDistance;
    Frames(1);
    const glm::vec3 destination(10, 0, 0);

    // Accepting a destination does not find the path yet: it is pending until the next frame,
    // which both finds it and starts the agent moving.
    ASSERT_TRUE(agent->SetDestination(destination));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    Frames(1);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->velocity().x, 0.f);

    ASSERT_TRUE(WalkUntilStopped(agent, 15.f));
    const glm::vec3 stop = agent->transform()->position();
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.f));
    // A stopping distance of 0 cannot be met exactly, so 0.05 m counts as arrived; 1.5 and 4 are
    // used as they are.
    EXPECT_LE(agent->remainingDistance(), std::max(stoppingDistance, 0.05f));
    EXPECT_LE(GroundDistance(stop, destination), std::max(stoppingDistance, 0.05f) + 0.01f);
    // For 4 m the agent must halt between 3.7 and 4.01 m away. For 0 the lower limit is negative
    // and asks nothing.
    EXPECT_GE(GroundDistance(stop, destination), stoppingDistance - 0.3f) << "it stops at the distance, not before";
    EXPECT_GT(agent->transform()->forward().x, 0.95f) << "it faces the way it walked";

    Frames(60);
    // Compared exactly: a stopped agent must not drift at all, not even by a rounding error.
    EXPECT_EQ(agent->transform()->position(), stop) << "and stays stopped";
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, NavAgentStopTest, ::testing::Values(0.f, 1.5f, 4.f));

TEST_F(NavAgentTest, WalksAroundAnObstacleNeverThroughIt) {
    StaticGeometry geometry;
    // The box is 4 by 10 m around the origin, so it covers x from -2 to 2 and z from -5 to 5, the
    // limits checked on each frame below. It lies squarely across the straight way.
    GeometryBuilder(geometry).Floor({0, 0, 0}, 30, 30).Box({0, 1.5f, 0}, {4, 3, 10});
    ASSERT_TRUE(NavMesh::Bake(geometry));
    NavMeshAgent* agent = Spawn({-8, 0, 0});
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    // Gives up after 1200 frames, or 20 seconds; a pending path keeps the loop going, since there
    // is none yet on the first pass.
    for (int i = 0; i < 60 * 20 && (agent->hasPath() || agent->pathPending()); ++i) {
        Frames(1);
        const glm::vec3 p = agent->transform()->position();
        ASSERT_FALSE(std::abs(p.x) < 2.f && std::abs(p.z) < 5.f) << "inside the box at " << p.x << ", " << p.z;
    }
    EXPECT_LE(GroundDistance(agent->transform()->position(), {8, 0, 0}), 0.1f);
}

TEST_F(NavAgentTest, AgentsGoRoundEachOther) {
    BakeFloor();
    // Both walk along z = 0 towards each other's start, so they would meet head on at the middle
    // unless they step aside.
    NavMeshAgent* a = Spawn({-8, 0, 0}, "A");
    NavMeshAgent* b = Spawn({8, 0, 0}, "B");
    Frames(1);
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-8, 0, 0}));
    float closest = 100.f;
    for (int i = 0; i < 60 * 12; ++i) {
        Frames(1);
        closest = std::min(closest, GroundDistance(a->transform()->position(), b->transform()->position()));
    }
    // Some overlap is allowed: the centres may come as close as 80 % of the two radii together.
    EXPECT_GT(closest, (a->radius + b->radius) * 0.8f);
    EXPECT_LT(GroundDistance(a->transform()->position(), {8, 0, 0}), 0.5f);
    EXPECT_LT(GroundDistance(b->transform()->position(), {-8, 0, 0}), 0.5f);
}

// ---- commands and state

TEST_F(NavAgentTest, WarpMovesAtOnceWithoutAPathAndRefusesPointsOffTheMesh) {
    BakeFloor();
    NavMeshAgent* agent = Spawn({-10, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Frames(30);

    // The point is 0.3 m above the floor; the warp takes it down to the mesh, so height is checked
    // apart from the ground distance.
    ASSERT_TRUE(agent->Warp({5, 0.3f, 5}));
    EXPECT_LE(GroundDistance(agent->transform()->position(), {5, 0, 5}), 0.01f);
    EXPECT_NEAR(agent->transform()->position().y, 0.f, 0.25f) << "on the mesh surface";
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    Frames(30);
    EXPECT_LE(GroundDistance(agent->transform()->position(), {5, 0, 5}), 0.01f) << "no path: it stays";

    // A refused warp changes nothing: the agent keeps its place and stays on the mesh.
    EXPECT_FALSE(agent->Warp({100, 0, 100}));
    EXPECT_LE(GroundDistance(agent->transform()->position(), {5, 0, 5}), 0.01f);
    EXPECT_TRUE(agent->isOnNavMesh());
}

// A destination or a warp that is not finite, or lies far outside the mesh, is refused before
// Detour sees it: the agent keeps where it is and what it was doing.
TEST_F(NavAgentTest, DestinationsAndWarpsFarOffOrNotFiniteAreRefused) {
    BakeFloor();
    NavMeshAgent* agent = Spawn({-5, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    const float inf = std::numeric_limits<float>::infinity();
    const glm::vec3 bad[] = {{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {0, 0, -inf}, {1e30f, 0, 0},
                             {0, 1e30f, 0}, {-1e5f, 0, 3}};
    for (const glm::vec3& point : bad) {
        SCOPED_TRACE(::testing::Message() << point.x << ", " << point.y << ", " << point.z);
        // No frame runs inside this loop, so the position can be compared exactly before and after
        // the two refused calls.
        const glm::vec3 before = agent->transform()->position();
        EXPECT_FALSE(agent->SetDestination(point));
        EXPECT_FALSE(agent->Warp(point));
        EXPECT_EQ(agent->transform()->position(), before);
        EXPECT_LE(GroundDistance(agent->destination(), {5, 0, 0}), 0.1f) << "the old destination stands";
        EXPECT_TRUE(agent->isOnNavMesh());
    }
    // Put far off by other code, it is off the mesh and stands still; warped back, it walks again.
    agent->transform()->SetPosition({1e30f, 0, 0});
    // The frames give the agent the chance to notice where it is now; it must neither be pulled
    // back to the mesh nor moved on.
    Frames(5);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->transform()->position(), glm::vec3(1e30f, 0, 0));
    ASSERT_TRUE(agent->Warp({0, 0, 0}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({5, 0, 0}));
}

TEST_F(NavAgentTest, ObjectMovedByOtherCodeWalksOnFromWhereItWasPut) {
    BakeFloor();
    NavMeshAgent* agent = Spawn({-10, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Frames(10);
    agent->transform()->SetPosition({0, 0, 8});
    Frames(1);
    // The agent walks on during this one frame, so it may already be a little way from where it
    // was put.
    EXPECT_LE(GroundDistance(agent->transform()->position(), {0, 0, 8}), 0.2f) << "not pulled back";
    ASSERT_TRUE(WalkUntilStopped(agent, 15.f));
    // The same allowance as on arrival with no stopping distance: 0.05 m to count as there and
    // 0.01 m for rounding.
    EXPECT_LE(GroundDistance(agent->transform()->position(), {10, 0, 0}), 0.06f);
}

TEST_F(NavAgentTest, TimeScaleZeroFreezesAgents) {
    BakeFloor();
    NavMeshAgent* agent = Spawn({-10, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Frames(20);
    Time::SetTimeScale(0.f);
    const glm::vec3 frozen = agent->transform()->position();
    Frames(120);
    // With no game time passing, 120 frames must leave the position exactly as it was, while the
    // path is kept for later.
    EXPECT_EQ(agent->transform()->position(), frozen);
    EXPECT_TRUE(agent->hasPath());
    Time::SetTimeScale(1.f);
    Frames(20);
    EXPECT_GT(agent->transform()->position().x, frozen.x + 0.5f);
}

TEST_F(NavAgentTest, StoppedAgentKeepsItsPathAndStandsStill) {
    BakeFloor();
    NavMeshAgent* agent = Spawn({-10, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Frames(60);
    // Unlike disabling, this keeps the path, so clearing the flag is enough to walk on without a
    // new SetDestination.
    agent->isStopped = true;
    Frames(60);   // time to brake
    const glm::vec3 stopped = agent->transform()->position();
    Frames(30);
    EXPECT_LE(GroundDistance(agent->transform()->position(), stopped), 0.01f);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    ASSERT_TRUE(WalkUntilStopped(agent, 15.f));
    EXPECT_LE(GroundDistance(agent->transform()->position(), {10, 0, 0}), 0.06f);
}

TEST_F(NavAgentTest, DisabledAgentRefusesDestinationsAndDoesNotMove) {
    BakeFloor();
    NavMeshAgent* agent = Spawn({-10, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Frames(10);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->hasPath());
    // Disabling takes the agent out of the crowd at once, with no frame in between, and its path
    // goes too.
    EXPECT_EQ(navigation().crowdAgentCount(), 0);
    const glm::vec3 parked = agent->transform()->position();
    Frames(30);
    EXPECT_EQ(agent->transform()->position(), parked);

    // Marks the log, so the message looked for comes from the refused call and not from something
    // before it.
    const std::size_t since = Log::NextIndex();
    EXPECT_FALSE(agent->SetDestination({10, 0, 0}));
    const auto lines = Log::LinesSince(since);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("enable it first"), std::string::npos);

    agent->SetEnabled(true);
    // Enabling puts it back on the mesh at once, but the old path does not return: a destination
    // has to be given again.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({10, 0, 0}));
}

TEST_F(NavAgentTest, AgentAwayFromTheMeshIsNotOnIt) {
    BakeFloor();
    // Ten metres above the floor is too far to be joined to it, so destinations are refused until
    // a warp brings the agent down.
    NavMeshAgent* agent = Spawn({0, 10, 0});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->Warp({0, 0, 0}));
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavAgentTest, AgentEnabledBeforeTheBakeJoinsTheNewMesh) {
    NavMeshAgent* agent = Spawn({-3, 0, 0});
    EXPECT_FALSE(agent->isOnNavMesh());
    // The bake itself must pick up agents that are already enabled, as no frame runs before the
    // check.
    BakeFloor();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({3, 0, 0}));
}

// ---- doors

TEST_F(NavAgentTest, ClosedDoorStopsTheAgentShortAndOpeningItLetsItThrough) {
    // The floor reaches from -15 to 15 and the walls cover z from -15 to -2 and from 2 to 15,
    // which leaves a 4 m gap that the obstacle fills exactly.
    StaticGeometry geometry;
    GeometryBuilder(geometry)
        .Floor({0, 0, 0}, 30, 30)
        .Box({0, 1.5f, -8.5f}, {0.5f, 3, 13})
        .Box({0, 1.5f, 8.5f}, {0.5f, 3, 13});
    GameObject* panel = GameObject::Create("DoorPanel");
    panel->transform()->SetPosition({0, 1.5f, 0});
    NavMeshObstacle* door = panel->AddComponent<NavMeshObstacle>();
    door->size = {0.5f, 3, 4};
    // The obstacle has to be there before the bake: one that is added afterwards blocks nothing.
    ASSERT_TRUE(NavMesh::Bake(geometry));

    NavMeshAgent* agent = Spawn({-8, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    // With the door closed the path ends on the near side, and the agent stops at that end as if
    // it had arrived; pathStatus tells the two apart.
    ASSERT_TRUE(WalkUntilStopped(agent, 15.f));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Partial);
    EXPECT_LT(agent->transform()->position().x, 0.f) << "it waits on its own side";

    // No new destination is given: the agent has to remember the old one and find the rest of the
    // way itself once the door is open.
    door->SetEnabled(false);
    ASSERT_TRUE(WalkUntilStopped(agent, 15.f));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
    EXPECT_LE(GroundDistance(agent->transform()->position(), {8, 0, 0}), 0.06f);
}

// ---- agents that go away

enum class Removal { Destroy, DestroyImmediate, Disable, DeactivateObject };

// Runs the same test once for each way an agent can leave, since destroying, disabling and
// deactivating must leave the crowd in the same state.
class NavAgentRemovalTest : public NavAgentTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(NavAgentRemovalTest, AgentLeavesTheCrowdAndTheOthersWalkOn) {
    BakeFloor();
    std::vector<NavMeshAgent*> agents;
    // Three lanes at z = -4, 0 and 4, all going 20 m along x; the middle one is taken away.
    for (int i = 0; i < 3; ++i) agents.push_back(Spawn({-10, 0, -4.f + 4.f * static_cast<float>(i)}));
    Frames(1);
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination(a->transform()->position() + glm::vec3(20, 0, 0)));
    Frames(20);
    ASSERT_EQ(navigation().crowdAgentCount(), 3);

    // After this the middle agent's pointer is no longer used, because two of the four ways free
    // the object behind it.
    GameObject* leaving = agents[1]->gameObject();
    switch (GetParam()) {
    case Removal::Destroy: Destroy(leaving); break;
    case Removal::DestroyImmediate: DestroyImmediate(leaving); break;
    case Removal::Disable: agents[1]->SetEnabled(false); break;
    case Removal::DeactivateObject: leaving->SetActive(false); break;
    }
    // Destroy waits for the end of the frame, so the counts can be checked for all four ways only
    // after one has run.
    Frames(1);
    EXPECT_EQ(navigation().crowdAgentCount(), 2);
    EXPECT_EQ(navigation().agentCount(), 2);
    // New agents reuse the freed crowd slot; the old one must not come back to life through it.
    NavMeshAgent* newcomer = Spawn({0, 0, 10});
    Frames(1);
    ASSERT_TRUE(newcomer->SetDestination({0, 0, -10}));
    // The newcomer crosses the other two lanes, so a mix-up of slots would show in where the
    // agents end up.
    for (NavMeshAgent* a : {agents[0], agents[2], newcomer}) ASSERT_TRUE(WalkUntilStopped(a, 15.f));
    // Ends of the two outer lanes: the start at x = -10 plus 20 m, with z unchanged.
    EXPECT_LE(GroundDistance(agents[0]->transform()->position(), {10, 0, -4}), 0.06f);
    EXPECT_LE(GroundDistance(agents[2]->transform()->position(), {10, 0, 4}), 0.06f);
}

INSTANTIATE_TEST_SUITE_P(Ways, NavAgentRemovalTest,
                         ::testing::Values(Removal::Destroy, Removal::DestroyImmediate, Removal::Disable,
                                           Removal::DeactivateObject));

TEST_F(NavAgentTest, CrowdGrowsForManyAgents) {
    BakeFloor();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 150; ++i) {
        // Ten rows of 15, 1.5 m apart: x goes from -12 to 9 and z from -12 to 1.5, all on the 30 m
        // floor.
        const float x = -12.f + static_cast<float>(i % 15) * 1.5f, z = -12.f + static_cast<float>(i / 15) * 1.5f;
        agents.push_back(Spawn({x, 0, z}));
    }
    // Counted without a frame in between, so the agents must have joined, and the crowd grown,
    // while they were being spawned.
    EXPECT_EQ(navigation().crowdAgentCount(), 150);
    EXPECT_GE(navigation().crowdCapacity(), 150);
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination({0, 0, 12}));
    Frames(30);
    EXPECT_TRUE(std::all_of(agents.begin(), agents.end(), [](NavMeshAgent* a) { return a->hasPath(); }))
        << "every agent kept its request through the growth";
}

}  // namespace
}  // namespace eng::test
