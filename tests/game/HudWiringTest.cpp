// The HUD's controls reach the creature and the camera: the joystick handed over at set-up,
// the action buttons, the keyboard's run and attack keys, and a drag on the free surface.

#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdService.h"
#include "engine/automation/AutomationCommands.h"
#include "engine/input/Input.h"
#include "engine/ui/UiCommands.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/ResManager.h"
#include "game/player/CameraControls.h"
#include "game/ui/MapCtrl.h"
#include "game/ui/MapView.h"
#include "game/ui/UIManager.h"
#include "tests/fixtures/fight/PlayerWorld.h"

namespace {

using nlohmann::json;

// Adds the automation commands to the player's world, so that the tests press the HUD's controls
// by name, through the same touch path a command from outside would take.
class HudWiringTest : public tarsuvo_test::PlayerWorld {
protected:
    // The member commands is already constructed when this body runs, and world belongs to the
    // base class, so both exist before the handlers that refer to them are installed.
    HudWiringTest() { eng::UiCommands::Install(commands, {&world, 60, nullptr}); }

    // Sends the command as one line of text and parses the reply line, so the JSON encoding is
    // exercised as well. When there is no reply the result is a null JSON value.
    json Ask(const json& command) {
        const auto line = commands.ExecuteLine(command.dump());
        return line ? json::parse(*line) : json();
    }
    // True when the reply says ok; a reply object without that member counts as a failed tap.
    bool Tap(const std::string& name) { return Ask({{"cmd", "tap"}, {"name", name}}).value("ok", false); }

    // The HUD over a built creature, its opening over.
    GameView* Ready() {
        // The creature has to be built before the HUD is shown, because the HUD connects itself to
        // it at set-up. The wait then lets the opening pass, so that taps are accepted.
        Build(MonsterType::Fuzhu);
        GameView* hud = ShowHud();
        RunFor(1.1);
        return hud;
    }

    // A monster in the game manager's list, out of reach: an attack needs someone to turn to.
    void AddEnemyFarAway() {
        eng::GameObject* go = ResManager::GetInstance().Load<eng::GameObject>("Prefabs/Monster/DaXie");
        // Inside a helper, ASSERT leaves just the helper and not the calling test. It also
        // requires a void return type, which is why the enemy is not returned.
        ASSERT_NE(go, nullptr);
        BaseEnemy* enemy = go->GetComponent<BaseEnemy>();
        ASSERT_NE(enemy, nullptr);
        // About 42 units from the origin, since 30 * sqrt(2) is 42.4.
        enemy->Init(glm::vec3(30.f, 0.f, 30.f));
        GameManager::GetInstance()->enemys.push_back(enemy);
    }

