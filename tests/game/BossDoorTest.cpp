// Boss areas and their doors: the panels stand lowered until the player steps into the arena,
// rise behind it, and lower again when the player dies or the boss is beaten. The boss's defeat
// is recorded, marked off the map and announced; the world stops for the announcement only
// until the alarm starts, and the alarm stops a few seconds later.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/core/BornAreaCtrl.h"
#include "game/core/BossDoorCtrl.h"
#include "game/core/GameEnumNames.h"
#include "game/core/GameManager.h"
#include "game/enemy/BaseEnemy.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/GameView.h"
#include "game/ui/MapCtrl.h"
#include "tests/fixtures/fight/AreaWorld.h"

namespace {

class BossDoorTest : public tarsuvo_test::AreaWorld {
protected:
    static bool IsRaised(eng::Transform* panel) {
        return panel->localPosition().y == BossDoorCtrl::kRaisedHeight &&
               panel->gameObject()->GetComponent<eng::Collider>()->enabled() &&
               panel->gameObject()->GetComponent<eng::NavMeshObstacle>()->enabled();
    }
    static bool IsLowered(eng::Transform* panel) {
        return panel->localPosition().y == BossDoorCtrl::kLoweredHeight &&
               !panel->gameObject()->GetComponent<eng::Collider>()->enabled() &&
               !panel->gameObject()->GetComponent<eng::NavMeshObstacle>()->enabled();
    }
    static void ExpectDoors(BossDoorCtrl* door, bool isRaised, const char* when) {
        for (int i = 0; i < 2; ++i) {
            eng::Transform* panel = Panel(door, i);
            EXPECT_TRUE(isRaised ? IsRaised(panel) : IsLowered(panel))
                << "panel " << i << " " << when << ": height " << panel->localPosition().y;
            EXPECT_FLOAT_EQ(panel->localPosition().x, 0.5f) << "x is kept";
            EXPECT_FLOAT_EQ(panel->localPosition().z, -0.25f) << "z is kept";
        }
    }
    // The boss area at the middle of the floor with the player waiting outside its reach.
    BornAreaCtrl* BossArena() {
        BornAreaCtrl* area = MakeBossArea({0.f, 0.f, 0.f});
        PlaceAtDistance(area, 39.f);   // awake, but well outside the arena
        Frames(3);
        return area;
    }
    BaseEnemy* WaitForBoss(BornAreaCtrl* area) {
        RunUntil([&] { return LiveCount(area) == 1; });
        return area->enemyList.empty() ? nullptr : area->enemyList[0].Get();
    }
    void StepIntoArena() {
        PlaceAt({0.f, 0.f, -5.f});
        RunFor(0.1);
    }
};

TEST_F(BossDoorTest, PanelsStandLoweredUntilThePlayerStepsIntoTheArena) {
    BornAreaCtrl* area = BossArena();
    BossDoorCtrl* door = Doors(area);
    ExpectDoors(door, false, "at the start");
    ASSERT_TRUE(area->isVisible);
    RunFor(1.0);
    ExpectDoors(door, false, "with the player near but outside");

    StepIntoArena();
    ExpectDoors(door, true, "once the player is inside");
    EXPECT_TRUE(door->isShutIn);
}

TEST_F(BossDoorTest, OnlyThePlayerShutsTheDoors) {
    BornAreaCtrl* area = BossArena();
    BossDoorCtrl* door = Doors(area);
    BaseEnemy* boss = WaitForBoss(area);
    ASSERT_NE(boss, nullptr);
    // A body lying in the arena has its collider on.
    boss->GetComponent<eng::Collider>()->SetEnabled(true);
    boss->transform()->SetPosition({0.f, 0.f, 2.f});
    eng::GameObject* visitor = eng::GameObject::Create("Visitor");
    visitor->transform()->SetPosition({2.f, 0.5f, 2.f});
    visitor->AddComponent<eng::BoxCollider>();
    RunFor(0.2);
    ExpectDoors(door, false, "with others inside");
}

TEST_F(BossDoorTest, PanelsLowerWhenThePlayerDiesInTheArena) {
    BornAreaCtrl* area = BossArena();
    BossDoorCtrl* door = Doors(area);
    StepIntoArena();
    ASSERT_TRUE(door->isShutIn);

    playerCtrl->SetHP(-Player().HP, false);
    ASSERT_EQ(playerCtrl->playerState, States::Die);
    RunFor(0.1);
    ExpectDoors(door, false, "after the player died");
    RunFor(0.5);
    ExpectDoors(door, false, "while the dead player lies inside");
}

TEST_F(BossDoorTest, BeatingTheBossWithTheAttackButton) {
    ArmPlayer();
    GameView* hud = OpenGameView();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->mapCtrl && hud->mapCtrl->bossList);
    eng::Transform* markers = hud->mapCtrl->bossList.Get();
    ASSERT_GE(markers->childCount(), 2);

