// The leg creature: the body sending out legs ahead of where it goes within its limits, legs
// growing, standing and withdrawing, the Bézier curve they are drawn along, the thorned tube
// around the line, and the joystick walking the body with the follow camera widening its view.

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/core/DataManager.h"
#include "game/creature/CylinderMesh.h"
#include "game/creature/Leg.h"
#include "game/creature/Mimic.h"
#include "game/creature/Movement.h"
#include "game/player/CameraCtrl.h"
#include "game/player/PlayerCtrl.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/UiWorld.h"

namespace {

constexpr float kEps = 1e-4f;
constexpr float kBodyHeight = 0.8f;   // the body floats this high over the ground

// Compares component by component, so a failure tells which axis is off. The checks are not fatal
// and the calling test goes on.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Distance across the ground with height ignored, for comparing feet on the floor with a body that
// floats above it.
float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Returns the live record, not a copy: a write through it is seen by the game code the next time
// that reads it.
PlayerData& Saved() { return DataManager::GetInstance().gameData.playerData; }

// A booted game on an 80 m floor (layer "Floor", top at y 0).
class LegsTest : public tarsuvo_test::UiWorld {
protected:
    // One metre thick and centred at -0.5, which puts the top at 0. The floor ends 40 m from the
    // origin, and tests that need missing ground go beyond that.
    LegsTest() { Box("Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(80.f, 1.f, 80.f), "Floor"); }
    // Injected keys stay down until released, so a test that ends early must not leave one pressed
    // for the next.
    ~LegsTest() override { eng::Input::Reset(); }

    // The layer decides whether the box counts as ground: the bodies stand on "Floor" and ignore
    // "Default". Position, size and the static flag are set before Refresh.
    eng::GameObject* Box(const char* name, glm::vec3 position, glm::vec3 size, const char* layer) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->layer = eng::Layers::NameToLayer(layer);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<eng::BoxCollider>();
        box->size = size;
        box->isStatic = true;
        box->Refresh();
        return go;
    }

    // A bare body at `at` with the creature's template under it, as the game puts it there.
    Mimic* Creature(glm::vec3 at = glm::vec3(0.f, kBodyHeight, 0.f)) {
        body = eng::GameObject::Create("Body");
        body->transform()->SetPosition(at);
        eng::GameObject* root = eng::Instantiate(eng::Resources::Load<eng::Prefab>("Prefabs/Mimic"), body->transform());
        // A missing prefab is reported here and gives null, which the tests check before they use
        // the creature.
        EXPECT_NE(root, nullptr);
        return root ? root->GetComponent<Mimic>() : nullptr;
    }

    // A body that walks: a capsule reaching down to the floor, Movement, and the stick.
    Movement* Walker(glm::vec3 at = glm::vec3(0.f, kBodyHeight, 0.f), const char* cameraName = "Main Camera") {
        eng::GameObject* stickObject = eng::GameObject::Create("Joystick", true);
        stick = stickObject->AddComponent<eng::VirtualJoystick>();
        stick->isMove = false;   // the creature's Movement drives the body, not the stick
        body = eng::GameObject::Create("Body");
        // Kept inactive until the capsule's measures and the camera name are set, so that the
        // components wake with these values and not with their defaults.
        body->SetActive(false);
        body->transform()->SetPosition(at);
        auto* capsule = body->AddComponent<eng::CharacterController>();
        capsule->radius = 0.4f;
        // Twice the floating height, 1.6, so a capsule centred on the body at 0.8 reaches exactly
        // down to y 0.
        capsule->height = 2.f * kBodyHeight;
        auto* movement = body->AddComponent<Movement>();
        movement->cameraName = cameraName;
        body->SetActive(true);
        return movement;
    }

    // A follow camera like the scene's: 60° at rest, 70° moving.
    eng::Camera* FollowCamera(const char* name) {
        eng::GameObject* go = eng::GameObject::Create(name);
        // Inactive while it is put together, as in Walker, so both angles are in place when
        // CameraCtrl wakes.
        go->SetActive(false);
        auto* lens = go->AddComponent<eng::Camera>();
        auto* ctrl = go->AddComponent<CameraCtrl>();
        ctrl->oriFieldOfView = 60.f;
        ctrl->moveFieldOfView = 70.f;
        go->SetActive(true);
        return lens;
    }

    // Inactive objects are not searched, so legs lying in the pool are left out. A leg that is
    // still withdrawing is active and does appear; callers tell it apart by isRemoved.
    static std::vector<Leg*> LiveLegs(const Mimic* mimic) { return mimic->GetComponentsInChildren<Leg>(); }

    // A bare tube: a line, a mesh filter and the tube, with no thorns.
    CylinderMesh* Tube(int verticeCount, std::vector<glm::vec3> points, float width = 0.4f) {
        eng::GameObject* go = eng::GameObject::Create("Tube");
        auto* line = go->AddComponent<eng::LineRenderer>();
        line->widthCurve = eng::AnimationCurve::Constant(width);
        line->SetPositions(points);
        go->AddComponent<eng::MeshFilter>();
        auto* tube = go->AddComponent<CylinderMesh>();
        tube->verticeCount = verticeCount;
        // Thorns would come from the pool some frames later and hang under the tube, which the
        // mesh tests have no use for.
        tube->thornCount = 0;
        return tube;
    }

    // A winding line whose points all differ. It moves on by 0.5 in x at each step, so no segment
    // is of zero length or points straight up, where a ring would shrink to nothing. The first two
    // points are (0, 1, 0) and about (0.5, 1.64, 0.2).
    static std::vector<glm::vec3> Bend(int count) {
        std::vector<glm::vec3> points;
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i);
            points.emplace_back(t * 0.5f, 1.f + std::sin(t * 0.7f), t * 0.2f);
        }
        return points;
    }

