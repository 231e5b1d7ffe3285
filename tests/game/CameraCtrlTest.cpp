// The follow camera: finding its target, following at its offset, widening and narrowing the
// view with the target's movement in game time, and gliding away and back in real time.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/player/CameraCtrl.h"
#include "game/player/PlayerCtrl.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/UiWorld.h"

namespace {

// The tolerance for positions and directions. The field of view is mostly compared exactly
// instead, because a finished change has to land on its end value.
constexpr float kEps = 1e-4f;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraCtrlTest : public tarsuvo_test::UiWorld {
protected:
    // The player is created before any camera, since the camera looks for it while being
    // activated. A test that wants no player has to destroy this one before it calls
    // MakeFollowCamera.
    CameraCtrlTest() {
        playerObject = eng::GameObject::Create("Player");
        playerObject->tag = "Player";
        player = playerObject->AddComponent<PlayerCtrl>();
    }

    // A follow camera with the scene's values, created the way the scene builds it (fields first).
    CameraCtrl* MakeFollowCamera(float ori = 60.f, float move = 70.f, bool isFollow = true) {
        eng::GameObject* go = eng::GameObject::Create("Main Camera");
        // Kept inactive until the fields are set: the controller takes its resting view on
        // activation, so values assigned afterwards would come too late for it.
        go->SetActive(false);
        go->transform()->SetPosition(glm::vec3(0.f, 5.f, 0.f));
        // Each call replaces followCamera, so Fov() reads the camera made last.
        followCamera = go->AddComponent<eng::Camera>();
        auto* ctrl = go->AddComponent<CameraCtrl>();
        ctrl->oriFieldOfView = ori;
        ctrl->moveFieldOfView = move;
        ctrl->isFollow = isFollow;
        go->SetActive(true);
        return ctrl;
    }
    float Fov() const { return followCamera->fieldOfView; }

    eng::GameObject* playerObject = nullptr;
    PlayerCtrl* player = nullptr;
    eng::Camera* followCamera = nullptr;
};

TEST_F(CameraCtrlTest, FindsThePlayerAndItsOwnCameraAndRestsAtTheRestingView) {
    // Values other than the helper's defaults, so that a fixed 60 in the controller could not
    // pass.
    CameraCtrl* ctrl = MakeFollowCamera(55.f, 68.f);
    EXPECT_EQ(ctrl->playerCtrl.Get(), player);
    EXPECT_EQ(ctrl->mainCamera.Get(), followCamera);
    EXPECT_EQ(Fov(), 55.f);
}

TEST_F(CameraCtrlTest, FollowsThePlayerAtItsOffsetOnlyWhileFollowing) {
    CameraCtrl* ctrl = MakeFollowCamera();
    playerObject->transform()->SetPosition(glm::vec3(3.f, 0.5f, 5.f));
    Frame();
    const glm::vec3 at = glm::vec3(3.f, 0.5f, 5.f) + CameraCtrl::kFollowOffset;
    ExpectVec(ctrl->transform()->position(), at);
    // Looking down at the player, a little over its feet.
    const glm::vec3 seen = glm::vec3(3.f, 0.5f + CameraCtrl::kLookHeight, 5.f);
    ExpectVec(ctrl->transform()->forward(), glm::normalize(seen - at));

    ctrl->isFollow = false;
    playerObject->transform()->SetPosition(glm::vec3(-8.f, 0.f, 2.f));
    Frame();
    // The player has moved away, but the camera stays at the place it had when following was
    // switched off.
    ExpectVec(ctrl->transform()->position(), at);
}

// A solid box of `size` metres centred at `at` on the named layer.
void Block(const char* layer, glm::vec3 at, glm::vec3 size) {
    eng::GameObject* go = eng::GameObject::Create(layer);
    go->layer = eng::Layers::NameToLayer(layer);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->size = size;
    box->Refresh();
}

TEST_F(CameraCtrlTest, RisingGroundBehindLiftsTheCameraOverItAndAWallDrawsItIn) {
    CameraCtrl* ctrl = MakeFollowCamera();
    // A bank behind the player whose top is half a metre over the camera's place and whose edge
    // lies just short of it, so the way from the lifted camera down to the player clears it.
    const float top = CameraCtrl::kFollowOffset.y + 0.5f;
    // The box is 10 m high around top - 5, so its upper face lies at `top`. It is 11 m deep around
    // a point 5 m behind the camera's place, so its near edge reaches 0.5 m past that place
    // towards the player.
    Block("Floor", glm::vec3(0.f, top - 5.f, CameraCtrl::kFollowOffset.z - 5.f), glm::vec3(20.f, 10.f, 11.f));
    Frame();
    Frame();   // the physics takes new colliders in on its step
    const glm::vec3 at = ctrl->transform()->position();
    EXPECT_NEAR(at.y, top + CameraCtrl::kGroundClearance, 1e-3f);
    EXPECT_NEAR(at.z, CameraCtrl::kFollowOffset.z, 1e-4f);
    const glm::vec3 seen(0.f, CameraCtrl::kLookHeight, 0.f);
    ExpectVec(ctrl->transform()->forward(), glm::normalize(seen - at));

    // A wall in front of the bank, its near face 1.9 m behind the player: the camera comes out
    // to 80 % of the way to it.
    Block("Default", glm::vec3(0.f, 3.f, -2.f), glm::vec3(20.f, 20.f, 0.2f));
    Frame();
    Frame();
    EXPECT_GT(ctrl->transform()->position().z, -1.9f);
    // The line from `seen` to `at` starts at z 0, so it meets the wall's face at this share of its
    // length. With an offset of 3.8 m behind the player the share would be 0.5, and the camera
    // would stand at 0.8 × 0.5 = 0.4 of the line. The line ends at the lifted place, not at the
    // plain offset.
    const float wallShare = 1.9f / -CameraCtrl::kFollowOffset.z;
    EXPECT_NEAR(glm::distance(ctrl->transform()->position(), seen), 0.8f * wallShare * glm::distance(seen, at), 1e-3f);
}

TEST_F(CameraCtrlTest, StartMoveWidensTheViewAtTenDegreesASecondOfGameTime) {
    CameraCtrl* ctrl = MakeFollowCamera(60.f, 75.f);   // 1.5 s
    ctrl->StartMove();
    // Just short of the (75 - 60) ÷ 10 = 1.5 s; the next wait brings the total to 1.55 s.
    RunFor(1.4);
    EXPECT_GT(Fov(), 60.f);
    EXPECT_LT(Fov(), 75.f);
    RunFor(0.15);
    EXPECT_EQ(Fov(), 75.f);
}

TEST_F(CameraCtrlTest, StartMoveWaitsWhileTheGameIsPausedAndDoesNothingWhenNotFollowing) {
    CameraCtrl* ctrl = MakeFollowCamera(60.f, 75.f);
    eng::Time::SetTimeScale(0.f);
    ctrl->StartMove();
    RunFor(3.0);
    EXPECT_EQ(Fov(), 60.f);
    eng::Time::SetTimeScale(1.f);
    // Slightly over the full 1.5 s, because none of the three paused seconds may count.
    RunFor(1.6);
    EXPECT_EQ(Fov(), 75.f);

    // A second camera that does not follow; from here Fov() reads this one.
    CameraCtrl* still = MakeFollowCamera(60.f, 75.f, false);
    still->StartMove();
    RunFor(2.0);
    EXPECT_EQ(Fov(), 60.f);
}

TEST_F(CameraCtrlTest, StopMoveFromSeventyJumpsAtOnce) {
    CameraCtrl* ctrl = MakeFollowCamera(60.f, 70.f);
    followCamera->fieldOfView = 70.f;
    // (70 - 70) ÷ 10 gives a time of 0, so one frame is enough to arrive.
    ctrl->StopMove();
    Frame();
    EXPECT_EQ(Fov(), 60.f);
}

TEST_F(CameraCtrlTest, StopMoveMeasuresItsTimeFromSeventyDegrees) {
    CameraCtrl* ctrl = MakeFollowCamera(60.f, 80.f);
    followCamera->fieldOfView = 80.f;   // (80 − 70) ÷ 10 = 1 s
    ctrl->StopMove();
    // The way is 20 degrees, but the time is 1 s and not 2: the view must still be moving at 0.9 s
    // and be at rest by 1.05 s.
    RunFor(0.9);
    EXPECT_GT(Fov(), 60.f);
    RunFor(0.15);
    EXPECT_EQ(Fov(), 60.f);
}

TEST_F(CameraCtrlTest, StopMoveTakesOverFromAWideningStillOnItsWay) {
    CameraCtrl* ctrl = MakeFollowCamera(60.f, 90.f);   // 3 s to widen
    ctrl->StartMove();
    RunFor(0.5);
    ASSERT_GT(Fov(), 60.f);
    ctrl->StopMove();
    // Longer than the 2.5 s the widening had left, so if it were still running it would have
    // pulled the view off 60 by now.
    RunFor(4.0);
    EXPECT_EQ(Fov(), 60.f) << "the widening no longer pulls the view";
}

TEST_F(CameraCtrlTest, MoveToPosLeavesThePlayerAndGlidesInRealTimeWhilePaused) {
    CameraCtrl* ctrl = MakeFollowCamera(60.f, 70.f);
    Frame();
    // The glide keeps the camera's own height: the y of -3 in the target is ignored.
    const float height = ctrl->transform()->position().y;
    int called = 0;
    eng::Time::SetTimeScale(0.f);
    ctrl->MoveToPos(glm::vec3(10.f, -3.f, 20.f), 2.f, [&called] { ++called; });
    EXPECT_FALSE(ctrl->isFollow);
    // Past the 1 s that 60 to 70 degrees takes, but only half way through the 2 s glide, so the
    // callback must not have come yet.
    RunFor(1.05);
    EXPECT_EQ(Fov(), 70.f) << "the view widened in a second of real time";
    EXPECT_EQ(called, 0);
    RunFor(1.0);
    EXPECT_EQ(called, 1);
    ExpectVec(ctrl->transform()->position(), glm::vec3(10.f, height, 20.f));
    // A further second shows that the callback is not repeated.
    RunFor(1.0);
    EXPECT_EQ(called, 1);
    ExpectVec(ctrl->transform()->position(), glm::vec3(10.f, height, 20.f));   // no longer following
}

TEST_F(CameraCtrlTest, FloowPlayerGlidesBackInASecondThenFollowsAtFullSpeed) {
    CameraCtrl* ctrl = MakeFollowCamera(60.f, 70.f);
    Frame();
    const float height = ctrl->transform()->position().y;
    eng::Time::SetTimeScale(0.f);
    // A null callback is allowed. The wait below covers both the half-second glide and the full
    // second of widening.
    ctrl->MoveToPos(glm::vec3(10.f, 0.f, 20.f), 0.5f, nullptr);
    RunFor(1.1);
    ASSERT_EQ(Fov(), 70.f);

    // Moved while the camera is away, so the glide has to end at the player's present place and
    // not at the one it left.
    playerObject->transform()->SetPosition(glm::vec3(-4.f, 0.f, 6.f));
    ctrl->FloowPlayer();
    RunFor(0.05);
    EXPECT_EQ(Fov(), 60.f) << "from 70 the narrowing is immediate";
    RunFor(0.8);
    // At 0.85 s of the second's glide the game is still held: following and the time scale come
    // back together, only on arrival.
    EXPECT_FALSE(ctrl->isFollow);
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    const glm::vec3 gliding = ctrl->transform()->position();
    EXPECT_NEAR(gliding.y, height, kEps);
    EXPECT_LT(gliding.x, 10.f);
    EXPECT_GT(gliding.x, -4.f);
    RunFor(0.2);
    EXPECT_TRUE(ctrl->isFollow);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    Frame();
    ExpectVec(ctrl->transform()->position(), glm::vec3(-4.f, 0.f, 6.f) + CameraCtrl::kFollowOffset);
}

TEST_F(CameraCtrlTest, WithoutAPlayerItHasNothingToFollowAndSaysSo) {
    // Removed before the camera is made, and the log capture starts before it too, because the
    // search and its message belong to the activation.
    eng::DestroyImmediate(playerObject);
    tarsuvo_test::LogCapture log;
    CameraCtrl* ctrl = MakeFollowCamera();
    EXPECT_FALSE(ctrl->playerCtrl);
    EXPECT_EQ(log.Count("no object \"Player\" with a PlayerCtrl"), 1);
    Frame();
    // Still the place MakeFollowCamera gave it: with no target the frame does not move it.
    ExpectVec(ctrl->transform()->position(), glm::vec3(0.f, 5.f, 0.f));
    // Without a player there is nothing to glide to, and the call must leave isFollow as true as
    // it was.
    ctrl->FloowPlayer();
    EXPECT_TRUE(ctrl->isFollow);
}

}  // namespace
