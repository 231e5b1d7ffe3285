// Spawn areas: waking and sleeping by the player's distance (exactly visibleDis changes
// nothing), the spawn steps and their pace, hidden monsters waiting for the player to come
// back, the area's monsters within the player's reach, and a dead monster leaving its area.

#include <algorithm>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/BornAreaCtrl.h"
#include "game/core/GameManager.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/Monster.h"
#include "game/player/PlayerCtrl.h"
#include "tests/fixtures/fight/AreaWorld.h"

namespace {

class BornAreaTest : public tarsuvo_test::AreaWorld {
protected:
    // A few physics steps, so the area has measured the player's distance.
    void Settle() { RunFor(0.1); }
    // Wakes the area and waits until it holds `count` monsters.
    bool FillTo(BornAreaCtrl* area, int count) {
        PlaceAtDistance(area, 10.f);
        return RunUntil([&] { return LiveCount(area) >= count; });
    }
};

struct DistanceCase {
    const char* name;
    bool isAwakeBefore;
    float distance;
    bool isAwakeAfter;
};
std::ostream& operator<<(std::ostream& out, const DistanceCase& c) { return out << c.name; }

class BornAreaDistanceTest : public BornAreaTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(BornAreaDistanceTest, WakesAndSleepsOnlyBeyondVisibleDis) {
    const DistanceCase& c = GetParam();
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 1);
    PlaceAtDistance(area, c.isAwakeBefore ? 10.f : 60.f);
    Settle();
    ASSERT_EQ(area->isVisible, c.isAwakeBefore);

    PlaceAtDistance(area, c.distance);
    ASSERT_EQ(DistanceToPlayer(area), c.distance) << "the player must stand at exactly that distance";
    Settle();
    EXPECT_EQ(area->isVisible, c.isAwakeAfter);
}

INSTANTIATE_TEST_SUITE_P(Distances, BornAreaDistanceTest,
                         ::testing::Values(DistanceCase{"AsleepAtExactly40StaysAsleep", false, 40.f, false},
                                           DistanceCase{"AwakeAtExactly40StaysAwake", true, 40.f, true},
                                           DistanceCase{"AsleepJustInsideWakes", false, 39.9f, true},
                                           DistanceCase{"AwakeJustOutsideSleeps", true, 40.1f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BornAreaTest, SleepsWhileThePlayerIsFarAndSpawnsNothing) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 3);
    PlaceAtDistance(area, 45.f);
    RunFor(2.0);
    EXPECT_FALSE(area->isVisible);
    EXPECT_TRUE(area->enemyList.empty());
}

TEST_F(BornAreaTest, SpawnsOneMonsterATenthOfAGameSecondUntilFull) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 30);
    PlaceAtDistance(area, 10.f);
    RunUntil([&] { return area->isVisible; });
    RunFor(0.95);
    // Ten steps in 0.95 s, the first at once; each monster arrives a frame after its request.
    EXPECT_GE(LiveCount(area), 9);
    EXPECT_LE(LiveCount(area), 11);

    // A paused world spawns nothing.
    const int before = LiveCount(area);
    eng::Time::SetTimeScale(0.f);
    RunFor(2.0);
    EXPECT_EQ(LiveCount(area), before);
    eng::Time::SetTimeScale(1.f);

    ASSERT_TRUE(RunUntil([&] { return LiveCount(area) == 30; }, 5.0));
    RunFor(1.0);
    EXPECT_EQ(LiveCount(area), 30) << "a full area asks for no more";
    EXPECT_TRUE(area->isBornOver);
}

TEST_F(BornAreaTest, ArrivalsStandNearTheAreaIdleAndWithinThePlayersReach) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 3, {tarsuvo_test::kFuzhu, tarsuvo_test::kDaXie});
    ASSERT_TRUE(FillTo(area, 3));
    for (const auto& enemy : area->enemyList) {
        ASSERT_TRUE(enemy);
        EXPECT_EQ(enemy->transform()->parent(), enemyParent);
        EXPECT_LE(glm::distance(enemy->transform()->position(), area->transform()->position()), 15.5f);
        EXPECT_EQ(enemy->hp, enemy->maxHp);
        EXPECT_EQ(enemy->bornArea.Get(), area);
        EXPECT_TRUE(IsListed(enemy.Get())) << "an area monster the player could never hit";
        EXPECT_EQ(enemy->gameObject()->tag, "Enemy");
    }
}

