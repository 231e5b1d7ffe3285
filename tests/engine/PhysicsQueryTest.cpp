/*
 * Checks what ray, line and sphere queries report about boxes, terrain and triangle meshes. A test
 * places colliders at positions whose hit distances can be worked out by hand, casts at them, and
 * compares the hit's distance, point, normal or object name with that figure. Much of the suite is
 * about timing: position, layer and enabled state have to count in the very next query, while a
 * box's size waits for a physics step or a call to Refresh. The fixtures build on one another, so
 * the layer and terrain tests reuse the box and cast helpers of the basic one.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/Layers.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

// One millimetre, as positions here are in metres: wide enough for float rounding, yet far smaller
// than the gaps the tests tell apart, such as 4.4 against 4.5.
constexpr float kEps = 1e-3f;

// Compares component by component, so a failure names the axis that is off. EXPECT rather than
// ASSERT lets the other axes and the rest of the test still run.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Supplies the two helpers that most tests are written in: one places a unit box, the other
// reduces a cast to the name of what it met, so an expectation fits on one line.
class PhysicsQueryTest : public WorldTest {
protected:
    // A 1 m box at `position` on `layer`.
    BoxCollider* Box(const char* name, const glm::vec3& position, int layer = 0, bool isTrigger = false) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = isTrigger;
        // Hands the trigger flag over at once. Shape fields otherwise wait for the next physics
        // step, and many tests cast without running one.
        box->Refresh();
        return box;
    }

    // Casts along +x from the origin; the name of what was hit, or "" for nothing.
    std::string CastX(std::uint32_t mask = Physics::kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        if (!Physics::Raycast(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), 100.f, hit, mask, triggers)) return "";
        // A hit whose collider yields no object gives "?", which keeps it apart from the "" of a
        // miss.
        return hit.gameObject() ? hit.gameObject()->name : "?";
    }
};

TEST_F(PhysicsQueryTest, RaycastReportsTheNearestHitsPointNormalDistanceAndCollider) {
    // The farther box is made first, so a query that merely returned the first collider created
    // would fail.
    Box("far", glm::vec3(8.f, 0.f, 0.f));
    BoxCollider* near = Box("near", glm::vec3(5.f, 0.f, 0.f));
    RaycastHit hit;
    // The direction has length 2 on purpose. The distance must still come out in metres: the near
    // box is centred at 5 and 1 m wide, so its face is at 5 - 0.5 = 4.5, not at half that.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(2.f, 0.f, 0.f), Physics::kInfinity, hit));
    ExpectVec(hit.point, glm::vec3(4.5f, 0.f, 0.f));
    ExpectVec(hit.normal, glm::vec3(-1.f, 0.f, 0.f));
    EXPECT_NEAR(hit.distance, 4.5f, kEps);
    EXPECT_EQ(hit.collider.Get(), near);
    // Stops 0.1 m before the face at 4.5, so the maximum distance has to cut the ray off.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), 4.4f)) << "short of the box";
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.f), glm::vec3(-1.f, 0.f, 0.f))) << "the other way";
}

// One row of the layer table. The text in `what` becomes part of the test's name, so it may hold
// only letters, digits and underscores, and must differ from row to row.
struct LayerCase {
    const char* what;
    int layer;
    std::uint32_t mask;
    bool isHit;
};

class PhysicsLayerMaskTest : public PhysicsQueryTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerMaskTest, ACastSeesOnlyTheLayersInItsMask) {
    // The box is the only collider in the way, so the result depends on the mask alone: layer n is
    // seen when bit n is set, for example layer 8 with a mask of 1 << 8.
    Box("box", glm::vec3(5.f, 0.f, 0.f), GetParam().layer);
    EXPECT_EQ(CastX(GetParam().mask), GetParam().isHit ? "box" : "");
}

// Pairs a layer with a mask that holds it and one that does not. Layer 31 is the top bit of the
// 32-bit mask, which is why the shift starts from an unsigned 1; the empty mask must hide even
// layer 0.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsLayerMaskTest,
    ::testing::Values(LayerCase{"FloorInFloorMask", 8, Layers::GetMask("Floor"), true},
                      LayerCase{"FloorInPlayerMask", 8, Layers::GetMask("Player"), false},
                      LayerCase{"FloorInPlayerAndFloorMask", 8, Layers::GetMask("Player", "Floor"), true},
                      LayerCase{"DefaultInDefaultRaycastLayers", 0, Physics::kDefaultRaycastLayers, true},
                      LayerCase{"IgnoreRaycastInDefaultRaycastLayers", 2, Physics::kDefaultRaycastLayers, false},
                      LayerCase{"IgnoreRaycastInEveryLayer", 2, Physics::kAllLayers, true},
                      LayerCase{"LastLayer", 31, 1u << 31, true},
                      LayerCase{"LastLayerLeftOut", 31, ~(1u << 31), false},
                      LayerCase{"EmptyMask", 0, 0u, false}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.what); });

TEST_F(PhysicsQueryTest, ALayerChangedAtRunTimeCountsAtOnce) {
    BoxCollider* box = Box("box", glm::vec3(5.f, 0.f, 0.f), Layers::NameToLayer("Enemy"));
    const std::uint32_t enemies = Layers::GetMask("Enemy");
    EXPECT_EQ(CastX(enemies), "box");
    // Assigned straight to the object with neither a step nor a Refresh after it, so the query has
    // to read the layer as it stands now and not a copy taken when the collider was set up.
    box->gameObject()->layer = Layers::NameToLayer("Floor");
    EXPECT_EQ(CastX(enemies), "");
}

TEST_F(PhysicsQueryTest, LinecastIgnoresTriggersAndLayersLeftOutOfTheMask) {
    // From the camera pivot's side: a trigger, then the player, then a wall.
    Box("devour", glm::vec3(2.f, 0.f, 0.f), 0, true);
    Box("player", glm::vec3(4.f, 0.f, 0.f), Layers::NameToLayer("Player"));
    Box("wall", glm::vec3(6.f, 0.f, 0.f));
    // Everything but layers 9, 2 and 10. The wall and the trigger are on layer 0 and stay visible
    // to this mask.
    const std::uint32_t notPlayer = ~Layers::GetMask("Player", "Ignore Raycast", "Enemy");
    const glm::vec3 from(0.f), to(10.f, 0.f, 0.f);

    RaycastHit hit;
    // The trigger at 2 is skipped by default and the player at 4 is masked out, which leaves the
    // wall, whose face is at 6 - 0.5 = 5.5.
    ASSERT_TRUE(Physics::Linecast(from, to, hit, notPlayer));
    EXPECT_EQ(hit.gameObject()->name, "wall");
    EXPECT_NEAR(hit.distance, 5.5f, kEps);

    // Same mask, but triggers now count, so the nearest collider becomes the zone at 2.
    ASSERT_TRUE(Physics::Linecast(from, to, hit, notPlayer, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name, "devour");

    // With the default arguments the player's layer is included again while triggers are still
    // passed over, so the answer moves to the box at 4.
    ASSERT_TRUE(Physics::Linecast(from, to, hit));
    EXPECT_EQ(hit.gameObject()->name, "player");

    // The end point 5.4 lies 0.1 m before the wall's face at 5.5.
    EXPECT_FALSE(Physics::Linecast(from, glm::vec3(5.4f, 0.f, 0.f), notPlayer)) << "the line ends before the wall";
}

TEST_F(PhysicsQueryTest, TheGlobalTriggerSettingAppliesToQueriesThatAskForIt) {
    Box("zone", glm::vec3(5.f, 0.f, 0.f), 0, true);
    EXPECT_EQ(CastX(), "");
    // A static setting, not part of this test's world, so the last line puts it back for the tests
    // that follow. The checks between are EXPECTs, which do not return early, so that line is
    // reached even when one of them fails.
    Physics::queriesHitTriggers = true;
    EXPECT_EQ(CastX(), "zone");
    // An explicit choice in the call outranks the global setting, even with the mask open to all
    // layers.
    EXPECT_EQ(CastX(Physics::kAllLayers, QueryTriggerInteraction::Ignore), "");
    Physics::queriesHitTriggers = false;
}

TEST_F(PhysicsQueryTest, ACastSeesAColliderWhereItWasMovedThisFrame) {
    BoxCollider* box = Box("box", glm::vec3(5.f, 0.f, 0.f));
    // Lets a frame pass with the box at its first place, so that the physics side has a position
    // which the move below makes out of date.
    Frame();
    box->transform()->SetPosition(glm::vec3(0.f, 0.f, 5.f));
    EXPECT_EQ(CastX(), "") << "no step has run since the move";
    RaycastHit hit;
    // The box must be found at its new place as well as missing from the old one: 5 - 0.5 = 4.5
    // along z.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f, 0.f, 1.f), 10.f, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kEps);
}

TEST_F(PhysicsQueryTest, ChildCollidersFollowTheirParentAndItsScale) {
    GameObject* parent = GameObject::Create("parent");
    BoxCollider* box = Box("child", glm::vec3(5.f, 0.f, 0.f));
    // Attached while the parent is still at the origin with scale 1, so the child's local position
    // is (5, 0, 0). The parent's later move and scale then give 5 * 2 = 10 along x and 10 along z.
    box->transform()->SetParent(parent->transform());
    parent->transform()->SetPosition(glm::vec3(0.f, 0.f, 10.f));
    parent->transform()->SetLocalScale(glm::vec3(2.f));
    // The child now sits at (10, 0, 10), 2 m wide.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f, 0.f, 10.f), glm::vec3(1.f, 0.f, 0.f), 100.f, hit));
    // The scaled box reaches 1 m either side of x = 10, so its face is 9 m from the ray's start.
    EXPECT_NEAR(hit.distance, 9.f, kEps);
    EXPECT_EQ(hit.collider.Get(), box);
}

TEST_F(PhysicsQueryTest, ShapesAreTurnedAndOffsetWithTheirObject) {
    BoxCollider* box = Box("box", glm::vec3(5.f, 0.f, 0.f));
    box->transform()->SetRotation(Transform::Euler(glm::vec3(0.f, 45.f, 0.f)));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), 100.f, hit));
    // Turned by 45 degrees, the box points an edge at the ray. Half its diagonal is sqrt(0.5),
    // about 0.707, so the hit is at about 4.293 instead of 4.5.
    EXPECT_NEAR(hit.distance, 5.f - std::sqrt(0.5f), kEps) << "a corner faces the ray";

    // The identity rotation; glm's quaternion constructor takes w first. It lines local and world
    // axes up again, so the offset below runs along world z.
    box->transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    box->center = glm::vec3(0.f, 0.f, 3.f);   // local space: moves the shape off the ray
    // The shape now spans z from 2.5 to 3.5 and the ray runs at z = 0. The offset is expected to
    // count here with no step or Refresh in between.
    EXPECT_EQ(CastX(), "");
}

TEST_F(PhysicsQueryTest, ShapeFieldsApplyAtTheNextStepOrAtOnceWithRefresh) {
    BoxCollider* box = Box("box", glm::vec3(5.f, 0.f, 0.f));
    // Three metres wide puts the face at 5 - 1.5 = 3.5, but the cast right after must still report
    // the old 4.5, as no step has run yet.
    box->size = glm::vec3(3.f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), 100.f, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kEps);
    // One frame of 0.02 s, long enough for a physics step, which takes the new size over.
    Frames(1, 0.02);
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), 100.f, hit));
    EXPECT_NEAR(hit.distance, 3.5f, kEps);
    box->size = glm::vec3(1.f);
    // Shrinks the shape back with no frame in between, which separates the Refresh path from the
    // step path above.
    box->Refresh();
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), 100.f, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kEps);
}

TEST_F(PhysicsQueryTest, DisabledAndInactiveCollidersAreNotHit) {
    BoxCollider* box = Box("box", glm::vec3(5.f, 0.f, 0.f));
    // Two separate switches can hide a collider, its own enabled flag and its object's active
    // state. Each is turned off and on again, to show that the collider comes back and not just
    // that it goes.
    box->SetEnabled(false);
    EXPECT_EQ(CastX(), "");
    box->SetEnabled(true);
    EXPECT_EQ(CastX(), "box");
    box->gameObject()->SetActive(false);
    EXPECT_EQ(CastX(), "");
    box->gameObject()->SetActive(true);
    EXPECT_EQ(CastX(), "box");
    // Takes the collider with it, so `box` dangles from here on and must not be used again.
    DestroyImmediate(box->gameObject());
    EXPECT_EQ(CastX(), "");
}

TEST_F(PhysicsQueryTest, ARayStartingInsideAShapeDoesNotHitIt) {
    // This box spans -0.5 to 0.5 and holds the ray's start, so the cast has to pass out through
    // its side and go on to the next collider.
    Box("around", glm::vec3(0.f));
    Box("ahead", glm::vec3(5.f, 0.f, 0.f));
    EXPECT_EQ(CastX(), "ahead");
}

TEST_F(PhysicsQueryTest, RaycastAllListsEveryColliderNearestFirst) {
    // Made farthest first, so the expected order can only come from sorting by distance. "behind"
    // checks the ray's direction, and "zone" lies between the two hits but is a trigger.
    Box("b", glm::vec3(8.f, 0.f, 0.f));
    Box("a", glm::vec3(4.f, 0.f, 0.f));
    Box("behind", glm::vec3(-4.f, 0.f, 0.f));
    Box("zone", glm::vec3(6.f, 0.f, 0.f), 0, true);
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const RaycastHit& hit : Physics::RaycastAll(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), 20.f)) {
        names.push_back(hit.gameObject()->name);
        distances.push_back(hit.distance);
    }
    EXPECT_THAT(names, ::testing::ElementsAre("a", "b"));
    // The faces are at 4 - 0.5 = 3.5 and 8 - 0.5 = 7.5, listed in the same order as the names.
    EXPECT_THAT(distances, ::testing::ElementsAre(::testing::FloatNear(3.5f, kEps), ::testing::FloatNear(7.5f, kEps)));
}

TEST_F(PhysicsQueryTest, OverlapSphereFindsWhatTheSphereReallyTouches) {
    Box("inside", glm::vec3(0.5f, 0.f, 0.f));
    // The nearest edge is at x = y = 1.1, about 1.556 from the sphere's centre and so just beyond
    // the radius of 1.5. A test of bounding boxes alone would report it.
    Box("cornerNear", glm::vec3(1.6f, 1.6f, 0.f));   // bounds overlap, shapes 0.4 m apart
    Box("zone", glm::vec3(-1.f, 0.f, 0.f), 0, true);
    Box("enemy", glm::vec3(0.f, 0.f, 1.f), Layers::NameToLayer("Enemy"));
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject()->name);
        return out;
    };
    // Compared without regard to order, since unlike RaycastAll this query is not asked for one.
    // The zone is within reach but is left out as a trigger.
    EXPECT_THAT(names(Physics::OverlapSphere(glm::vec3(0.f), 1.5f)), ::testing::UnorderedElementsAre("inside", "enemy"));
    const std::uint32_t notEnemies = ~Layers::GetMask("Enemy");
    // The mask removes the enemy and Collide lets the trigger in, so both filters are seen to work
    // in one call.
    EXPECT_THAT(names(Physics::OverlapSphere(glm::vec3(0.f), 1.5f, notEnemies, QueryTriggerInteraction::Collide)),
                ::testing::UnorderedElementsAre("inside", "zone"));
}

// ---- terrain and meshes

class PhysicsTerrainQueryTest : public PhysicsQueryTest {
protected:
    // Builds ground that covers x from 10 to 26 and z from -4 to 8 in the world: eight cells by
    // six, each 2 m wide. Position, spacing and vertical scale all differ from their neutral
    // values, so leaving one out shows up in the results.
    void SetUp() override {
        // 9 × 7 samples, 2 m apart, rolling; the grid's corner at (10, 1, -4), 1.5 times as tall.
        std::vector<float> heights;
        for (int z = 0; z < 7; ++z) {
            // Samples are stored row by row with x running fastest, so the sample at (x, z) is
            // number z * 9 + x. Swapping the loops would keep the count of 63 but scramble the
            // surface.
            for (int x = 0; x < 9; ++x) heights.push_back(std::sin(x * 0.9f) * 2.f + std::cos(z * 0.7f) + 3.f);
        }
        GameObject* go = GameObject::Create("terrain");
        go->layer = Layers::NameToLayer("Floor");
        go->transform()->SetPosition(glm::vec3(10.f, 1.f, -4.f));
        go->transform()->SetLocalScale(glm::vec3(1.f, 1.5f, 1.f));
        terrain = go->AddComponent<TerrainCollider>();
        // The sample count must equal width times depth, here 9 * 7 = 63; a later test passes a
        // wrong count on purpose.
        terrain->SetHeights(9, 7, 2.f, std::move(heights));
    }
    // Belongs to its game object; the fixture only keeps the pointer for the tests.
    TerrainCollider* terrain = nullptr;
};

TEST_F(PhysicsTerrainQueryTest, DownwardRaysLandOnTheSampledSurface) {
    const std::uint32_t floor = Layers::GetMask("Floor");
    // Covers a grid corner, a spot close to the opposite corner, the exact middle of a cell at (7,
    // 5), and two uneven places inside cells.
    for (const glm::vec2 local : {glm::vec2(0.f, 0.f), glm::vec2(3.3f, 1.7f), glm::vec2(15.9f, 11.9f),
                                   glm::vec2(7.f, 5.f), glm::vec2(10.2f, 3.9f)}) {
        float h = 0.f;
        ASSERT_TRUE(terrain->SampleLocalHeight(local.x, local.y, h));
        // Only the height is scaled. At the first corner the sample is 0 + 1 + 3 = 4, which gives
        // a world height of 1 + 1.5 * 4 = 7. Rays and sampling must also cut a cell into the same
        // two triangles, or points inside it would disagree.
        const glm::vec3 expected(10.f + local.x, 1.f + 1.5f * h, -4.f + local.y);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(expected + glm::vec3(0.f, 50.f, 0.f), glm::vec3(0.f, -1.f, 0.f), Physics::kInfinity,
                                     hit, floor))
            << local.x << "," << local.y;
        ExpectVec(hit.point, expected, 2e-3f);
        EXPECT_GT(hit.normal.y, 0.f);
        EXPECT_EQ(hit.collider.Get(), terrain);
    }
}

TEST_F(PhysicsTerrainQueryTest, GroundIsSolidFromAboveOnlyAndEndsAtTheGridsEdge) {
    // This start lies under the grid, so the ray does cross the surface, but reaches it from its
    // back.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(15.f, -20.f, 0.f), glm::vec3(0.f, 1.f, 0.f))) << "from underneath";
    // The grid begins at x = 10, so a ray at x = 9 passes beside it.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(9.f, 50.f, 0.f), glm::vec3(0.f, -1.f, 0.f))) << "beside the grid";
    float h;
    // Local coordinates run from 0 to 16 in x and 0 to 12 in z. Both samples are 0.1 m outside,
    // one past the lower x edge and one past the upper z edge, and must fail instead of being
    // clamped.
    EXPECT_FALSE(terrain->SampleLocalHeight(-0.1f, 3.f, h));
    EXPECT_FALSE(terrain->SampleLocalHeight(3.f, 12.1f, h));
}

TEST_F(PhysicsTerrainQueryTest, ABadGridLeavesNoGroundAndSaysHowToFixIt) {
    // Taken before the bad call, so only log lines written from here on are looked at.
    const std::size_t mark = Log::NextIndex();
    // Ten samples where 63 are needed. The ray below would have met the earlier, valid grid, so
    // that one has to be gone too.
    terrain->SetHeights(9, 7, 2.f, std::vector<float>(10, 0.f));
    EXPECT_FALSE(Physics::Raycast(glm::vec3(15.f, 50.f, 0.f), glm::vec3(0.f, -1.f, 0.f)));
    const auto lines = Log::LinesSince(mark);
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.front(), ::testing::HasSubstr("give width x depth samples"));
}

TEST_F(PhysicsQueryTest, MeshTrianglesAreSolidFromTheirFrontAndMoveWithTheirObject) {
    // A 4 m square ramp rising towards +z, wound clockwise seen from above.
    GameObject* go = GameObject::Create("ramp");
    auto* mesh = go->AddComponent<MeshCollider>();
    // Height climbs from 0 to 2 over 4 m of z, a slope of one half. That puts the surface at y = 1
    // in the middle and its normal along (0, 1, -0.5).
    mesh->vertices = {{-2.f, 0.f, -2.f}, {2.f, 0.f, -2.f}, {-2.f, 2.f, 2.f}, {2.f, 2.f, 2.f}};
    mesh->indices = {0, 2, 1, 1, 2, 3};
    mesh->Refresh();
    RaycastHit hit;
    // Comes down exactly on the edge the two triangles share, where the ray must not slip through.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f, 10.f, 0.f), glm::vec3(0.f, -1.f, 0.f), 20.f, hit));
    EXPECT_NEAR(hit.point.y, 1.f, kEps);
    ExpectVec(hit.normal, glm::normalize(glm::vec3(0.f, 1.f, -0.5f)));
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.f, -10.f, 0.f), glm::vec3(0.f, 1.f, 0.f), 20.f)) << "its back";

    // No Refresh follows the move: the triangles are in local space, so the object's position
    // alone lifts the hit from 1 to 4.
    go->transform()->SetPosition(glm::vec3(0.f, 3.f, 0.f));
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f, 10.f, 0.f), glm::vec3(0.f, -1.f, 0.f), 20.f, hit));
    EXPECT_NEAR(hit.point.y, 4.f, kEps);
}

TEST_F(PhysicsQueryTest, TrianglesChangedWhileSwitchedOffAreThereWhenSwitchedOn) {
    auto* mesh = GameObject::Create("floor")->AddComponent<MeshCollider>();
    mesh->vertices = {{-1.f, 0.f, -1.f}, {1.f, 0.f, -1.f}, {-1.f, 0.f, 1.f}};
    mesh->indices = {0, 2, 1};
    mesh->Refresh();
    mesh->SetEnabled(false);
    // With the vertex count unchanged, comparing array sizes could not reveal the edit; Refresh
    // has to take it in although the collider is disabled at that moment.
    for (glm::vec3& v : mesh->vertices) v.y = 2.f;   // as many numbers as before
    mesh->Refresh();
    mesh->SetEnabled(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(-0.5f, 10.f, -0.5f), glm::vec3(0.f, -1.f, 0.f), 20.f, hit));
    EXPECT_NEAR(hit.point.y, 2.f, kEps);
}

TEST_F(PhysicsQueryTest, QueriesWithoutAnyColliderOrWithBadInputFindNothing) {
    RaycastHit hit;
    // Asked before any collider exists, so the empty world is covered first. The box added next
    // sits right in the ray's way, so the misses that follow are due to their bad input alone.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), 10.f, hit));
    Box("box", glm::vec3(5.f, 0.f, 0.f));
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f), 10.f, hit)) << "no direction";
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.f), glm::vec3(NAN, 0.f, 0.f), 10.f, hit));
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), -1.f, hit));
    EXPECT_FALSE(Physics::Linecast(glm::vec3(0.f), glm::vec3(0.f)));
    // The centre is inside the box, yet a sphere of radius 0 must find nothing.
    EXPECT_TRUE(Physics::OverlapSphere(glm::vec3(5.f, 0.f, 0.f), 0.f).empty());
}

}  // namespace
}  // namespace eng::test
