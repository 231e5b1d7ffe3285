// The virtual joystick: its stick under a finger and the arrow keys, and the creature it
// walks relative to the camera's facing, by transform or through a character controller.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/VirtualJoystick.h"
#include "tests/engine/UiTestSupport.h"

namespace eng::test {
namespace {

// Half a second is 30 frames, so at moveSpeed 6 a full push covers 0.1 units a frame and 3 units
// in 30 frames.
constexpr float kFrame = 1.f / 60.f;

// Builds one joystick on a 1920 by 1080 screen, with a creature and a camera as plain objects in
// the same world. Input is injected first and then a frame is ticked, so the stick is read after
// it has had a frame to take the input in. The creature is not handed to the stick here; tests
// that walk it call SetControlled themselves.
class JoystickTest : public UiTest {
protected:
    JoystickTest() : UiTest(1920, 1080) {
        // The left 40 % of the screen is the zone; the base is 300 units wide at (300, 300).
        zone = Panel("Joystick", {{0, 0}, {0.4f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        // The zone is invisible but must still catch fingers: the resting base spans 150 to 450
        // both ways, so the touch at (400, 500) lands on the zone alone.
        zone->color.a = 0.f;
        GameObject* base = Node("Background", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {300, 300}}, zone->gameObject());
        GameObject* thumb = Node("Handle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120}}, base);
        stick = zone->gameObject()->AddComponent<VirtualJoystick>();
        stick->background = base->transform()->asRect();
        stick->handle = thumb->transform()->asRect();
        creature = GameObject::Create("Player")->transform();
        camera = GameObject::Create("Camera")->transform();
        stick->cameraTransform = camera;
        // Zero means turning at once, not never: the walk test expects the creature to face its
        // new way even when that is half a turn round. The turning test sets a real speed instead.
        stick->turnSpeed = 0.f;
        stick->moveSpeed = 6.f;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    // Yaw on the ground in degrees, from the forward vector: 0 looks along +Z and 90 along +X. The
    // result lies between -180 and 180, so a comparison near a half turn has to wrap the
    // difference.
    float Yaw(const Transform* t) {
        const glm::vec3 f = t->forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    Image* zone = nullptr;
    VirtualJoystick* stick = nullptr;
    Transform* creature = nullptr;
    Transform* camera = nullptr;
};

TEST_F(JoystickTest, AFingerPushesTheStickWhereItLands) {
    EXPECT_EQ(stick->thumbDistance(), 0.f);
    const glm::vec2 land(400, 500);
    Input::InjectTouch(1, TouchPhase::Began, land);
    Frames(1);
    EXPECT_TRUE(stick->isHeld());
    EXPECT_EQ(glm::vec2(stick->background->position()), land) << "a dynamic base comes to the finger";
    EXPECT_EQ(stick->thumbDistance(), 0.f);

    // The base has moved to the landing point, so the push is measured from there: 75 of 150
    // pixels gives 0.5.
    Input::InjectTouch(1, TouchPhase::Moved, land + glm::vec2(75, 0));   // half the 150-pixel radius
    Frames(1);
    EXPECT_NEAR(stick->thumbDistance(), 0.5f, 1e-4);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4);
    EXPECT_NEAR(stick->Vertical(), 0.f, 1e-4);
    EXPECT_NEAR(stick->handle->anchoredPosition().x, 75.f, 1e-3);

    // Positions are absolute, so this replaces the earlier 75 sideways instead of adding to it.
    // The finger is four radii below the centre; the length is cut to 1 and the direction kept,
    // which gives Vertical -1.
    Input::InjectTouch(1, TouchPhase::Moved, land + glm::vec2(0, -600));
    Frames(1);
    EXPECT_NEAR(stick->thumbDistance(), 1.f, 1e-5) << "no further than the rim";
    EXPECT_NEAR(stick->Vertical(), -1.f, 1e-5);

    Input::InjectTouch(1, TouchPhase::Ended, land + glm::vec2(0, -600));
    Frames(1);
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->thumbDistance(), 0.f);
    EXPECT_EQ(stick->Horizontal(), 0.f);
    // Letting go has to undo the dynamic move as well as the push, since the base was last under
    // the finger at (400, 500).
    EXPECT_EQ(stick->background->anchoredPosition(), glm::vec2(300, 300)) << "the base goes back to rest";
    EXPECT_EQ(stick->handle->anchoredPosition(), glm::vec2(0.f));
}

TEST_F(JoystickTest, ASecondFingerDoesNotTakeTheStickAndTheEventSystemSwitchLetsItGo) {
    Input::InjectTouch(1, TouchPhase::Began, {400, 500});
    Frames(1);
    Input::InjectTouch(1, TouchPhase::Moved, {400, 650});
    // The second finger lands inside the zone in the same frame as the first one's move. If it
    // took over, the base would jump to (200, 200) and the push of 150 pixels up would be lost.
    Input::InjectTouch(2, TouchPhase::Began, {200, 200});
    Frames(1);
    EXPECT_NEAR(stick->Vertical(), 1.f, 1e-5);
    EXPECT_EQ(glm::vec2(stick->background->position()), glm::vec2(400, 500));
    // No frame runs before the next check, so the stick has to read zero as soon as the event
    // system is disabled, although finger 1 was never lifted.
    events->SetEnabled(false);
    EXPECT_EQ(stick->thumbDistance(), 0.f) << "blocked input lets the stick go";
}

TEST_F(JoystickTest, ItWalksTheCreatureTheWayThePushPointsAsSeenFromTheCamera) {
    stick->SetControlled(creature);
    struct Case {
        // The expected heading is the camera's yaw plus the push's own angle, where up is 0 and
        // right is 90. For the last case a push of (1, 1) is 45 degrees, and 30 + 45 = 75.
        float cameraYaw;    // degrees
        glm::vec2 push;
        float walkYaw;      // the way the creature goes and faces
    };
    const std::vector<Case> cases = {
        {0, {0, 1}, 0},     {0, {1, 0}, 90},     {0, {-1, 0}, -90},   {0, {0, -1}, 180},
        {90, {0, 1}, 90},   {90, {1, 0}, 180},   {180, {0, 1}, 180},  {-45, {0, 1}, -45},
        {30, {1, 1}, 75},
    };
    // The cases share one creature and one stick, so each puts the creature back at the origin and
    // ends its touch. The facing is left over from the case before, which makes the next case turn
    // from there.
    for (const Case& c : cases) {
        // A camera tilted down at the creature still walks it along the ground.
        camera->SetRotation(Transform::Euler({35.f, c.cameraYaw, 0.f}));
        creature->SetPosition(glm::vec3(0.f));
        // Read after the previous touch has ended, so this is the resting centre. Landing exactly
        // there gives no push, and the frame of the landing adds no distance.
        const glm::vec2 base(stick->background->position());
        Input::InjectTouch(1, TouchPhase::Began, base);
        Frames(1);
        // Normalizing first puts every push exactly on the rim, diagonals included, so each case
        // walks at full speed.
        Input::InjectTouch(1, TouchPhase::Moved, base + glm::normalize(c.push) * 150.f);
        Frames(30);
        Input::InjectTouch(1, TouchPhase::Ended, base);
        Frames(1);
        const glm::vec3 p = creature->position();
        EXPECT_NEAR(p.y, 0.f, 1e-4);
        // 6 * 30 / 60 = 3 units. The camera's 35 degree tilt must not shorten this: a forward
        // vector flattened without being normalized again would give about 3 * cos 35 = 2.46. The
        // frames of landing and release must add nothing either.
        EXPECT_NEAR(std::hypot(p.x, p.z), 6.f * 30 * kFrame, 1e-3) << "moveSpeed, for the frames it was pushed";
        // The remainder folds the difference into -180 to 180, so a measured -180 against an
        // expected 180 counts as equal.
        EXPECT_NEAR(std::remainder(glm::degrees(std::atan2(p.x, p.z)) - c.walkYaw, 360.f), 0.f, 0.05) << "camera " << c.cameraYaw;
        const float faced = Yaw(creature);
        EXPECT_NEAR(std::remainder(faced - c.walkYaw, 360.f), 0.f, 0.05) << "it faces the way it walks";
    }
}

TEST_F(JoystickTest, TheMovementSwitchStopsTheWalkButNotTheStick) {
    stick->SetControlled(creature);
    // The key is never released, so it stays down through both halves of the test and the movement
    // switch is the one thing that changes.
    Input::InjectKey(KeyCode::UpArrow, true);
    stick->SetMoveEnabled(false);
    Frames(10);
    EXPECT_NEAR(stick->Vertical(), 1.f, 1e-6) << "the stick still reads";
    EXPECT_EQ(creature->position(), glm::vec3(0.f));
    stick->SetMoveEnabled(true);
    Frames(10);
    // 6 * 10 / 60 = 1 unit: just the ten frames after the switch came back count, and the blocked
    // ones are not made up for.
    EXPECT_NEAR(creature->position().z, 6.f * 10 * kFrame, 1e-4);
}

TEST_F(JoystickTest, ArrowKeysPushTheStickAndWasdDoesNot) {
    // W and A stay down to the end. If they counted, A would cancel the right arrow below, and the
    // stick would not return to zero once the arrows are released.
    Input::InjectKey(KeyCode::W, true);
    Input::InjectKey(KeyCode::A, true);
    Frames(1);
    EXPECT_EQ(stick->thumbDistance(), 0.f);
    Input::InjectKey(KeyCode::RightArrow, true);
    Input::InjectKey(KeyCode::UpArrow, true);
    Frames(1);
    EXPECT_NEAR(stick->thumbDistance(), 1.f, 1e-5);
    // Both arrows together are brought back to length 1, so each axis reads about 0.707 instead of
    // 1.
    EXPECT_NEAR(stick->Horizontal(), std::sqrt(0.5f), 1e-5) << "a diagonal is no faster";
    EXPECT_NEAR(stick->handle->anchoredPosition().y, 150.f * std::sqrt(0.5f), 1e-3) << "the thumb shows the keys";
    Input::InjectKey(KeyCode::RightArrow, false);
    Input::InjectKey(KeyCode::UpArrow, false);
    Frames(1);
    EXPECT_EQ(stick->thumbDistance(), 0.f);
}

TEST_F(JoystickTest, ItTurnsTowardsTheWayAtItsTurnSpeed) {
    stick->SetControlled(creature);
    stick->turnSpeed = 180.f;   // degrees a second: 3 a frame
    Input::InjectKey(KeyCode::RightArrow, true);
    Frames(1);
    EXPECT_NEAR(Yaw(creature), 3.f, 0.01);
    Frames(9);
    EXPECT_NEAR(Yaw(creature), 30.f, 0.05);
    // The ten frames so far made 30 degrees; sixty more at 3 each would reach 210, so the turn has
    // to end at the target without overshooting.
    Frames(60);
    EXPECT_NEAR(Yaw(creature), 90.f, 0.01) << "and stops there";
}

TEST_F(JoystickTest, ACharacterControllerCarriesTheCreatureWithGravity) {
    auto* ground = GameObject::Create("ground");
    // The box is 1 high and centred at -0.5, so its top face is at y = 0, the height the creature
    // should end up at.
    ground->transform()->SetPosition({0.f, -0.5f, 0.f});
    auto* box = ground->AddComponent<BoxCollider>();
    box->size = {60.f, 1.f, 60.f};
    box->isStatic = true;
    box->Refresh();
    // A wall 3 m ahead stops it.
    auto* wallObject = GameObject::Create("wall");
    // Centred at 3.5 and 1 deep, the wall has its near face at z = 3; it stands from y = 0 to 2,
    // in the way of the creature on the ground.
    wallObject->transform()->SetPosition({0.f, 1.f, 3.5f});
    auto* wall = wallObject->AddComponent<BoxCollider>();
    wall->size = {10.f, 2.f, 1.f};
    wall->isStatic = true;
    wall->Refresh();

    creature->SetPosition({0.f, 1.5f, 0.f});   // above the ground: it falls while it walks
    auto* controller = creature->gameObject()->AddComponent<CharacterController>();
    controller->center = {0.f, 1.f, 0.f};
    controller->Refresh();
    stick->SetControlled(creature);
    Input::InjectKey(KeyCode::UpArrow, true);
    // Two seconds at 6 units a second would carry the creature 12 units if nothing stood in its
    // way.
    Frames(120);
    const glm::vec3 p = creature->position();
    EXPECT_NEAR(p.y, 0.f, 0.1) << "on the ground";
    EXPECT_GT(p.z, 2.f);
    // The controller's edge touches the wall before its centre does, so the centre stops about one
    // radius short of z = 3.
    EXPECT_LT(p.z, 3.f - controller->radius + 0.1f) << "the wall holds it";
    EXPECT_NEAR(Yaw(creature), 0.f, 0.05);
}

}  // namespace
}  // namespace eng::test
