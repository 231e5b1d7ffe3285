// The orbit camera: its place in the boot, the pivot riding on the body, the easing to the rest
// position, the wall test and what never counts as a wall, dragging with its pitch limits, the
// inspector angles, the slow turn and the wheel distance; and the HUD drag of the automation
// port turning it.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/automation/AutomationCommands.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiCommands.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/fight/CameraWorld.h"

namespace {

using tarsuvo_test::LogCapture;

// The default tolerance per axis. The wall tests pass a wider one, as their points come out of a
// physics query.
constexpr float kEps = 1e-4f;
// One frame. The easing share k of a frame is TargetBodyRotateLerp times this, so 6 gives 0.1 and
// 30 gives 0.5.
constexpr double kDt = 1.0 / 60.0;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraControlsTest : public tarsuvo_test::CameraWorld {
protected:
    // The pivot's pitch and yaw as the drag reads them (roll 0).
    void SetPivotAngles(float pitch, float yaw) { Pivot()->SetEulerAngles(glm::vec3(pitch, yaw, 0.f)); }
    // GetInpectorEulers rounds to whole degrees, which is why the tests can compare these angles
    // with exact equality.
    glm::vec3 PivotAngles() const { return CameraControls::GetInpectorEulers(Pivot()); }
};

// ---- boot and set-up

TEST_F(CameraControlsTest, TheBootKeepsTheMainCamerasControlsAndTheUiProjectsThroughThem) {
    EXPECT_EQ(GameManager::GetInstance()->cameraCtrl.Get(), controls);
    EXPECT_EQ(UIManager::GetInstance().mainCamera.Get(), camera);
}

TEST_F(CameraControlsTest, ControlsMadeLaterTakeOverTheUiProjectionFromTheSceneCamera) {
    eng::GameObject* other = eng::GameObject::Create("SecondRig");
    auto* otherCamera = other->AddComponent<eng::Camera>();
    // A second camera alone changes nothing; it is the controls added next that take the
    // projection over.
    ASSERT_EQ(UIManager::GetInstance().mainCamera.Get(), camera);
    other->AddComponent<CameraControls>();
    EXPECT_EQ(UIManager::GetInstance().mainCamera.Get(), otherCamera);
}

TEST_F(CameraControlsTest, FirstEnableTakesTheOffsetAndFindsThePlayerByTag) {
    EXPECT_EQ(controls->TargetBody.Get(), body);
    EXPECT_EQ(controls->CameraPivot.Get(), pivot) << "the camera's parent is its pivot";
    ExpectVec(controls->offset, kRest);

    // Enabled again elsewhere: the first offset stays.
    Cam()->SetLocalPosition(glm::vec3(0.f, 3.f, -9.f));
    // Switching off and on runs the enabling a second time, now with the camera at another place.
    // Taking the offset again would yield (0, 3, -9).
    controls->SetEnabled(false);
    controls->SetEnabled(true);
    ExpectVec(controls->offset, kRest);
}

TEST_F(CameraControlsTest, ABodyGivenInTheSceneIsKept) {
    eng::GameObject* statue = eng::GameObject::Create("Statue");
    // The batch holds back the awakening until TargetBody is set. Without it the controls would
    // start with no body and look for the player by tag.
    world.BeginBatch();
    eng::GameObject* rig = eng::GameObject::Create("OtherCamera");
    auto* other = rig->AddComponent<CameraControls>();
    other->TargetBody = statue;
    world.AwakenBatch(world.EndBatch());
    EXPECT_EQ(other->TargetBody.Get(), statue);
}

// ---- following and easing

TEST_F(CameraControlsTest, ThePivotRidesOnTheBodyExactlyEveryFrame) {
    // k is only 1/30 here, so a pivot that was eased towards the body would lag visibly, most of
    // all on the last step, a jump of more than ten units.
    controls->TargetBodyRotateLerp = 2.f;
    const glm::vec3 path[] = {{3.f, 0.f, 4.f}, {3.5f, 0.2f, 4.6f}, {-7.f, 1.f, 2.f}};
    for (const glm::vec3& at : path) {
        body->transform()->SetPosition(at);
        Frame(kDt);
        ExpectVec(Pivot()->position(), at + glm::vec3(0.f, 1.5f, 0.f), 1e-5f);
    }
}

// Walks its object at a steady pace in Update, as the joystick moves the creature.
class Walker : public eng::Component {
public:
    // Moves in Update by the frame's scaled time, so the camera has to place itself after this to
    // follow within the same frame.
    void Update() override { transform()->SetPosition(transform()->position() + velocity * eng::Time::deltaTime()); }
    glm::vec3 velocity{0.f};
};

TEST_F(CameraControlsTest, ABodyWalkingAtASteadyPaceCarriesTheCameraAtThatPaceWithoutJitter) {
    body->AddComponent<Walker>()->velocity = glm::vec3(4.f, 0.f, 3.f);
    // Measured before the first frame, so the first step must already be a full one: (4, 0, 3) /
    // 60, about (0.067, 0, 0.05). Following the body's place of the frame before would make it
    // zero.
    glm::vec3 last = Cam()->position();
    for (int i = 0; i < 120; ++i) {
        Frame(kDt);
        const glm::vec3 now = Cam()->position();
        ExpectVec(now - last, glm::vec3(4.f, 0.f, 3.f) * static_cast<float>(kDt), 1e-4f);
        last = now;
    }
}

TEST_F(CameraControlsTest, WithNoWallTheCameraEasesToItsRestPositionByKEachFrame) {
    controls->TargetBodyRotateLerp = 6.f;   // k = 6 × 1/60 = 0.1
    controls->cameraStartPos = glm::vec3(0.f, 1.f, -6.f);
    glm::vec3 expected = kRest;
    for (int i = 0; i < 3; ++i) {
        Frame(kDt);
        // Each frame covers a tenth of the way that is left, not of the whole way: after three
        // frames 0.9 × 0.9 × 0.9 = 72.9% of it remains.
        expected += (controls->cameraStartPos - expected) * 0.1f;
        ExpectVec(Cam()->localPosition(), expected);
    }
    // In the pivot's space: turning the pivot carries the camera round with it at once.
    SetPivotAngles(0.f, 90.f);
    // No frame runs between the turn and this check, so the camera's new place comes from being
    // the pivot's child and not from the easing.
    const glm::vec3 local = Cam()->localPosition();
    ExpectVec(Cam()->position(), Pivot()->TransformPoint(local));

    // 1000 / 60 is about 16.7; used unclamped it would throw the camera far past its rest
    // position.
    controls->TargetBodyRotateLerp = 1000.f;   // k clamped to 1
    Frame(kDt);
    ExpectVec(Cam()->localPosition(), controls->cameraStartPos);
}

TEST_F(CameraControlsTest, TheCameraStaysPutWhileThePausedGameHasNoFrameTime) {
    controls->cameraStartPos = glm::vec3(0.f, 2.f, -8.f);
    // With a time scale of 0 the frame time is 0 and so is k, which leaves the camera where it was
    // although its rest position has changed.
    eng::Time::SetTimeScale(0.f);
    for (int i = 0; i < 30; ++i) Frame(kDt);
    ExpectVec(Cam()->localPosition(), kRest);
}

// ---- walls

class CameraWallTest : public CameraControlsTest {
protected:
    // A thin wall across the way from the pivot (0, 1.5, 0) to Origin (0, 2, -3.5), its front
    // face at z = -1.9: the line meets it at t = 1.9 / 3.5.
    void BuildWall(const std::string& layer = "Default", bool isTrigger = false) {
        Wall("wall", glm::vec3(0.f, 2.f, -2.f), glm::vec3(6.f, 6.f, 0.2f), layer, isTrigger);
    }
    static glm::vec3 WallPoint() {
        const glm::vec3 from(0.f, 1.5f, 0.f), to(0.f, 2.f, -3.5f);
        // Works out to about (0, 1.771, -1.9): 54.3% of the way from the pivot to Origin.
        return from + (to - from) * (1.9f / 3.5f);
    }
};

TEST_F(CameraWallTest, AWallPullsTheCameraTo80PercentOfThePivotToWallWayEasedByK) {
    BuildWall();
    controls->TargetBodyRotateLerp = 6.f;   // k = 0.1
    const glm::vec3 pivotAt(0.f, 1.5f, 0.f);
    // 80% of the way from the pivot to the hit, about (0, 1.717, -1.52), which leaves a gap
    // between the camera and the wall's face at -1.9.
    const glm::vec3 target = pivotAt + (WallPoint() - pivotAt) * 0.8f;
    glm::vec3 expected = Cam()->position();
    for (int i = 0; i < 3; ++i) {
        Frame(kDt);
        ExpectVec(controls->wallHit, WallPoint(), 1e-3f);
        // Eased in world space, unlike the way to the rest position, which is eased in the pivot's
        // space. The step starts from where the camera stands, so a wall never makes it jump at k
        // = 0.1.
        expected += (target - expected) * 0.1f;
        ExpectVec(Cam()->position(), expected, 1e-3f);
    }
    // After 200 more frames 0.9 to the power of 200 of the distance is left, far below the
    // tolerance.
    for (int i = 0; i < 200; ++i) Frame(kDt);
    ExpectVec(Cam()->position(), target, 1e-3f);
    EXPECT_GT(Cam()->position().z, -1.9f) << "in front of the wall";
}

TEST_F(CameraWallTest, OnceTheWallIsGoneTheCameraEasesBackToRest) {
    eng::BoxCollider* wall = Wall("wall", glm::vec3(0.f, 2.f, -2.f), glm::vec3(6.f, 6.f, 0.2f));
    controls->TargetBodyRotateLerp = 30.f;
    for (int i = 0; i < 60; ++i) Frame(kDt);
    // Makes sure that the wall had pulled the camera in; otherwise finding it at rest later would
    // prove nothing.
    ASSERT_GT(Cam()->position().z, -1.9f);
    // Removed at once, so the wall test of the next frame no longer finds the collider.
    eng::DestroyImmediate(wall->gameObject());
    for (int i = 0; i < 120; ++i) Frame(kDt);
    ExpectVec(Cam()->localPosition(), kRest, 1e-3f);
}

// The wall is the same in each case; only its layer and its trigger flag differ.
struct WallCase {
    // Becomes the end of the test's name, where spaces are not allowed; hence "IgnoreRaycast" here
    // beside the layer "Ignore Raycast".
    const char* what;
    const char* layer;
    bool isTrigger;
    bool isPulled;
};

class CameraWallLayerTest : public CameraWallTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(CameraWallLayerTest, OnlySolidSceneryCountsAsAWall) {
    BuildWall(GetParam().layer, GetParam().isTrigger);
    controls->TargetBodyRotateLerp = 30.f;
    // At k = 0.5 the distance halves each frame, so 120 frames are ample to arrive at either
    // place.
    for (int i = 0; i < 120; ++i) Frame(kDt);
    if (GetParam().isPulled) {
        EXPECT_GT(Cam()->position().z, -1.9f);
        ExpectVec(controls->wallHit, WallPoint(), 1e-3f);
    } else {
        ExpectVec(Cam()->localPosition(), kRest, 1e-3f);
    }
}

// Default, Floor and Water stop the camera. The layers Player, Ignore Raycast and Enemy do not,
// and neither does a trigger, even on a layer that otherwise counts.
INSTANTIATE_TEST_SUITE_P(CameraControls, CameraWallLayerTest,
                         ::testing::Values(WallCase{"Default", "Default", false, true},
                                           WallCase{"Floor", "Floor", false, true},
                                           WallCase{"Water", "Water", false, true},
                                           WallCase{"Player", "Player", false, false},
                                           WallCase{"IgnoreRaycast", "Ignore Raycast", false, false},
                                           WallCase{"Enemy", "Enemy", false, false},
                                           WallCase{"DefaultTrigger", "Default", true, false},
                                           WallCase{"FloorTrigger", "Floor", true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraWallTest, TheWallTestReachesTheRestPositionOfEachKind) {
    // A big kind rests far out: a wall beyond the old marker still stands in the way.
    controls->cameraStartPos = glm::vec3(0.f, 2.f, -10.f);
    // The front face is at z = -5.9, beyond Origin's first place at -3.5 but short of the rest
    // position at -10. A test line that still ended at the old marker would miss it.
    Wall("far wall", glm::vec3(0.f, 2.f, -6.f), glm::vec3(8.f, 8.f, 0.2f));
    controls->TargetBodyRotateLerp = 30.f;
    for (int i = 0; i < 120; ++i) Frame(kDt);
    EXPECT_GT(Cam()->position().z, -5.9f);
    // The controls moved Origin, a child of the pivot, to the kind's rest position, and the line
    // is cast to it.
    ExpectVec(origin->transform()->localPosition(), controls->cameraStartPos);
}

TEST_F(CameraWallTest, WithoutOriginTheTestEndsAtTheRestPosition) {
    // With the marker gone the line needs another end; the wall is still met, as the rest position
    // lies behind it.
    controls->Origin.Reset();
    BuildWall();
    controls->TargetBodyRotateLerp = 30.f;
    for (int i = 0; i < 120; ++i) Frame(kDt);
    EXPECT_GT(Cam()->position().z, -1.9f);
}

TEST_F(CameraWallTest, AMarkerPlacedOffThePivotIsLeftWhereTheSceneHasIt) {
    // Taken off the pivot, the marker must no longer be moved to the rest position by the
    // controls.
    origin->transform()->SetParent(nullptr, true);
    origin->transform()->SetPosition(glm::vec3(0.f, 2.f, -1.f));   // short of the wall
    BuildWall();
    controls->TargetBodyRotateLerp = 30.f;
    // The line now ends at z = -1 and never reaches the wall's face at -1.9, so the camera is not
    // pulled although the wall stands between it and the pivot.
    for (int i = 0; i < 120; ++i) Frame(kDt);
    ExpectVec(origin->transform()->position(), glm::vec3(0.f, 2.f, -1.f));
    // The wall lies beyond the scene's marker.
    ExpectVec(Cam()->localPosition(), kRest, 1e-3f);
}

// ---- dragging

struct PitchCase {
    const char* what;
    // The pitch in degrees, positive when looking down.
    float startPitch;
    float dragY;        // pixels moved this frame (up positive)
    float endPitch;
};

class CameraPitchTest : public CameraControlsTest, public ::testing::WithParamInterface<PitchCase> {};

// One frame of 1/60 s with the finger moved dragY: ay = dragY × 2 / 60, a turn of −ay degrees.
TEST_P(CameraPitchTest, ThePitchStopsOnlyOnceItIsAtOrPastItsLimit) {
    const PitchCase& c = GetParam();
    // The yaw of 30 must come through unchanged, also when the pitch is refused.
    SetPivotAngles(c.startPitch, 30.f);
    MoveFinger(0, glm::vec2(900.f, 500.f), glm::vec2(0.f, c.dragY));
    // Called directly, as no surface receives drags in this fixture; 0 is the id of the finger
    // moved above.
    controls->RotateCamera(0);
    const glm::vec3 angles = PivotAngles();
    EXPECT_EQ(angles.x, c.endPitch);
    EXPECT_EQ(angles.y, 30.f);
    EXPECT_EQ(angles.z, 0.f);
}

// The limits are 70 down and -15 up, and they are compared with the pitch before the turn. From 68
// a step of 5 is therefore allowed and ends at 73, while from 70 or 73 a further step down is
// refused. A step back towards the middle goes through at a limit.
INSTANTIATE_TEST_SUITE_P(
    CameraControls, CameraPitchTest,
    ::testing::Values(PitchCase{"DownFrom20", 20.f, -150.f, 25.f},
                      PitchCase{"LastStepDownOvershoots", 68.f, -150.f, 73.f},
                      PitchCase{"AtTheLowerLimitRefused", 70.f, -150.f, 70.f},
                      PitchCase{"PastTheLowerLimitRefused", 73.f, -150.f, 73.f},
                      PitchCase{"UpFromTheLowerLimit", 70.f, 150.f, 65.f},
                      PitchCase{"LastStepUpOvershoots", -13.f, 150.f, -18.f},
                      PitchCase{"AtTheUpperLimitRefused", -15.f, 150.f, -15.f},
                      PitchCase{"DownFromTheUpperLimit", -15.f, -150.f, -10.f}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraControlsTest, DraggingSidewaysTurnsAboutTheVerticalAndKeepsTheHorizonLevel) {
    SetPivotAngles(20.f, 0.f);
    MoveFinger(0, glm::vec2(900.f, 500.f), glm::vec2(90.f, -60.f));   // 3° of yaw, 2° of pitch
    controls->RotateCamera(0);
    const glm::vec3 e = Pivot()->eulerAngles();
    EXPECT_NEAR(e.x, 22.f, 0.2f);
    // The axis leans by the pitch, so a turn of 3° about it shows as a larger yaw: 3 / cos 22° is
    // about 3.24.
    EXPECT_NEAR(e.y, 3.f / std::cos(glm::radians(22.f)), 0.02f) << "about the pivot's own, tilted vertical";
    // A roll of nearly nothing may read as 0.0001 or as 359.9999. Adding 180, taking the rest by
    // 360 and subtracting 180 brings both close to 0.
    EXPECT_NEAR(std::fmod(e.z + 180.f, 360.f) - 180.f, 0.f, 1e-3f);
    EXPECT_NEAR(glm::dot(Pivot()->right(), glm::vec3(0.f, 1.f, 0.f)), 0.f, 1e-5f) << "no roll";
}

TEST_F(CameraControlsTest, TheTurnScalesWithRotateSpeedAndTheFrameTime) {
    controls->rotateSpeed = 3.f;
    SetPivotAngles(0.f, 0.f);
    // At the usual 1/60 s and a rotateSpeed of 1, the same 60 px would turn it by 2°.
    MoveFinger(0, glm::vec2(900.f, 500.f), glm::vec2(60.f, 0.f), 1.0 / 30.0);   // 60 × 2 / 30 × 3 = 12°
    controls->RotateCamera(0);
    EXPECT_EQ(PivotAngles().y, 12.f);
}

TEST_F(CameraControlsTest, OnlyTheDraggingFingerTurnsTheCamera) {
    SetPivotAngles(10.f, 0.f);
    // Finger 1 goes down first, so it may stand before finger 0 among the touches. Taking the
    // first touch instead of looking for the id would turn the camera by the wrong finger.
    MoveFinger(1, glm::vec2(300.f, 300.f), glm::vec2(120.f, -120.f));
    eng::Input::InjectTouch(0, eng::TouchPhase::Began, glm::vec2(900.f, 500.f));
    Frame(kDt);
    // Another (120, -120) from (420, 180), where the first move left finger 1, so it has a
    // movement in the very frame that finger 0 has none.
    eng::Input::InjectTouch(1, eng::TouchPhase::Moved, glm::vec2(540.f, 60.f));
    Frame(kDt);   // finger 0 held still, finger 1 moving
    controls->RotateCamera(0);
    EXPECT_EQ(PivotAngles(), glm::vec3(10.f, 0.f, 0.f));
    // Shows that there was a movement to read; without this the check above would also pass if no
    // touch had arrived.
    controls->RotateCamera(1);
    EXPECT_NE(PivotAngles(), glm::vec3(10.f, 0.f, 0.f));
}

TEST_F(CameraControlsTest, AnUnknownFingerIsLoggedAndTurnsNothing) {
    SetPivotAngles(10.f, 0.f);
    // A real finger is down and moving, so using its movement in place of the missing one, or
    // falling back to the mouse, would show in the angles.
    MoveFinger(0, glm::vec2(900.f, 500.f), glm::vec2(90.f, 90.f));
    LogCapture log;
    controls->RotateCamera(5);
    EXPECT_EQ(log.Count("找不到id为：5的Touch"), 1);
    EXPECT_EQ(PivotAngles(), glm::vec3(10.f, 0.f, 0.f));
}

TEST_F(CameraControlsTest, WithoutAFingerTheMouseAxesTurnIt) {
    SetPivotAngles(10.f, 0.f);
    // Otherwise the mouse could be counted as a finger and the branch for no touches would not be
    // reached.
    eng::Input::SetMouseTouch(false);   // a mouse moved without its button held
    // Gives the mouse a known place first, so that the next move is a difference of (30, -20); the
    // axes read a tenth of it.
    eng::Input::InjectMouseMove(glm::vec2(500.f, 500.f));
    Frame(kDt);
    eng::Input::InjectMouseMove(glm::vec2(530.f, 480.f));   // Mouse X 3, Mouse Y −2
    Frame(kDt);
    controls->RotateCamera(0);
    // Put back before the check because the switch belongs to the whole Input, not to this world.
    eng::Input::SetMouseTouch(true);
    // The axes count as degrees directly, without the frame time: 3 is added to the yaw, and -2 up
    // makes the pitch 2 larger.
    EXPECT_EQ(PivotAngles(), glm::vec3(12.f, 3.f, 0.f));
}

// ---- inspector angles

struct EulerCase {
    const char* what;
    glm::vec3 rotation;   // Euler degrees given to the node
    // Expected pitch, yaw and roll, in whole degrees from -180 to 180.
    glm::vec3 reads;
};

class CameraInspectorTest : public CameraControlsTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(CameraInspectorTest, ReadsSignedAnglesWithPitchPastTheVerticalAbove90) {
    eng::GameObject* node = eng::GameObject::Create("node");
    node->transform()->SetEulerAngles(GetParam().rotation);
    EXPECT_EQ(CameraControls::GetInpectorEulers(node->transform()), GetParam().reads);
}

// Angles above 180 lose 360, so 270 reads -90 and 300 reads -60. A roll of 200 turns the up vector
// downwards, which makes the pitch read 180 - 0 = 180 beside a roll of -160. The last case is
// about rounding: 30.4 gives 30 and -44.6 gives -45.
INSTANTIATE_TEST_SUITE_P(
    CameraControls, CameraInspectorTest,
    ::testing::Values(EulerCase{"Level", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}},
                      EulerCase{"PitchedDown80", {80.f, 0.f, 0.f}, {80.f, 0.f, 0.f}},
                      EulerCase{"PitchedUp10", {-10.f, 0.f, 0.f}, {-10.f, 0.f, 0.f}},
                      EulerCase{"YawPast180", {0.f, 270.f, 0.f}, {0.f, -90.f, 0.f}},
                      EulerCase{"YawBelow180", {15.f, 170.f, 0.f}, {15.f, 170.f, 0.f}},
                      EulerCase{"Roll300", {0.f, 0.f, 300.f}, {0.f, 0.f, -60.f}},
                      EulerCase{"RolledOverReadsAsPitchedOver", {0.f, 0.f, 200.f}, {180.f, 0.f, -160.f}},
                      EulerCase{"NearlyWhole", {30.4f, -44.6f, 0.f}, {30.f, -45.f, 0.f}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraControlsTest, APivotTippedPastTheVerticalReadsAbove90) {
    eng::GameObject* node = eng::GameObject::Create("node");
    // 80° of pitch as the angles store it, with the up vector pointing down: 100° of real pitch.
    node->transform()->SetRotation(eng::Transform::Euler(glm::vec3(80.f, 180.f, 180.f)));
    // The up vector is what tells 100° from 80°, so the node has to be upside down for this case
    // to test anything. The reading is then 180 - 80 = 100.
    ASSERT_LT(node->transform()->up().y, 0.f);
    EXPECT_EQ(CameraControls::GetInpectorEulers(node->transform()).x, 100.f);

    node->transform()->SetRotation(eng::Transform::Euler(glm::vec3(-80.f, 180.f, 180.f)));
    ASSERT_LT(node->transform()->up().y, 0.f);
    // The mirrored case: a stored -80 with the up vector down reads -180 + 80 = -100.
    EXPECT_EQ(CameraControls::GetInpectorEulers(node->transform()).x, -100.f);
}

TEST_F(CameraControlsTest, HalfDegreesRoundToTheEvenNeighbour) {
    // Yaws the engine stores exactly, so the half is really there to round.
    struct Half {
        float yaw;
        float reads;
    };
    // 112.5 giving 112 tells this from rounding halves away from zero, while 1.5 gives 2 either
    // way. The sign is settled before the rounding: 247.5 becomes -112.5 and then -112, and 359.5
    // becomes -0.5 and then 0.
    const Half halves[] = {{1.5f, 2.f},       {3.5f, 4.f},      {45.5f, 46.f},  {112.5f, 112.f},
                           {157.5f, 158.f},   {247.5f, -112.f}, {337.5f, -22.f}, {357.5f, -2.f},
                           {358.5f, -2.f},    {359.5f, 0.f}};
    eng::GameObject* node = eng::GameObject::Create("node");
    for (const Half& h : halves) {
        node->transform()->SetEulerAngles(glm::vec3(0.f, h.yaw, 0.f));
        // Had the engine stored 112.4999 instead, the result would say nothing about halves.
        ASSERT_EQ(node->transform()->eulerAngles().y, h.yaw)
            << "the engine no longer stores this yaw exactly; pick another";
        EXPECT_EQ(CameraControls::GetInpectorEulers(node->transform()).y, h.reads) << h.yaw;
    }
}

// ---- behind the creature, the slow turn, the wheel

TEST_F(CameraControlsTest, JustBackPutsTheCameraStraightBehindTheCreature) {
    // The pivot gets another yaw and a pitch of its own below, so both have to be replaced to
    // match the body.
    body->transform()->SetEulerAngles(glm::vec3(0.f, 40.f, 0.f));
    SetPivotAngles(25.f, -120.f);
    controls->SetCameraInJustBack();
    // Compares the four components of the quaternions. The same rotation with all signs reversed
    // would fail, being a distance of 2 away.
    EXPECT_LT(glm::length(Pivot()->rotation() - body->transform()->rotation()), 1e-5f);
    const glm::vec3 back = Cam()->position() - Pivot()->position();
    // The height is dropped because the camera may sit above or below the pivot; only its
    // horizontal direction has to be opposite to the body's forward.
    const glm::vec3 flat = glm::normalize(glm::vec3(back.x, 0.f, back.z));
    ExpectVec(flat, -body->transform()->forward(), 1e-4f);
}

TEST_F(CameraControlsTest, TheSlowTurnSwingsThePivotAQuarterDegreeAFrameAboutTheVertical) {
    Pivot()->SetLocalEulerAngles(glm::vec3(15.f, 10.f, 0.f));   // as the evolution sets it
    controls->isRotate = true;
    // Eight frames of a quarter degree make 2°, a whole number, so the rounding in PivotAngles
    // hides nothing: the yaw goes from 10 down to 8.
    for (int i = 0; i < 8; ++i) Frame(kDt);
    EXPECT_EQ(PivotAngles(), glm::vec3(15.f, 8.f, 0.f));
    controls->isRotate = false;
    for (int i = 0; i < 8; ++i) Frame(kDt);
    EXPECT_EQ(PivotAngles(), glm::vec3(15.f, 8.f, 0.f));
}

struct WheelCase {
    const char* what;
    // Positive brings the wanted distance nearer, negative takes it further out.
    float notches;
    // When false the wheel is ignored and the distance keeps its first value.
    bool canControl;
    float distance;
};

class CameraWheelTest : public CameraControlsTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(CameraWheelTest, TheWheelChangesTheWantedDistanceOnlyWithinItsBounds) {
    controls->canControlDistance = GetParam().canControl;
    // k is clamped to 1, so if the wheel did move the camera, one frame would be enough to show it
    // in full.
    controls->TargetBodyRotateLerp = 1000.f;
    eng::Input::InjectScroll(glm::vec2(0.f, GetParam().notches));
    Frame(kDt);
    EXPECT_NEAR(controls->freeDistance, GetParam().distance, 1e-5f);
    ExpectVec(Cam()->localPosition(), kRest);   // the distance does not move the camera
    // The predicted place lies on the line from the pivot through the rest position, at the wanted
    // distance; the pivot is not turned here, so kRest serves as a world direction.
    ExpectVec(controls->PredictCameraPosition, Pivot()->position() + glm::normalize(kRest) * GetParam().distance);
}

// The distance starts at 2 and a notch is worth 0.1: three in give 1.7 and five out give 2.5. 500
// notches would lead to 52 or -48 and stop at the bounds 20 and 0.5.
INSTANTIATE_TEST_SUITE_P(CameraControls, CameraWheelTest,
                         ::testing::Values(WheelCase{"InThree", 3.f, true, 1.7f},
                                           WheelCase{"OutFive", -5.f, true, 2.5f},
                                           WheelCase{"FarOutClamped", -500.f, true, 20.f},
                                           WheelCase{"FarInClamped", 500.f, true, 0.5f},
                                           WheelCase{"Locked", 3.f, false, 2.f}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- the HUD drag of the automation port

// Stands for the HUD's surface: every drag on it turns the camera with the dragging pointer.
class DragSurface : public eng::Component, public eng::IDragHandler {
public:
    void OnDrag(eng::PointerEventData& data) override {
        ++drags;
        // The event's pointer id is passed on as the finger id, by which RotateCamera looks up the
        // touch.
        if (controls) controls->RotateCamera(data.pointerId);
    }
    // May be empty; a drag is then counted but turns nothing.
    eng::Ref<CameraControls> controls;
    int drags = 0;
};

class CameraDragCommandTest : public CameraControlsTest {
protected:
    CameraDragCommandTest() {
        eng::UiCommands::Install(commands, {&world, 60, nullptr});
        eng::GameObject* go = eng::GameObject::Create("GameView", true);
        go->transform()->SetParent(canvasObject->transform(), false);
        eng::RectTransform* rect = go->transform()->asRect();
        // Anchors from 0 to 1 with zero offsets stretch the surface over its whole parent, so a
        // drag that names no target still lands on it.
        rect->SetAnchorMin(glm::vec2(0.f));
        rect->SetAnchorMax(glm::vec2(1.f));
        rect->SetOffsetMin(glm::vec2(0.f));
        rect->SetOffsetMax(glm::vec2(0.f));
        // Fully transparent, but still a graphic that the event system can hit; without one the
        // surface would get no drags.
        go->AddComponent<eng::Image>()->color = glm::vec4(0.f);
        surface = go->AddComponent<DragSurface>();
        surface->controls = controls;
    }
    // Execute answers with JSON text, parsed here so that the tests can look at single fields.
    nlohmann::json Ask(const nlohmann::json& command) { return nlohmann::json::parse(commands.Execute(command)); }

    eng::AutomationCommands commands;
    DragSurface* surface = nullptr;
};

TEST_F(CameraDragCommandTest, ADragAcrossTheHudTurnsTheCameraByTheFingersWay) {
    SetPivotAngles(0.f, 0.f);
    // Six moves of 50 px at 60 frames a second: 6 × 50 × 2 / 60 = 10° of yaw.
    const nlohmann::json sideways = Ask({{"cmd", "drag"}, {"dx", 300}, {"dy", 0}});
    ASSERT_EQ(sideways["ok"], true) << sideways.dump();
    EXPECT_EQ(sideways["target"], "GameView");
    // One event for each move of 50 px, each worth 50 × 2 / 60, about 1.67°. Fewer events would
    // mean that part of the way was lost.
    EXPECT_EQ(surface->drags, 6);
    EXPECT_EQ(PivotAngles(), glm::vec3(0.f, 10.f, 0.f));

    // Dragging up lowers the pitch.
    const nlohmann::json up = Ask({{"cmd", "drag"}, {"dx", 0}, {"dy", 300}});
    ASSERT_EQ(up["ok"], true) << up.dump();
    // The same 10° on the other axis, and the yaw of the first drag is kept, so the second adds to
    // it and does not start afresh.
    EXPECT_EQ(PivotAngles(), glm::vec3(-10.f, 10.f, 0.f));
}

// ---- the boot without orbit camera

class CameraBootTest : public tarsuvo_test::FrameworkWorld {
protected:
    // The roots are kept in the initialiser list, before the body replaces them.
    CameraBootTest() : savedRoots(eng::Resources::roots()) {
        eng::Resources::SetRoots({std::string(TARSUVO_SOURCE_DIR) + "/assets"});
        JsonConfigData::ResetForTests();
    }
    ~CameraBootTest() override {
        // Loading still under way could read the roots, so it has to finish before they are
        // changed back.
        eng::Resources::WaitForBackgroundWork();
        eng::Resources::SetRoots(savedRoots);
        JsonConfigData::ResetForTests();
    }
    std::vector<std::filesystem::path> savedRoots;
    tarsuvo_test::TempPrefsDir prefs;
};

TEST_F(CameraBootTest, AMainCameraWithoutControlsLeavesTheReferenceEmpty) {
    eng::GameObject* plain = eng::GameObject::Create("Camera");
    // The tag decides, not the object's name: this camera is the main one and has no controls.
    plain->tag = "MainCamera";
    plain->AddComponent<eng::Camera>();
    eng::GameObject* untagged = eng::GameObject::Create("Elsewhere");
    untagged->AddComponent<eng::Camera>();
    // Controls do exist in the scene, so a search for just any of them would find these and fail
    // the check.
    untagged->AddComponent<CameraControls>();
    EXPECT_FALSE(GameManager::GetInstance()->cameraCtrl) << "only the main camera's controls count";
}

}  // namespace