    eng::AutomationCommands commands;
};

TEST_F(HudWiringTest, TheHudHandsTheScenesJoystickToTheCreature) {
    eng::VirtualJoystick* stick = MakeJoystick();
    // Empties the reference first, so that the check can pass only through the hand-over during
    // the HUD's set-up.
    player->joystick.Reset();
    Ready();
    EXPECT_EQ(player->joystick.Get(), stick);
}

TEST_F(HudWiringTest, ActionButtonsDriveTheCreature) {
    MakeJoystick();
    Ready();

    ASSERT_TRUE(Tap("speedBtn"));
    EXPECT_TRUE(player->isRun);
    ASSERT_TRUE(Tap("speedBtn"));
    EXPECT_FALSE(player->isRun);

    AddEnemyFarAway();
    ASSERT_TRUE(Tap("atkBtn"));
    // The tap is turned into the new state in the following frame, so the state is read after one.
    Frame();
    EXPECT_EQ(player->playerState, States::Atk);

    const int before = Saved().exValue;
    ASSERT_TRUE(Tap("exBtn"));
    EXPECT_EQ(Saved().exValue, before + kEx0) << "one segment's worth";
    // Viewed through the manager's table of open views, since the buff cards appear some time
    // after the experience was paid.
    EXPECT_TRUE(RunUntil([] { return UIManager::GetInstance().viewDic.contains(PathData::View_BuffView); }, 1.5))
        << "the level-up it brought ends on the buff cards";
}

// The experience button is a rewarded video: one segment's worth only for a video watched to
// the end, nothing for one closed early or when there is none.
struct ExVideo {
    // Also becomes the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* what;
    eng::AdsMode mode;
    // If set, the test presses the advert's close button one second into the video.
    bool isClosedEarly;
    bool isPaidAtOnce;   // before the tap returns (the instant service)
    bool isPaidAtEnd;    // once the simulated video's 5 s have run
};

void PrintTo(const ExVideo& video, std::ostream* out) { *out << video.what; }

class HudExVideoTest : public HudWiringTest, public ::testing::WithParamInterface<ExVideo> {
protected:
    // The installed service is shared by the whole process, so it is removed here, even after a
    // failed ASSERT; the next test would otherwise inherit this one's mode.
    ~HudExVideoTest() override { eng::AdService::Install(nullptr); }
};

// The checks follow one timeline counted from the tap: at 0 s only the instant service has paid,
// at 1 s the video may be closed, at 4.5 s a running video has still paid nothing, at 5.5 s it has
// ended and paid, and at 11.5 s the sum is unchanged.
TEST_P(HudExVideoTest, TheExperienceButtonPaysASegmentOnlyForAWatchedVideo) {
    const ExVideo& c = GetParam();
    eng::AdService::Install(eng::AdService::Create(c.mode));
    MakeJoystick();
    Ready();
    EXPECT_EQ(Ask({{"cmd", "text"}, {"name", "exBtn"}})["text"], "看视频");
    const int before = Saved().exValue;
    ASSERT_TRUE(Tap("exBtn"));
    // Compares the difference with the value before the tap, so the test does not depend on the
    // experience the creature starts with.
    EXPECT_EQ(Saved().exValue - before, c.isPaidAtOnce ? kEx0 : 0);
    RunFor(1.0);
    if (c.isClosedEarly) {
        ASSERT_TRUE(Tap(eng::AdOverlay::kCloseButtonName));
    }
    RunFor(3.5);
    EXPECT_EQ(Saved().exValue - before, c.isPaidAtOnce ? kEx0 : 0) << "not while the video runs";
    RunFor(1.0);
    EXPECT_EQ(Saved().exValue - before, c.isPaidAtEnd ? kEx0 : 0);
    RunFor(6.0);
    EXPECT_EQ(Saved().exValue - before, c.isPaidAtEnd ? kEx0 : 0) << "paid once";
}

INSTANTIATE_TEST_SUITE_P(Videos, HudExVideoTest,
                         ::testing::Values(ExVideo{"instant", eng::AdsMode::Instant, false, true, true},
                                           ExVideo{"watched", eng::AdsMode::Sim, false, false, true},
                                           ExVideo{"closedEarly", eng::AdsMode::Sim, true, false, false},
                                           ExVideo{"noAdvert", eng::AdsMode::Off, false, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(HudWiringTest, TheEvolveButtonStartsTheEvolutionAndHidesItself) {
    MakeJoystick();
    GameView* hud = Ready();
    Saved().exValue = kEx0 * (kUp0 + 1);  // every segment full
    // The value was written straight into the saved data, so the HUD has to be told to look at it;
    // this is what brings the evolve button up.
    hud->UpdateExGroup();
    ASSERT_TRUE(hud->upBtn->activeSelf());
    RunFor(1.2);  // a level-up may have blocked the touches for a second
    ASSERT_TRUE(Tap("upBtn"));
    EXPECT_TRUE(player->isUpgrade);
    EXPECT_FALSE(hud->upBtn->activeSelf());
}

TEST_F(HudWiringTest, LeftShiftReleasedTogglesRunningAndAHeldAttacks) {
    MakeJoystick();
    Ready();
    eng::Input::InjectKey(eng::KeyCode::LeftShift, true);
    Frame();
    EXPECT_FALSE(player->isRun) << "on release, not on press";
    eng::Input::InjectKey(eng::KeyCode::LeftShift, false);
    Frame();
    EXPECT_TRUE(player->isRun);

    AddEnemyFarAway();
    // The key is held over two frames, unlike the shift key, which acts on its release. It is let
    // go at the end because the injected state belongs to Input and not to this test.
    eng::Input::InjectKey(eng::KeyCode::A, true);
    Frames(2);
    EXPECT_EQ(player->playerState, States::Atk);
    eng::Input::InjectKey(eng::KeyCode::A, false);
}

TEST_F(HudWiringTest, ADragOnTheFreeSurfaceTurnsTheOrbitCamera) {
    eng::GameObject* pivot = eng::GameObject::Create("CameraPivot");
    // The camera hangs below the pivot, so turning the pivot carries it around the target. The rig
    // has to be complete before Ready(), since the HUD looks for the camera's controls when it is
    // set up.
    cameraObject->transform()->SetParent(pivot->transform(), false);
    cameraObject->transform()->SetLocalPosition(glm::vec3(0.f, 0.5f, -3.5f));
    auto* controls = cameraObject->AddComponent<CameraControls>();
    controls->CameraPivot = pivot;
    controls->TargetBody = playerObject;
    MakeJoystick();
    GameView* hud = Ready();
    ASSERT_EQ(hud->cameraControls.Get(), controls);

    // A horizontal drag should turn the pivot about its vertical axis, so y is the angle to watch.
    // The test asks for a change and leaves the amount and direction open.
    const float yawBefore = CameraControls::GetInpectorEulers(pivot->transform()).y;
    // A drag from the right half of the screen: the joystick's corner is not the HUD's.
    const json answer = Ask({{"cmd", "drag"}, {"x", 1400}, {"y", 600}, {"dx", 300}, {"dy", 0}});
    ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
    EXPECT_NE(CameraControls::GetInpectorEulers(pivot->transform()).y, yawBefore);
}

TEST_F(HudWiringTest, TheMinimapAndTheFullMapFollowTheCreature) {
    MakeJoystick();
    GameView* hud = Ready();
    MapCtrl* minimap = hud->mapCtrl.Get();
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ(minimap->player.Get(), playerObject->transform());

    playerObject->transform()->SetPosition(glm::vec3(50.f, 0.f, -25.f));
    Frame();
    const eng::Rect mini = minimap->map->rect();
    const glm::vec3 shown = minimap->map->localPosition();
    // On the minimap the picture moves under the creature, so the position is subtracted: walking
    // to a larger x shifts the map to a smaller one. World z takes the place of the map's y, hence
    // ay - (-25) = ay + 25.
    EXPECT_NEAR(shown.x, (minimap->ax - 50.f) * mini.width / minimap->scaleX, 1e-3f);
    EXPECT_NEAR(shown.y, (minimap->ay + 25.f) * mini.height / minimap->scaleY, 1e-3f);

    ASSERT_TRUE(Tap("Map"));
    // The result is not needed here: if the wait runs out, the ASSERT_NE below catches the null
    // view.
    RunUntil([] { return UIManager::GetInstance().GetView<MapView>(PathData::View_MapView) != nullptr; });
    MapView* map = UIManager::GetInstance().GetView<MapView>(PathData::View_MapView);
    ASSERT_NE(map, nullptr);
    const eng::Rect full = map->map->rect();
    const glm::vec3 marker = map->playerImg->transform()->localPosition();
    // Here the picture stands still and the marker moves, so the position is added. The picture's
    // width stands for 200 world units; with ax at 0, x = 50 would lie a quarter of the width from
    // the map's origin.
    EXPECT_NEAR(marker.x, (50.f + map->ax) * full.width / 200.f, 1e-3f);
    EXPECT_NEAR(marker.y, (-25.f + map->ay) * full.height / 200.f, 1e-3f);
}

}  // namespace