    eng::GameObject* body = nullptr;
    eng::VirtualJoystick* stick = nullptr;
};

// ---- the tube

TEST_F(LegsTest, TheTubeGrowsWithTheSavedLevelUpToOnePointFour) {
    struct Case {
        int level;
        float scale;
    };
    // The values fit 0.7 + 0.03 × level, capped at 1.4: level 1 gives 0.73 and level 10 gives 1.
    // Level 24 would give 1.42, so it is the first of these cases to meet the cap.
    for (const Case c : {Case{1, 0.73f}, Case{10, 1.f}, Case{24, 1.4f}, Case{30, 1.4f}}) {
        SCOPED_TRACE(c.level);
        Saved().Level = c.level;
        CylinderMesh* tube = Tube(6, {glm::vec3(0.f), glm::vec3(1.f, 2.f, 3.f)});
        Frame();
        EXPECT_NEAR(tube->meshScale, c.scale, kEps);
        const auto& vertices = tube->mesh->vertices();
        // Two points make one ring of six vertices, and the tip is the seventh and last.
        ASSERT_EQ(vertices.size(), 7u);
        ExpectVec(vertices.back(), glm::vec3(1.f, 2.f, 3.f) * c.scale);   // the tip
        eng::Destroy(tube->gameObject());
    }
}

TEST_F(LegsTest, TheTubeHasARingPerPointButTheLastAndAFanToTheTip) {
    struct Case {
        int points;
        int perRing;
        int vertices;
        int triangles;
    };
    // Vertices are (points − 1) × perRing + 1. Triangles are two per ring vertex between
    // neighbouring rings plus perRing − 1 to close on the tip. For 5 points with 6 a ring that is
    // 4 × 6 + 1 = 25 vertices and 2 × 3 × 6 + 5 = 41 triangles.
    for (const Case c : {Case{2, 6, 7, 5}, Case{3, 4, 9, 11}, Case{5, 6, 25, 41}, Case{10, 8, 73, 135}}) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.perRing << " a ring");
        CylinderMesh* tube = Tube(c.perRing, Bend(c.points));
        Frame();
        EXPECT_EQ(tube->mesh->vertexCount(), c.vertices);
        // The mesh stores three indices for each triangle.
        EXPECT_EQ(static_cast<int>(tube->mesh->triangles().size()), c.triangles * 3);
        EXPECT_EQ(tube->mesh, tube->GetComponent<eng::MeshFilter>()->sharedMesh) << "the filter draws the tube";
        eng::Destroy(tube->gameObject());
    }
}