    BornAreaCtrl* area = BossArena();
    BossDoorCtrl* door = Doors(area);
    StepIntoArena();
    ASSERT_TRUE(door->isShutIn);
    BaseEnemy* boss = WaitForBoss(area);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(IsListed(boss)) << "the boss must be within the player's reach";
    PlaceInFront(boss, 1.2f);
    Frame();

    ASSERT_TRUE(Tap("atkBtn"));
    ASSERT_TRUE(RunUntil([&] { return boss->states == States::Die; }, 2.0)) << "the blow never landed";

    // Beaten: the area is over, the defeat saved and marked off the map, the doors open.
    EXPECT_TRUE(area->enemyList.empty());
    EXPECT_FALSE(area->gameObject()->activeSelf());
    EXPECT_EQ(Saved().bossCount, 1);
    EXPECT_FALSE(markers->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(markers->GetChild(1)->gameObject()->activeSelf());
    ExpectDoors(door, false, "after the boss's defeat");

    // The announcement: a toast, and the world stands still until the alarm starts.
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    bool isToastShown = false;
    RunUntil([&] {
        for (eng::GameObject* toast : ActiveNamed(PathData::Pre_Toast)) {
            auto* text = toast->transform()->GetChild(0)->gameObject()->GetComponent<eng::Text>();
            isToastShown = isToastShown || (text && text->text == "已击败区域BOSS");
        }
        return isToastShown;
    }, 0.5);
    EXPECT_TRUE(isToastShown);
    EXPECT_EQ(Playing(PathData::Sound_Warning), 0) << "the alarm waits a second";

    RunFor(1.1);
    EXPECT_EQ(Playing(PathData::Sound_Warning), 1);
    ASSERT_TRUE(door->warning);
    EXPECT_TRUE(door->warning->loop);
    EXPECT_EQ(eng::Time::timeScale(), 1.f) << "the world goes on once the alarm sounds";
    const double gameTime = world.clock().time();
    RunFor(0.5);
    EXPECT_GT(world.clock().time(), gameTime + 0.4);

    RunFor(BossDoorCtrl::kAlarmTime);
    EXPECT_EQ(Playing(PathData::Sound_Warning), 0) << "the alarm ends";
    EXPECT_FALSE(door->warning);
    EXPECT_EQ(Saved().bossCount, 1) << "one defeat, recorded once";
}

struct ResumeCase {
    GameState state;   // the game's state when the alarm starts
    float timeScale;   // the time scale then
};
std::ostream& operator<<(std::ostream& out, const ResumeCase& c) { return out << GameStateName(c.state); }

class BossDoorResumeTest : public BossDoorTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(BossDoorResumeTest, TheTimeScaleFollowsTheGameStateOnceTheAlarmStarts) {
    BornAreaCtrl* area = BossArena();
    BossDoorCtrl* door = Doors(area);
    door->OpenDoor();
    ASSERT_EQ(eng::Time::timeScale(), 0.f);
    GameManager* manager = GameManager::GetInstance();
    manager->SetGameState(GetParam().state);
    eng::Time::SetTimeScale(0.f);   // the announcement's stop still holds
    RunFor(1.1);
    EXPECT_EQ(eng::Time::timeScale(), GetParam().timeScale);
    EXPECT_EQ(manager->gameState, GetParam().state) << "the state itself is left alone";
}

INSTANTIATE_TEST_SUITE_P(States, BossDoorResumeTest,
                         ::testing::Values(ResumeCase{GameState::Play, 1.f}, ResumeCase{GameState::Stop, 0.f},
                                           ResumeCase{GameState::Finsh, 1.f}),
                         [](const auto& info) { return std::string(GameStateName(info.param.state)); });

}  // namespace