TEST_F(BornAreaTest, AnAreaLeftEarlyKeepsItsMonstersHiddenAndFillsUpWhenWokenAgain) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 5);
    ASSERT_TRUE(FillTo(area, 3));
    ASSERT_EQ(LiveCount(area), 3);
    PlaceAtDistance(area, 45.f);
    Settle();
    ASSERT_FALSE(area->isVisible);
    std::vector<BaseEnemy*> first;
    for (const auto& e : area->enemyList) first.push_back(e.Get());

    RunFor(2.0);
    EXPECT_EQ(LiveCount(area), 3) << "asleep, it spawns nothing";
    EXPECT_EQ(ActiveCount(area), 0) << "its monsters wait hidden";
    EXPECT_FALSE(area->isBornOver);

    PlaceAtDistance(area, 10.f);
    Settle();
    for (BaseEnemy* enemy : first) EXPECT_TRUE(enemy->gameObject()->activeInHierarchy()) << "waking shows them again";
    ASSERT_TRUE(RunUntil([&] { return LiveCount(area) == 5; }, 3.0));
    RunFor(1.0);
    EXPECT_EQ(LiveCount(area), 5) << "only the missing two were added";
    EXPECT_EQ(ActiveCount(area), 5);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(area->enemyList[i].Get(), first[i]) << "the same monsters";
}

TEST_F(BornAreaTest, AHiddenMonsterComesBackAtFullHealth) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 1);
    ASSERT_TRUE(FillTo(area, 1));
    BaseEnemy* enemy = area->enemyList[0].Get();
    enemy->hp = 3;
    PlaceAtDistance(area, 45.f);
    Settle();
    PlaceAtDistance(area, 10.f);
    Settle();
    EXPECT_EQ(enemy->hp, enemy->maxHp);
}

TEST_F(BornAreaTest, HiddenMonstersAreNoAttackTargets) {
    ArmPlayer();
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 1, {tarsuvo_test::kFuzhu}, 3.f);
    PlaceAtDistance(area, 1.f);
    ASSERT_TRUE(RunUntil([&] { return LiveCount(area) == 1; }));
    BaseEnemy* hidden = area->enemyList[0].Get();

    // The player walks off; the sleeping area's monster is moved right next to it, nearer than
    // a monster in plain sight that is also within reach.
    PlaceAt({20.f, 0.f, 20.f});
    Settle();
    ASSERT_FALSE(hidden->gameObject()->activeInHierarchy());
    hidden->transform()->SetPosition({20.f, 0.f, 20.5f});
    Monster* shown = Spawn<Monster>(tarsuvo_test::kFuzhu, {21.5f, 0.f, 20.f});
    ASSERT_NE(shown, nullptr);
    Frame();

    playerCtrl->Atk();
    EXPECT_EQ(playerCtrl->nearEnemy.Get(), shown) << "the nearest monster is hidden: the one in sight is the target";

    // With only the hidden one around, there is nobody to hit.
    eng::Destroy(shown->gameObject());
    Frame();
    playerCtrl->nearEnemy.Reset();
    playerCtrl->Atk();
    EXPECT_FALSE(playerCtrl->nearEnemy);
}

TEST_F(BornAreaTest, ADeadMonsterLeavesItsAreaWhichRefillsTheNextTimeItWakes) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 2);
    ASSERT_TRUE(FillTo(area, 2));
    RunFor(0.5);
    ASSERT_TRUE(area->isBornOver);
    BaseEnemy* victim = area->enemyList[0].Get();
    BaseEnemy* survivor = area->enemyList[1].Get();

    victim->GetHit(-victim->maxHp);
    ASSERT_EQ(victim->states, States::Die);
    ASSERT_EQ(area->enemyList.size(), 1u);
    EXPECT_EQ(area->enemyList[0].Get(), survivor);
    EXPECT_FALSE(IsListed(victim));
    EXPECT_TRUE(area->gameObject()->activeSelf()) << "an ordinary area does not end with a death";
    EXPECT_EQ(Saved().bossCount, 0);

    RunFor(2.0);
    EXPECT_EQ(LiveCount(area), 1) << "a full area stopped asking; it refills when it wakes";

    PlaceAtDistance(area, 45.f);
    Settle();
    EXPECT_TRUE(victim->gameObject()->activeInHierarchy()) << "the body is no longer the area's to hide";
    PlaceAtDistance(area, 10.f);
    ASSERT_TRUE(RunUntil([&] { return LiveCount(area) == 2; }, 3.0));
    EXPECT_NE(area->enemyList[1].Get(), victim);
}

TEST_F(BornAreaTest, MonstersDestroyedWithTheWorldAreReplacedWhenTheAreaWakes) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 2);
    ASSERT_TRUE(FillTo(area, 2));
    eng::Destroy(area->enemyList[0]->gameObject());
    PlaceAtDistance(area, 45.f);
    Settle();
    PlaceAtDistance(area, 10.f);
    ASSERT_TRUE(RunUntil([&] { return LiveCount(area) == 2; }, 3.0));
    EXPECT_EQ(area->enemyList.size(), 2u);
}

TEST_F(BornAreaTest, StopBornLetsAFullAreaFillAgainThirtyRealSecondsLater) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 1);
    ASSERT_TRUE(FillTo(area, 1));
    RunFor(0.3);
    ASSERT_TRUE(area->isBornOver);

    area->StopBorn();
    eng::Time::SetTimeScale(0.f);   // real time: a pause does not hold it up
    RunFor(29.8);
    EXPECT_TRUE(area->isBornOver);
    RunFor(0.4);
    EXPECT_FALSE(area->isBornOver);
    eng::Time::SetTimeScale(1.f);
}