TEST_F(LegsTest, EachRingGoesRoundItsPointAcrossItsSegment) {
    Saved().Level = 10;   // scale 1
    const std::vector<glm::vec3> points = Bend(4);
    CylinderMesh* tube = Tube(8, points, 0.6f);
    Frame();
    const auto& vertices = tube->mesh->vertices();
    ASSERT_EQ(vertices.size(), 3u * 8u + 1u);
    for (int ring = 0; ring < 3; ++ring) {
        // A ring takes its direction from the segment that leaves its point. The first one runs
        // (0.5, 0.64, 0.2), about 0.84 long but 0.54 across the ground, so its ring has a radius
        // of about 0.3 × 0.64 = 0.19.
        const glm::vec3 axis = glm::normalize(points[ring + 1] - points[ring]);
        // Half the width across, narrowed as the segment leans away from the ground.
        const float radius = 0.3f * glm::length(glm::cross(axis, glm::vec3(0.f, 1.f, 0.f)));
        glm::vec3 centre(0.f);
        for (int j = 0; j < 8; ++j) {
            const glm::vec3 v = vertices[static_cast<std::size_t>(ring * 8 + j)];
            EXPECT_NEAR(glm::length(v - points[ring]), radius, kEps);
            EXPECT_NEAR(glm::dot(v - points[ring], axis), 0.f, kEps) << "the ring stands across its segment";
            // The mean of evenly spread vertices falls on the point itself. This catches a ring
            // that has the right radius but covers just part of the circle or repeats a vertex.
            centre += v / 8.f;
        }
        ExpectVec(centre, points[ring]);
    }
}

TEST_F(LegsTest, ALineOfFewerThanTwoPointsBuildsNoTube) {
    for (const std::size_t count : {std::size_t{1}, std::size_t{0}}) {
        SCOPED_TRACE(count);
        CylinderMesh* tube = Tube(6, Bend(3));
        Frame();
        // A real tube must stand first, two rings of six and a tip. Otherwise the empty mesh below
        // could be one that was never filled, rather than one that was cleared.
        ASSERT_EQ(tube->mesh->vertexCount(), 13);
        auto* line = tube->GetComponent<eng::LineRenderer>();
        line->SetPositionCount(static_cast<int>(count));
        // Starts after the good frame, so what it holds comes from the frame with the short line.
        tarsuvo_test::LogCapture log;
        Frame();
        EXPECT_EQ(tube->mesh->vertexCount(), 0);
        EXPECT_TRUE(tube->mesh->triangles().empty());
        EXPECT_EQ(log.Lines(), std::vector<std::string>{}) << "an empty tube is no failure";
        eng::Destroy(tube->gameObject());
    }
}

TEST_F(LegsTest, ThreeThornsRideTheTubeAtTheirVertices) {
    Saved().Level = 10;
    eng::GameObject* legObject = eng::Instantiate(eng::Resources::Load<eng::Prefab>("Prefabs/leg"));
    ASSERT_NE(legObject, nullptr);
    auto* line = legObject->GetComponent<eng::LineRenderer>();
    // Replaces the prefab's line with a known curve before the first frame builds the tube.
    line->SetPositions(Bend(6));
    Frames(5);   // the thorns come from the pool a few frames later
    auto* tube = legObject->GetComponent<CylinderMesh>();
    ASSERT_EQ(legObject->transform()->childCount(), 3);
    const auto& vertices = tube->mesh->vertices();
    ASSERT_FALSE(vertices.empty());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        eng::Transform* thorn = legObject->transform()->GetChild(k);
        EXPECT_EQ(thorn->gameObject()->name, "Prefabs/thorn");
        // Thorn k sits at the vertex whose index is the count divided by k + 2, rounded down: with
        // 25 vertices that would be 12, 8 and 6. Thorns are children of the leg, so the mesh's own
        // coordinates serve as their local positions.
        ExpectVec(thorn->localPosition(), vertices[vertices.size() / static_cast<std::size_t>(k + 2)]);
        const glm::quat turn = eng::Transform::Euler(glm::vec3(45.f * static_cast<float>(k), 0.f, 0.f));
        // A quaternion and its negative are the same turn, hence the absolute value; 1 means that
        // both turns agree.
        EXPECT_NEAR(std::abs(glm::dot(thorn->localRotation(), turn)), 1.f, 1e-5f);
    }
}

// ---- the curve

