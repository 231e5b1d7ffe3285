/*
 * Walks a character controller through small physics worlds and checks where its feet end up. The
 * fixture lays a flat floor and puts a creature on it; tests add obstacles with Box() and Ramp()
 * and then call Walk(), which sets a speed and runs whole frames. In each frame the Walker passes
 * that speed to SimpleMove() and then calls afterMove, where a test can check the position in
 * mid-walk. The terrain and disabled-controller tests also call Move() directly, which takes a
 * displacement instead of a speed.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Drives a controller the way the joystick does: SimpleMove every frame.
class Walker : public Component {
public:
    glm::vec3 speed{0.f};
    std::function<void()> afterMove;
    void Update() override {
        // SimpleMove() brings gravity with it: a speed of zero still lets the creature fall, which
        // several tests use to settle it.
        GetComponent<CharacterController>()->SimpleMove(speed);
        if (afterMove) afterMove();
    }
};

class TriggerCount : public Component {
public:
    int enters = 0;
    Collider* last = nullptr;
    void OnTriggerEnter(Collider* other) override {
        if (!dynamic_cast<CharacterController*>(other)) return;   // the ground touches it too
        ++enters;
        last = other;
    }
};

class CharacterControllerTest : public WorldTest {
protected:
    void SetUp() override {
        // Flat static ground whose top is at y = 0.
        Box("ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(60.f, 1.f, 60.f));
        GameObject* go = GameObject::Create("creature");
        // Starts 5 cm above the floor, so it is not in contact yet and settles in the first
        // frames.
        go->transform()->SetPosition(glm::vec3(0.f, 0.05f, 0.f));
        controller = go->AddComponent<CharacterController>();
        controller->center = glm::vec3(0.f, 1.f, 0.f);   // the object's position is at its feet
        controller->Refresh();
        walker = go->AddComponent<Walker>();
    }

    BoxCollider* Box(const char* name, const glm::vec3& position, const glm::vec3& size) {
        // The position is the middle of the box, so its top is at y + size.y / 2: the floor at
        // -0.5 with a height of 1 ends at 0.
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isStatic = true;
        box->Refresh();
        return box;
    }

    // A ramp 10 m wide starting at z = 2 on the ground and rising at `degrees` towards +z.
    void Ramp(float degrees) {
        // The ramp runs 20 m, from z = 2 to z = 22. At 20 degrees it rises 20 * 0.364, about 7.3
        // m.
        const float rise = 20.f * std::tan(glm::radians(degrees));
        auto* mesh = GameObject::Create("ramp")->AddComponent<MeshCollider>();
        mesh->vertices = {{-5.f, 0.f, 2.f}, {5.f, 0.f, 2.f}, {-5.f, rise, 22.f}, {5.f, rise, 22.f}};
        // Both triangles are wound so that their normals point up and back towards the walker;
        // keep that order when changing the vertices.
        mesh->indices = {0, 2, 1, 1, 2, 3};
        mesh->isStatic = true;
        mesh->Refresh();
    }

    void Walk(const glm::vec3& speed, double seconds) {
        walker->speed = speed;
        // Rounded, because the quotient may fall just below a whole number and a plain cast would
        // then lose a frame: 0.5 s is 30 frames.
        Frames(static_cast<int>(std::lround(seconds / kFrame)), kFrame);
    }

    glm::vec3 feet() const { return controller->transform()->position(); }

    CharacterController* controller = nullptr;
    Walker* walker = nullptr;
};

TEST_F(CharacterControllerTest, FallsToTheGroundAndStaysOnIt) {
    controller->transform()->SetPosition(glm::vec3(0.f, 5.f, 0.f));
    float lowest = 5.f;
    // Keeps the lowest point of all frames. A creature that sank through the floor and was pushed
    // back up would pass a check of the end position alone.
    walker->afterMove = [&] { lowest = std::min(lowest, feet().y); };
    Walk(glm::vec3(0.f), 0.5);
    EXPECT_FALSE(controller->isGrounded()) << "still in the air half a second later";
    Walk(glm::vec3(0.f), 1.5);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(feet().y, 0.f, 0.05f);
    EXPECT_GE(lowest, -0.005f) << "never below the ground";
    EXPECT_TRUE(controller->collisionFlags() & CollisionFlags::kBelow);
    // One more second at rest shows that it neither loses its grounded state nor drifts.
    Walk(glm::vec3(0.f), 1.0);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(feet().y, 0.f, 0.05f);
}

TEST_F(CharacterControllerTest, WalksUpAGentleRamp) {
    Ramp(20.f);
    Walk(glm::vec3(0.f, 0.f, 3.f), 2.0);
    // 3 m/s for 2 s gives 6 m, measured along z and not along the slope.
    EXPECT_NEAR(feet().z, 6.f, 0.2f) << "the slope does not slow it much";
    // The ramp starts at z = 2, so at z = 6 the surface is 4 * 0.364, about 1.46 m high.
    EXPECT_NEAR(feet().y, (feet().z - 2.f) * std::tan(glm::radians(20.f)), 0.1f) << "on the ramp's surface";
    EXPECT_TRUE(controller->isGrounded());
    // 7.5 m back from about z = 6 ends near z = -1.5, well past the foot of the ramp.
    Walk(glm::vec3(0.f, 0.f, -3.f), 2.5);
    EXPECT_NEAR(feet().y, 0.f, 0.05f) << "and down it again, on the ground";
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(CharacterControllerTest, DoesNotWalkUpASlopeSteeperThanItsLimit) {
    Ramp(60.f);
    Walk(glm::vec3(0.f, 0.f, 3.f), 2.0);
    // Unhindered it would get to z = 6. It may still step up a little at the foot of the ramp,
    // hence the allowance for stepOffset in the height.
    EXPECT_LT(feet().z, 2.5f);
    EXPECT_LT(feet().y, controller->stepOffset + 0.1f);
}

TEST_F(CharacterControllerTest, StopsAtAWallAndSlidesAlongIt) {
    Box("wall", glm::vec3(3.f, 2.f, 0.f), glm::vec3(1.f, 4.f, 30.f));   // its face at x = 2.5
    Walk(glm::vec3(3.f, 0.f, 0.f), 2.0);
    EXPECT_NEAR(feet().x, 2.5f - controller->radius, 0.05f);
    // The check above allows a small gap on either side; this one rules out the side where the
    // body would be inside the wall.
    EXPECT_LE(feet().x, 2.5f - controller->radius);
    EXPECT_NEAR(feet().y, 0.f, 0.05f);
    EXPECT_TRUE(controller->collisionFlags() & CollisionFlags::kSides);

    // The x part of the speed is blocked and the z part must be kept: 3 m in one second, nearly
    // all of which is expected.
    Walk(glm::vec3(3.f, 0.f, 3.f), 1.0);
    EXPECT_LE(feet().x, 2.5f - controller->radius);
    EXPECT_GT(feet().z, 2.5f) << "slides along the wall";
}

struct StepCase {
    // Becomes the name of the test case, so it may hold only letters and digits.
    const char* what;
    float stepHeight;
    bool isClimbed;
};

class CharacterControllerStepTest : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CharacterControllerStepTest, ClimbsStepsNoTallerThanItsStepOffset) {
    const float h = GetParam().stepHeight;
    // Lifted by half its height so that it rests on the floor with its top at h. It reaches to x =
    // 7, and a walk of 6 m ends while the creature is still on top.
    Box("step", glm::vec3(5.f, h * 0.5f, 0.f), glm::vec3(4.f, h, 10.f));   // from x = 3
    Walk(glm::vec3(3.f, 0.f, 0.f), 2.0);
    if (GetParam().isClimbed) {
        EXPECT_GT(feet().x, 4.f);
        EXPECT_NEAR(feet().y, h, 0.05f);
    } else {
        EXPECT_NEAR(feet().x, 3.f - controller->radius, 0.05f);
        EXPECT_NEAR(feet().y, 0.f, 0.05f);
    }
    EXPECT_TRUE(controller->isGrounded());
}

// The fixture leaves stepOffset at its default, so that default has to let 0.28 pass and stop 0.6.
// Changing it beyond those bounds breaks these cases.
INSTANTIATE_TEST_SUITE_P(Physics, CharacterControllerStepTest,
                         ::testing::Values(StepCase{"Kerb", 0.15f, true}, StepCase{"Stair", 0.28f, true},
                                           StepCase{"Ledge", 0.6f, false}, StepCase{"Wall", 1.5f, false}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.what); });

TEST_F(CharacterControllerTest, NeverSinksIntoTerrainWhenFallingFastOrWalkingOverBumps) {
    std::vector<float> heights;
    for (int z = 0; z < 41; ++z) {
        // Rows run along x, one after the other in z. The two waves add up to heights between -2
        // and 2 m.
        for (int x = 0; x < 41; ++x) heights.push_back(std::sin(x * 0.4f) * 1.2f + std::cos(z * 0.3f) * 0.8f);
    }
    GameObject* ground = GameObject::Create("terrain");
    // 41 samples 1 m apart span 40 m, so this corner centres the terrain on the origin. Raised by
    // 10 m, it lies well above the fixture's floor, and a creature that fell through would end far
    // below the surface.
    ground->transform()->SetPosition(glm::vec3(-20.f, 10.f, -20.f));
    auto* terrain = ground->AddComponent<TerrainCollider>();
    terrain->SetHeights(41, 41, 1.f, std::move(heights));
    // Turns a world position into the terrain's own coordinates and its height back into a world
    // one, undoing the offsets of -20 and 10. It also fails when the creature has left the
    // terrain.
    auto surface = [&](const glm::vec3& p) {
        float h = 0.f;
        EXPECT_TRUE(terrain->SampleLocalHeight(p.x + 20.f, p.z + 20.f, h));
        return h + 10.f;
    };

    // Dropped from high up at 3 m a frame.
    walker->SetEnabled(false);
    controller->transform()->SetPosition(glm::vec3(1.3f, 60.f, -2.7f));
    for (int i = 0; i < 40; ++i) {
        // 40 moves of 3 m are 120 m, far more than the drop of about 50 m. A check of the end
        // positions alone could step right over a surface this thin.
        controller->Move(glm::vec3(0.f, -3.f, 0.f));
        ASSERT_GE(feet().y, surface(feet()) - 0.01f) << "frame " << i;
    }
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(feet().y, surface(feet()), 0.1f);

    // Across the bumps with gravity of its own.
    walker->SetEnabled(true);
    // An ASSERT in a lambda leaves only the lambda, so the walk goes on and each bad frame is
    // reported.
    walker->afterMove = [&] { ASSERT_GE(feet().y, surface(feet()) - 0.01f); };
    // 12 m in x and 9 m in z end near (13, 6), still inside the terrain's edge at 20.
    Walk(glm::vec3(4.f, 0.f, 3.f), 3.0);
    EXPECT_GT(feet().x, 8.f);
    EXPECT_NEAR(feet().y, surface(feet()), 0.15f);

    // Put a little into the ground, it climbs out at its next move.
    walker->afterMove = nullptr;
    controller->transform()->SetPosition(glm::vec3(feet().x, surface(feet()) - 0.3f, feet().z));
    Walk(glm::vec3(0.f), 0.1);
    EXPECT_GE(feet().y, surface(feet()) - 0.01f);
}

TEST_F(CharacterControllerTest, TriggersMeetTheControllerButNeverBlockIt) {
    GameObject* zone = GameObject::Create("zone");
    zone->transform()->SetPosition(glm::vec3(3.f, 1.f, 0.f));
    auto* counter = zone->AddComponent<TriggerCount>();
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = glm::vec3(1.f, 2.f, 10.f);
    box->isTrigger = true;
    box->Refresh();
    Walk(glm::vec3(3.f, 0.f, 0.f), 2.0);
    EXPECT_GT(feet().x, 5.f);
    // Crossing the 1 m zone takes many frames, yet the entry must be reported once and not in
    // every frame.
    EXPECT_EQ(counter->enters, 1);
    EXPECT_EQ(counter->last, controller);
}

TEST_F(CharacterControllerTest, CollidersOnLayersLeftOutOfItsMaskDoNotBlockIt) {
    // The same wall as in StopsAtAWallAndSlidesAlongIt, where it does block, so getting past it
    // here is due to the mask.
    BoxCollider* wall = Box("wall", glm::vec3(3.f, 2.f, 0.f), glm::vec3(1.f, 4.f, 30.f));
    wall->gameObject()->layer = 10;
    // Each layer is one bit of the mask; this clears bit 10 and keeps all the others.
    controller->collisionMask = ~(1u << 10);
    Walk(glm::vec3(3.f, 0.f, 0.f), 2.0);
    EXPECT_GT(feet().x, 5.f);
}

TEST_F(CharacterControllerTest, StandsStillAtTimeScaleZero) {
    // Lets the creature settle first, so that its small initial drop is not part of the
    // comparison.
    Walk(glm::vec3(0.f), 0.5);
    const glm::vec3 before = feet();
    world.clock().SetTimeScale(0.f);
    // All 60 frames still run and call SimpleMove(), but with no game time passing in them.
    Walk(glm::vec3(3.f, 0.f, 0.f), 1.0);
    EXPECT_EQ(feet(), before);
    EXPECT_EQ(controller->velocity(), glm::vec3(0.f));
}

TEST_F(CharacterControllerTest, MovingADisabledControllerIsRefusedWithAHint) {
    controller->SetEnabled(false);
    const glm::vec3 before = feet();
    // Marks the place in the log, so that only lines written by the refused move are counted.
    const std::size_t mark = Log::NextIndex();
    EXPECT_EQ(controller->Move(glm::vec3(1.f, 0.f, 0.f)), CollisionFlags::kNone);
    EXPECT_EQ(feet(), before);
    const auto lines = Log::LinesSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("enable it first"));
}

}  // namespace
}  // namespace eng::test