TEST_F(BornAreaTest, StopBornOnAFillingAreaStopsItsSpawning) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 30);
    ASSERT_TRUE(FillTo(area, 2));
    area->StopBorn();
    Frame();
    const int count = LiveCount(area);
    RunFor(1.0);
    EXPECT_EQ(LiveCount(area), count);
    RunFor(31.0);
    EXPECT_FALSE(area->isBornOver) << "never full, so nothing was set to clear";
}

// Twenty game minutes of a game whose monsters keep dying by the damage path the player's bites
// take, while the creature walks off and back so the areas sleep and wake: the monsters alive
// never outnumber the loop's own and the areas' own, and left alone every place fills again.
TEST_F(BornAreaTest, LiveMonstersStayWithinTheLoopsAndTheAreasNumbersThroughTwentyMinutesOfKills) {
    Player().maxHP = 1000000000;
    Player().HP = 1000000000;
    eng::GameObject* loopList = eng::GameObject::Create("enemyList");
    loopList->transform()->SetParent(gameLoop->transform());
    gameLoop->enemyList = loopList->transform();
    gameLoop->maxEnemyCount = 30;
    gameLoop->moistrueTime = 1000.f;
    gameLoop->hungryTime = 1000.f;
    BornAreaCtrl* west = MakeArea({-20.f, 0.f, 25.f}, 5, {tarsuvo_test::kFuzhu, tarsuvo_test::kDaXie});
    BornAreaCtrl* east = MakeArea({20.f, 0.f, 25.f}, 4);
    constexpr int kBound = 30 + 5 + 4;
    const glm::vec3 nearAreas(0.f, 0.f, 0.f), farFromAreas(0.f, 0.f, -40.f);
    PlaceAt(nearAreas);
    gameLoop->StartGame();

    const auto isLive = [](const BaseEnemy* e) { return e->hp > 0 && e->states != States::Die; };
    const auto liveIn = [&](const eng::Transform* parent) {
        int n = 0;
        world.ForEachObject([&](eng::GameObject* go) {
            const BaseEnemy* e = go->GetComponent<BaseEnemy>();
            const bool isUnder = parent == nullptr || go->transform()->parent() == parent;
            n += e && !go->isDestroyScheduled() && isUnder && isLive(e);
        });
        return n;
    };
    int most = 0, kills = 0;
    for (int second = 0; second < 20 * 60; ++second) {
        PlaceAt((second / 120) % 2 == 0 ? nearAreas : farFromAreas);
        if (second % 5 == 0) {
            // Area monsters and loop monsters by turns, whichever stand shown.
            const bool wantsAreaMonster = kills % 2 == 0;
            BaseEnemy* victim = nullptr;
            for (const auto& e : GameManager::GetInstance()->enemys) {
                if (!e || !isLive(e.Get()) || !e->gameObject()->activeInHierarchy()) continue;
                if (!victim || e->isAreaMonster == wantsAreaMonster) victim = e.Get();
                if (e->isAreaMonster == wantsAreaMonster) break;
            }
            if (victim) {
                victim->GetHit(-victim->maxHp);
                ++kills;
            }
        }
        RunFor(1.0);
        most = std::max(most, liveIn(nullptr));
    }
    EXPECT_LE(most, kBound);
    EXPECT_GT(kills, 200);

    PlaceAt(nearAreas);
    RunFor(65.0);
    EXPECT_EQ(liveIn(nullptr), kBound);
    EXPECT_EQ(liveIn(gameLoop->enemyList.Get()), 30);
    EXPECT_EQ(LiveCount(west), 5);
    EXPECT_EQ(LiveCount(east), 4);
}

}  // namespace

// Behind the start and selection screens no game runs: an area next to the creature stays
// asleep, and leaving a game for the start screen puts a full area to sleep with its monsters
// hidden at once, even while the start screen has the world paused.
TEST_F(BornAreaTest, AreasSleepWhileNoGameRunsAndTheBackToMainPutsThemToSleepAtOnce) {
    BornAreaCtrl* area = MakeArea({0.f, 0.f, 10.f}, 3);
    gameLoop->isPlaying = false;
    PlaceAtDistance(area, 10.f);
    RunFor(1.0);
    EXPECT_FALSE(area->isVisible) << "no game runs: the area must not wake";
    EXPECT_TRUE(area->enemyList.empty());

    gameLoop->isPlaying = true;
    ASSERT_TRUE(FillTo(area, 3));
    eng::Time::SetTimeScale(0.f);   // the start screen pauses the world
    GameManager::GetInstance()->BackMain();
    EXPECT_FALSE(area->isVisible);
    EXPECT_FALSE(gameLoop->isPlaying);
    Frames(2);
    EXPECT_EQ(ActiveCount(area), 0) << "no monster of the left game may stand next to the creature";
    eng::Time::SetTimeScale(1.f);
    RunFor(1.0);
    EXPECT_FALSE(area->isVisible) << "asleep until the next game starts";
}