TEST(LegCurve, EightHandlesMakeADegreeSevenBezier) {
    const std::vector<glm::vec3> handles{{0, 0, 0}, {1, 2, 0}, {2, 3, 1},  {4, 3, 2},
                                         {5, 1, 2}, {6, 0, 4}, {7, -1, 3}, {9, 0, 5}};
    // The Bernstein form: the sum of C(7, i) tⁱ (1 − t)⁷⁻ⁱ handleᵢ.
    auto bernstein = [&](float t) {
        // Row 7 of Pascal's triangle. This form is worked out independently of the leg's code, so
        // the two can check each other.
        const int binomial[8] = {1, 7, 21, 35, 35, 21, 7, 1};
        glm::vec3 sum(0.f);
        for (int i = 0; i < 8; ++i) {
            sum += handles[static_cast<std::size_t>(i)] *
                   (static_cast<float>(binomial[i]) * std::pow(t, static_cast<float>(i)) * std::pow(1.f - t, 7.f - i));
        }
        return sum;
    };
    ExpectVec(Leg::GetPointOnCurve(handles, 0.f), handles.front());
    ExpectVec(Leg::GetPointOnCurve(handles, 1.f), handles.back());
    ExpectVec(Leg::GetPointOnCurve(handles, 0.5f), bernstein(0.5f));
    ExpectVec(Leg::GetPointOnCurve(handles, 0.3f), bernstein(0.3f));
    // Outside 0..1 the ends hold.
    ExpectVec(Leg::GetPointOnCurve(handles, -0.5f), handles.front());
    ExpectVec(Leg::GetPointOnCurve(handles, 1.7f), handles.back());

    // A leg grown halfway is drawn from the body to the curve's middle.
    const std::vector<glm::vec3> half = Leg::GetSamplePoints(handles, 4, 0.5f);
    // Steps of a quarter up to 0.5 give three points, and the end of the grown part is then added
    // as the fourth. Here it falls on the last step, so the middle appears twice.
    ASSERT_EQ(half.size(), 4u);
    ExpectVec(half[0], handles.front());
    ExpectVec(half[1], bernstein(0.25f));
    ExpectVec(half[2], bernstein(0.5f));
    ExpectVec(half[3], bernstein(0.5f));

    const std::vector<glm::vec3> full = Leg::GetSamplePoints(handles, 40, 1.f);
    // Forty steps from 0 to 1 have 41 stops. The bound is a minimum because the end may be added
    // once more, as in the half-grown leg.
    EXPECT_GE(full.size(), 41u);
    ExpectVec(full.front(), handles.front());
    ExpectVec(full.back(), handles.back());
}

// ---- the body's limits

TEST_F(LegsTest, AResetPutsTheLetGoDistanceAtTwoPointOneRadii) {
    Mimic* mimic = Creature();
    ASSERT_NE(mimic, nullptr);
    Frame();
    struct Case {
        float radius;
        float distance;
    };
    for (const Case c : {Case{3.f, 6.3f}, Case{2.f, 4.2f}}) {
        mimic->newLegRadius = c.radius;
        // Wrong values put in on purpose, so that the checks show the reset overwriting them. The
        // distance follows the radius: 2.1 × 3 = 6.3 and 2.1 × 2 = 4.2.
        mimic->maxLegDistance = 1.f;
        mimic->legCount = 7;
        mimic->ResetMimic();
        EXPECT_NEAR(mimic->maxLegDistance, c.distance, kEps);
        EXPECT_EQ(mimic->maxLegs, 20);
        EXPECT_EQ(mimic->minimumAnchoredParts, 8);
        EXPECT_EQ(mimic->legCount, 0);
        // The reset draws a heading rather than a fixed one, so just its limits can be checked:
        // shorter than 1 and level.
        EXPECT_LT(glm::length(mimic->velocity), 1.f);
        EXPECT_EQ(mimic->velocity.y, 0.f);
    }
}

TEST_F(LegsTest, NoLegGoesOutWhileMoreThanSixteenLiveAndARequestFillsUpToTwenty) {
    Mimic* mimic = Creature();
    ASSERT_NE(mimic, nullptr);
    Frame();
    ASSERT_EQ(LiveLegs(mimic).size(), 4u) << "the first leg, of four parts";
    ASSERT_EQ(mimic->legCount, 4);

    // The counter is set by hand while four parts really live, which isolates the limit from the
    // legs. A leg has four parts, so with 17 counted another would make 21, one above the maximum
    // of 20.
    mimic->legCount = 17;
    mimic->canCreateLeg = true;
    Frame();
    EXPECT_EQ(LiveLegs(mimic).size(), 4u);
    EXPECT_TRUE(mimic->canCreateLeg) << "no request, so no cooldown";

    // The highest count that still has room: 16 + 4 = 20. The live parts go from 4 to 8, because
    // the counter was set by hand, and the request starts the cooldown.
    mimic->legCount = 16;
    Frame();
    EXPECT_EQ(LiveLegs(mimic).size(), 8u);
    EXPECT_EQ(mimic->legCount, 20);
    EXPECT_FALSE(mimic->canCreateLeg);
}

TEST_F(LegsTest, LeftAloneTheCreatureKeepsTwentyLegPartsAtMostAndEnoughStanding) {
    Mimic* mimic = Creature();
    ASSERT_NE(mimic, nullptr);
    mimic->minLegLifetime = 1.f;   // short lives, so that legs come and go within seconds
    mimic->maxLegLifetime = 3.f;
    int most = 0;
    // Eight seconds at 60 frames a second, enough for several lifetimes of one to three seconds.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Frame();
        // The peak is kept so that the test can prove the limit was reached; staying under it
        // would be easy for a creature with few legs.
        most = std::max(most, mimic->legCount);
        ASSERT_LE(mimic->legCount, 20);
        int counted = 0;
        for (const Leg* leg : LiveLegs(mimic)) counted += leg->isRemoved ? 0 : 1;
        ASSERT_EQ(counted, mimic->legCount) << "legCount is the live legs not yet withdrawing";
    }
    EXPECT_EQ(most, 20);
    EXPECT_GE(mimic->deployedLegs, mimic->minimumAnchoredParts);
    EXPECT_FALSE(mimic->availableLegPool.empty()) << "legs whose lifetime ended went back for reuse";
}

TEST_F(LegsTest, ALegOutlivesItsLifetimeUntilEnoughOthersStand) {
    Mimic* mimic = Creature();
    ASSERT_NE(mimic, nullptr);
    mimic->canCreateLeg = false;   // only the legs asked for here
    Frame();
    // The first argument is where the foot should go and the last is the leg's lifetime in
    // seconds. One call starts a single part here, unlike the four the creature sends out by
    // itself.
    ASSERT_TRUE(mimic->RequestLeg(glm::vec3(3.f, 0.f, 0.f), 40, 6.3f, 5.f, mimic, 1.f));
    std::vector<Leg*> legs = LiveLegs(mimic);
    ASSERT_EQ(legs.size(), 1u);
    Leg* first = legs[0];

    RunFor(3.0);
    EXPECT_TRUE(first->isDeployed);
    EXPECT_EQ(first->growTarget, 1.f) << "two seconds past its lifetime, but it stands alone";
    EXPECT_EQ(mimic->deployedLegs, 1);

    // Seven more feet on a circle of 4 m, 0.8 radians apart. The last is at 4.8, short of a full
    // turn, so no two coincide, and 4 m is within the let-go distance of 6.3. With lifetimes of
    // 100 s the first leg is the one that can expire.
    for (int i = 0; i < 7; ++i) {
        const float a = 0.8f * static_cast<float>(i);
        ASSERT_TRUE(
            mimic->RequestLeg(glm::vec3(4.f * std::cos(a), 0.f, 4.f * std::sin(a)), 40, 6.3f, 5.f, mimic, 100.f));
    }
    EXPECT_TRUE(RunUntil([&] { return first->growTarget == 0.f; }, 2.0)) << "eight stand: it may go";
    // Leaving takes two stages: the growth target drops to 0 first, and the object is switched off
    // once the leg has drawn back.
    EXPECT_TRUE(RunUntil([&] { return !first->gameObject()->activeSelf(); }, 3.0));
    // One of eight has gone. The minimum of eight is needed for a leg to be let go, but it is not
    // kept afterwards.
    EXPECT_EQ(mimic->legCount, 7);
    EXPECT_EQ(mimic->deployedLegs, 7);
    ASSERT_EQ(mimic->availableLegPool.size(), 1u);
    EXPECT_EQ(mimic->availableLegPool[0].Get(), first->gameObject());
    // The line is emptied on the way to the pool, so the old curve cannot show when the leg is
    // reused.
    EXPECT_TRUE(first->GetComponent<eng::LineRenderer>()->positions.empty());
}

// ---- feet on the ground only

TEST_F(LegsTest, WithNoGroundUnderTheBodyNoLegGoesOut) {
    // Far outside the floor, which ends 40 m from the origin, so nothing lies under the body.
    Mimic* mimic = Creature(glm::vec3(500.f, kBodyHeight, 500.f));
    ASSERT_NE(mimic, nullptr);
    RunFor(2.0);
    EXPECT_TRUE(LiveLegs(mimic).empty());
    // No leg object was even made: the creature finds no ground before it takes one. In the next
    // test the object is taken first and then handed back.
    EXPECT_TRUE(mimic->availableLegPool.empty());
    EXPECT_EQ(mimic->legCount, 0);
    EXPECT_TRUE(IsFinite(mimic->legPlacerOrigin));
}

TEST_F(LegsTest, ALegWhoseTipFindsNoGroundIsNotStartedAndGoesBackToThePool) {
    Mimic* mimic = Creature();
    ASSERT_NE(mimic, nullptr);
    mimic->canCreateLeg = false;
    Frame();
    // The body stands over the floor, but the wished foot lies beyond its edge. The request
    // reports failure and leaves the count as it was.
    EXPECT_FALSE(mimic->RequestLeg(glm::vec3(300.f, 0.f, 300.f), 40, 6.3f, 5.f, mimic, 5.f));
    EXPECT_EQ(mimic->legCount, 0);
    EXPECT_TRUE(LiveLegs(mimic).empty());
    ASSERT_EQ(mimic->availableLegPool.size(), 1u);
    eng::GameObject* pooled = mimic->availableLegPool[0].Get();
    ASSERT_NE(pooled, nullptr);
    EXPECT_FALSE(pooled->activeSelf());

    EXPECT_TRUE(mimic->RequestLeg(glm::vec3(3.f, 0.f, 0.f), 40, 6.3f, 5.f, mimic, 5.f));
    EXPECT_EQ(mimic->legCount, 1);
    EXPECT_TRUE(mimic->availableLegPool.empty());
    EXPECT_TRUE(pooled->activeSelf()) << "the pooled object is the one reused";
}

// ---- heading

TEST_F(LegsTest, VelocityFollowsTheBodyAndKeepsItsHeadingWhenItStops) {
    Mimic* mimic = Creature();
    ASSERT_NE(mimic, nullptr);
    Frame();
    for (int i = 0; i < 10; ++i) {
        // Each frame moves the body by the same step. Over 1/60 s the 0.1 becomes 6 and the -0.05
        // becomes -3, while the rise of 0.02, which would be 1.2, must not show.
        body->transform()->SetPosition(body->transform()->position() + glm::vec3(0.1f, 0.02f, -0.05f));
        Frame();
    }
    ExpectVec(mimic->velocity, glm::vec3(6.f, 0.f, -3.f), 1e-2f);   // per second at 60 frames; height ignored
    // Half a second at rest. A velocity that dropped to zero here would leave the next legs
    // without a direction.
    Frames(30);
    ExpectVec(mimic->velocity, glm::vec3(6.f, 0.f, -3.f), 1e-2f);
    body->transform()->SetPosition(body->transform()->position() + glm::vec3(0.f, 1.f, 0.f));   // rising is no heading
    Frame();
    ExpectVec(mimic->velocity, glm::vec3(6.f, 0.f, -3.f), 1e-2f);
}

TEST_F(LegsTest, WithNoHeadingFeetGoRoundTheBodyAndNothingTurnsNaN) {
    Mimic* mimic = Creature();
    ASSERT_NE(mimic, nullptr);
    // Held back during the first frame, so that no leg goes out along the heading drawn at reset
    // and spoils the distance check below.
    mimic->canCreateLeg = false;
    Frame();
    mimic->velocity = glm::vec3(0.f);
    mimic->canCreateLeg = true;
    for (int frame = 0; frame < 60 * 2; ++frame) {
        Frame();
        ASSERT_TRUE(IsFinite(mimic->legPlacerOrigin));
    }
    // With nothing to normalise, the origin falls back to the body's own position instead of lying
    // ahead of it.
    ExpectVec(mimic->legPlacerOrigin, body->transform()->position());
    const std::vector<Leg*> legs = LiveLegs(mimic);
    // Makes sure the loop has feet to examine, from at least two legs of four parts.
    ASSERT_GE(legs.size(), 8u);
    for (const Leg* leg : legs) {
        EXPECT_NEAR(Flat(leg->footPosition, body->transform()->position()), 4.5f, 1e-3f);
        // A bad number would pass from the handles to the line and from there to the mesh, so all
        // three stages are checked.
        for (const glm::vec3& h : leg->handles) EXPECT_TRUE(IsFinite(h));
        for (const glm::vec3& p : leg->GetComponent<eng::LineRenderer>()->positions) EXPECT_TRUE(IsFinite(p));
        for (const glm::vec3& v : leg->GetComponent<CylinderMesh>()->mesh->vertices()) EXPECT_TRUE(IsFinite(v));
    }
}

// ---- walking

TEST_F(LegsTest, SpeedComesFromTheSavedSpeedAndTheRampage) {
    eng::GameObject* playerObject = eng::GameObject::Create("Player");
    auto* player = playerObject->AddComponent<PlayerCtrl>();
    Movement* movement = Walker();
    struct Case {
        double saved;
        int doubleScale;
        float speed;
    };
    // The values fit 6.5 + 0.1 × saved × doubleScale: 1.5 × 2 adds 0.3 and gives 6.8. The same
    // Movement serves all the cases, so the speed must be worked out again after a change and not
    // just at the start.
    for (const Case c : {Case{1.0, 1, 6.6f}, Case{2.0, 1, 6.7f}, Case{1.0, 2, 6.7f}, Case{1.5, 2, 6.8f}}) {
        SCOPED_TRACE(testing::Message() << c.saved << " × " << c.doubleScale);
        Saved().Speed = c.saved;
        player->doubleScale = c.doubleScale;
        Frame();
        EXPECT_NEAR(movement->speed, c.speed, kEps);
    }
}

TEST_F(LegsTest, TheStickWalksTheBodyAtSixPointSixAboveTheFloor) {
    Saved().Speed = 1.0;
    Walker();
    eng::Input::InjectKey(eng::KeyCode::UpArrow, true);
    RunFor(3.0);   // up to speed
    const glm::vec3 from = body->transform()->position();
    RunFor(1.0);
    const glm::vec3 to = body->transform()->position();
    // The stretch lasts one second, so the distance covered is the speed, 6.6 for a saved speed of
    // 1. Measuring from a standing start would include the slow beginning.
    EXPECT_NEAR(to.z - from.z, 6.6f, 0.05f);
    EXPECT_NEAR(to.x - from.x, 0.f, 1e-3f);
    EXPECT_NEAR(to.y, kBodyHeight, 0.05f);

    eng::Input::InjectKey(eng::KeyCode::UpArrow, false);
    RunFor(3.0);
    const glm::vec3 rest = body->transform()->position();
    // Two readings one second apart, taken after the easing is over, show that the body rests and
    // does not creep on.
    RunFor(1.0);
    EXPECT_NEAR(Flat(body->transform()->position(), rest), 0.f, 0.01f) << "eased to a stop";
}

TEST_F(LegsTest, TheBodyEasesToItsHeightAboveWhateverFloorIsUnderIt) {
    Box("Block", glm::vec3(10.f, 1.f, 0.f), glm::vec3(4.f, 2.f, 4.f), "Floor");
    Box("Roof", glm::vec3(-10.f, 6.f, 0.f), glm::vec3(4.f, 0.5f, 4.f), "Default");   // not floor: looked through
    struct Case {
        glm::vec3 start;
        float height;
    };
    // The height is the floor's top plus 0.8. The block spans y 0 to 2 and gives 2.8, while the
    // body under the roof still settles over the ground at 0.8.
    for (const Case c : {Case{{0.f, 3.f, 0.f}, 0.8f}, Case{{10.f, 4.f, 0.f}, 2.8f}, Case{{-10.f, 3.f, 0.f}, 0.8f}}) {
        SCOPED_TRACE(c.start.x);
        tarsuvo_test::LogCapture log;
        eng::GameObject* go = eng::GameObject::Create("Floater");
        go->transform()->SetPosition(c.start);
        go->AddComponent<Movement>();   // no controller: only the floor ray places it
        EXPECT_EQ(log.Count("add one beside the Movement"), 1);
        RunFor(3.0);
        EXPECT_NEAR(go->transform()->position().y, c.height, 1e-3f);
        // Compared exactly: without a stick or controller the horizontal position must not be
        // touched at all.
        EXPECT_EQ(go->transform()->position().x, c.start.x);
        eng::Destroy(go);
    }
}

TEST_F(LegsTest, WalkingItPlantsFeetAheadAndTheHeadingOutlastsTheWalk) {
    Saved().Speed = 1.0;
    // Starts 10 m inside the floor's edge and walks away from it. Three seconds at 6.6 cover about
    // 20 m, so there is ground ahead the whole way.
    Walker(glm::vec3(-30.f, kBodyHeight, 0.f));
    eng::GameObject* root = eng::Instantiate(eng::Resources::Load<eng::Prefab>("Prefabs/Mimic"), body->transform());
    ASSERT_NE(root, nullptr);
    Mimic* mimic = root->GetComponent<Mimic>();
    eng::Input::InjectKey(eng::KeyCode::RightArrow, true);

    // Leg objects come back from the pool, so the pointer alone cannot reveal a new step; a
    // changed foot position does.
    std::map<const Leg*, glm::vec3> seen;   // the foot each leg object was last sent to
    int ahead = 0;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Frame();
        const glm::vec3 p = mimic->transform()->position();
        for (const Leg* leg : LiveLegs(mimic)) {
            auto it = seen.find(leg);
            if (it != seen.end() && it->second == leg->footPosition) continue;
            // Recorded before the frame check below, so a foot planted during the first second is
            // not taken for a new one later.
            seen[leg] = leg->footPosition;
            if (frame < 60) continue;   // still setting off along the heading drawn at reset
            EXPECT_GT(leg->footPosition.x - p.x, 1.f) << "a new foot goes down ahead";
            ++ahead;
        }
    }
    // Guards against a walk in which too few new feet went down for the check above to mean much.
    EXPECT_GT(ahead, 20);
    EXPECT_NEAR(mimic->velocity.x, 6.6f, 0.05f);
    EXPECT_NEAR(mimic->velocity.z, 0.f, 1e-3f);

    eng::Input::InjectKey(eng::KeyCode::RightArrow, false);
    RunFor(2.5);
    // Only the sign is checked: the body eases out, so the velocity kept is that of its last slow
    // movement.
    EXPECT_GT(mimic->velocity.x, 0.f);
    EXPECT_NEAR(mimic->velocity.z, 0.f, 1e-3f);
    const glm::vec3 p = mimic->transform()->position();
    // The origin still lies 3 m ahead although the speed has dropped, so the lead depends on the
    // direction and not on how fast the body went.
    ExpectVec(mimic->legPlacerOrigin, p + glm::vec3(3.f, 0.f, 0.f), 1e-3f);
}

TEST_F(LegsTest, TheFollowCameraWidensWhileTheStickIsPushed) {
    struct Case {
        const char* cameraName;   // the object Movement is pointed at
        const char* camera;       // the follow camera's own object
        bool isFollowed;
    };
    // The last case points Movement at an object that does not exist while a follow camera stands
    // under another name. That camera must be left alone and keep its 60°.
    for (const Case c : {Case{"Main Camera", "Main Camera", true}, Case{"LegCamera", "LegCamera", true},
                         Case{"LegCamera", "Main Camera", false}}) {
        SCOPED_TRACE(c.camera);
        // The camera must exist before the walker, because Movement looks it up by name when it
        // wakes; the check right after runs before any frame has passed.
        eng::Camera* lens = FollowCamera(c.camera);
        Movement* movement = Walker(glm::vec3(0.f, kBodyHeight, 0.f), c.cameraName);
        EXPECT_EQ(movement->mainCamera.Get() != nullptr, c.isFollowed);

        eng::Input::InjectKey(eng::KeyCode::LeftArrow, true);
        // Gives the key time to pass through the stick to Movement before its state is read.
        Frames(2);
        EXPECT_TRUE(movement->isMove);
        // The view widens gradually, so over a second is allowed for it to get from 60 to 70.
        RunFor(1.1);
        EXPECT_EQ(lens->fieldOfView, c.isFollowed ? 70.f : 60.f);

        eng::Input::InjectKey(eng::KeyCode::LeftArrow, false);
        Frames(2);
        EXPECT_FALSE(movement->isMove);
        EXPECT_EQ(lens->fieldOfView, 60.f) << "from 70 the view narrows at once";

        // Switched off on the move, it lets the view go too.
        eng::Input::InjectKey(eng::KeyCode::LeftArrow, true);
        RunFor(1.1);
        // The key is still held here, so isMove is cleared by switching the component off and not
        // by letting go of the stick.
        movement->SetEnabled(false);
        Frame();
        EXPECT_FALSE(movement->isMove);
        EXPECT_EQ(lens->fieldOfView, 60.f);
        eng::Input::InjectKey(eng::KeyCode::LeftArrow, false);
        Frame();

        // Everything is removed between cases: a "LegCamera" left from the second case would be
        // found in the third, which relies on its absence. The frame at the end lets the
        // destruction take effect.
        eng::Destroy(lens->gameObject());
        eng::Destroy(body);
        eng::Destroy(stick->gameObject());
        Frame();
    }
}

}  // namespace
