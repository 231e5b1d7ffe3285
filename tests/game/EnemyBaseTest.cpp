// The enemy base: table values and level by kind, the head bar with its level or strong-enemy
// mark, hits with their floating numbers and the switch to Hurt or Die, the bar's scheduled
// hide, reactivation at full health, and the body's 60 s stay with its gene reward.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/enemy/AnimEvent.h"
#include "game/enemy/Monster.h"
#include "game/enemy/NormalEnemy.h"
#include "game/ui/CommonTipCtrl.h"
#include "game/ui/HeadMsgCtrl.h"
#include "tests/fixtures/fight/EnemyWorld.h"

namespace {

using tarsuvo_test::EnemyWorld;
using tarsuvo_test::kFuzhu;
using tarsuvo_test::kNormal;
using tarsuvo_test::LogCapture;

// Shared helpers for reading tips, bars and the enemy list. GetHit takes a signed change of
// health, so a hit of 3 is written -3, and enemies from the default rows start at 30.
class EnemyBaseTest : public EnemyWorld {
protected:
    struct Tip {
        std::string text;
        eng::GameObject* parent = nullptr;
    };
    // The floating tips on screen now, oldest first.
    std::vector<Tip> Tips() {
        std::vector<Tip> out;
        world.ForEachObject([&](eng::GameObject* go) {
            // Tips are found by object name. Those switched off or already marked for destruction
            // are left out, since they can still exist in the world without being on screen.
            if (go->name != PathData::Pre_Tip || !go->activeInHierarchy() || go->isDestroyScheduled()) return;
            auto* tip = go->GetComponent<CommonTipCtrl>();
            eng::Transform* parent = go->transform()->parent();
            // A tip without its control or text gives an empty string and one without a parent
            // gives null, so a broken tip fails the comparison in the test instead of crashing it.
            out.push_back({tip && tip->msg ? tip->msg->text : "", parent ? parent->gameObject() : nullptr});
        });
        return out;
    }
    // Tips need not exist when GetHit returns, so this waits up to a second. It returns all the
    // tips found, fewer or more than asked, and the caller must check the size.
    std::vector<Tip> WaitForTips(std::size_t count) {
        RunUntil([&] { return Tips().size() >= count; }, 1.0);
        return Tips();
    }
    static bool IsListed(const BaseEnemy* enemy) {
        const auto& list = GameManager::GetInstance()->enemys;
        return std::any_of(list.begin(), list.end(),
                           [enemy](const eng::Ref<BaseEnemy>& e) { return e.Get() == enemy; });
    }
    // The AI stands still, so no enemy walks its bar off the screen; game time runs on.
    static void HoldStill() { GameManager::GetInstance()->SetGameState(GameState::Finsh); }
    // Both conditions are needed: a bar can be switched off without having gone back, and the pool
    // is recognised only by the name of its root.
    static bool IsPooled(const HeadMsgCtrl* bar) {
        eng::Transform* root = bar->transform()->root();
        return !bar->gameObject()->activeSelf() && root && root->gameObject()->name == PoolManager::kRootName;
    }
};

// ---- table values and level

TEST_F(EnemyBaseTest, InitTakesItsKindsRowAndItsLevelIsTheLevelStepsUpToItsRow) {
    // Row k has k + 1 level steps: kind k's level is 1 + 2 + ... + (k + 1).
    for (int kind : {0, 1, 4, 11}) {
        SCOPED_TRACE(kind);
        std::vector<MonsterData> rows = DefaultRows();
        MonsterData& row = rows[static_cast<std::size_t>(kind)];
        // Health and damage differ by kind, 44 and 13 for kind 4, so values taken from another row
        // would show. The fractions below are exact in binary and lose nothing on their way to
        // float.
        row.hp = 40 + kind;
        row.atkValue = 9 + kind;
        row.atkDis = 2.5;
        row.alertScope = 11.25;
        row.walkSpeed = 1.5;
        row.runSpeed = 3.75;
        row.combatMode = CombatMode::Passive;
        // The table has to be in place before Spawn, because Init reads the enemy's row from it.
        SetTable(rows);

        Monster* enemy = Spawn<Monster>(kFuzhu, {1.f, 0.f, 2.f}, kind);
        ASSERT_NE(enemy, nullptr);
        // The closed form of the sum: kind 4 gives 5 * 6 / 2 = 15 and kind 11 gives 12 * 13 / 2 =
        // 78.
        EXPECT_EQ(enemy->Lv, (kind + 1) * (kind + 2) / 2);
        EXPECT_EQ(enemy->GetMonsterLv(), enemy->Lv);
        EXPECT_EQ(enemy->dna, kind + 1);
        EXPECT_EQ(enemy->maxHp, 40 + kind);
        EXPECT_EQ(enemy->hp, 40 + kind);
        EXPECT_EQ(enemy->atkValue, 9 + kind);
        // This test does not set ex, so the value is the one DefaultRows gives each kind.
        EXPECT_EQ(enemy->ex, 50 + kind);
        EXPECT_FLOAT_EQ(enemy->atkDis, 2.5f);
        EXPECT_FLOAT_EQ(enemy->alertScope, 11.25f);
        EXPECT_FLOAT_EQ(enemy->walkSpeed, 1.5f);
        EXPECT_FLOAT_EQ(enemy->runSpeed, 3.75f);
        EXPECT_EQ(enemy->combatMode, CombatMode::Passive);
        eng::Destroy(enemy->gameObject());
    }
}

TEST_F(EnemyBaseTest, TheLevelIsTheSumUpToTheFirstMatchingRowInTableOrder) {
    // Rows out of kind order: the walk stops at the enemy's own row, wherever it stands.
    std::vector<MonsterData> rows = DefaultRows();
    std::swap(rows[0], rows[3]);   // kind 3 first (4 steps), then kinds 1, 2, 0
    SetTable(rows);
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f}, 0);
    ASSERT_NE(enemy, nullptr);
    // Kind 0 stands last after the swap, so all four rows count and the level is 10. In kind order
    // it would be 1.
    EXPECT_EQ(enemy->Lv, 4 + 2 + 3 + 1);
    EXPECT_EQ(enemy->dna, 1);
}

// Only kinds 0 and 1 keep a row. Init reports the missing one and leaves the fields at their
// defaults, and the enemy still exists and can be hit.
TEST_F(EnemyBaseTest, AKindWithoutARowKeepsItsValuesAndDiesOfItsFirstHit) {
    std::vector<MonsterData> rows = DefaultRows();
    rows.resize(2);
    SetTable(rows);
    LogCapture log;
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f}, 5);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(log.Count("the monster table has no row of kind 5"), 1);
    EXPECT_EQ(enemy->maxHp, 0);
    EXPECT_EQ(enemy->hp, 0);
    EXPECT_EQ(enemy->Lv, 0);
    EXPECT_EQ(enemy->dna, 0);
    EXPECT_FLOAT_EQ(enemy->navSpeed, 1.f);
    // The level of a kind with no row walks the whole table.
    EXPECT_EQ(enemy->GetMonsterLv(), 1 + 2);

    // Health is already 0, so even a hit of nothing finds none left and kills. An enemy with
    // health only goes to Hurt on the same hit.
    enemy->GetHit(0);
    EXPECT_EQ(enemy->states, States::Die);
}

TEST_F(EnemyBaseTest, InitPlacesTheEnemyOnTheMeshWithItsColliderOffAndAgentOn) {
    // Create stops short of Init, while Spawn includes it. The test needs the object in between,
    // to spoil its tag and then see Init set it.
    Monster* enemy = Create<Monster>(kFuzhu);
    ASSERT_NE(enemy, nullptr);
    enemy->gameObject()->tag = "Untagged";
    enemy->Init({3.f, 0.f, -2.f});
    EXPECT_EQ(enemy->gameObject()->tag, "Enemy");
    EXPECT_NEAR(enemy->transform()->position().x, 3.f, 1e-3f);
    EXPECT_NEAR(enemy->transform()->position().z, -2.f, 1e-3f);
    // The collider is off during life and is switched on by death, when the body can be devoured.
    EXPECT_FALSE(enemy->GetComponent<eng::Collider>()->enabled());
    EXPECT_TRUE(enemy->navAgent->enabled());
    EXPECT_FALSE(enemy->navAgent->hasPath());
    EXPECT_FALSE(enemy->dieRoutine);
    // A monster has a single relay after its first Init, unlike the armed people, who have two.
    EXPECT_EQ(enemy->animator->GetComponents<AnimEvent>().size(), 1u);
}

// ---- the head bar

struct LevelCase {
    const char* name;
    int playerLevel;   // the enemy of kind 4 is level 15
    bool isLevelShown;
    // Without this, the test framework would print the raw bytes of the struct when a case fails.
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyHeadBarLevelTest : public EnemyBaseTest, public testing::WithParamInterface<LevelCase> {};

// Kind 4 is level 15. Against a player of level 6 the gap is 9 and the level is shown; at level 5
// it is 10 and the mark replaces it. A stronger player makes the gap negative, which also shows
// the level.
TEST_P(EnemyHeadBarLevelTest, ShowsTheLevelUnlessTheEnemyIsTenLevelsAboveThePlayer) {
    const LevelCase& c = GetParam();
    Player().Level = c.playerLevel;
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f}, 4);
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->Lv, 15);
    // 30 - 3 leaves 27, which is the 90% expected below.
    enemy->GetHit(-3);
    HeadMsgCtrl* bar = enemy->msgCtrl.Get();
    ASSERT_NE(bar, nullptr) << "the bar comes from the pool before GetHit returns";
    EXPECT_EQ(bar->target.Get(), enemy->centerPoint.Get());
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_EQ(bar->lvText->gameObject()->activeSelf(), c.isLevelShown);
    EXPECT_EQ(bar->lvText->text, c.isLevelShown ? "LV.15" : "");
    EXPECT_EQ(bar->hardImg->activeSelf(), !c.isLevelShown);
    // The number on the first prop equals the dna of kind 4, which is 4 + 1.
    EXPECT_EQ(bar->prop_1->transform()->GetChild(0)->gameObject()->GetComponent<eng::Text>()->text, "5");
    EXPECT_EQ(bar->valueText->text, "90%");
}

INSTANTIATE_TEST_SUITE_P(Thresholds, EnemyHeadBarLevelTest,
                         testing::Values(LevelCase{"NineAbove", 6, true}, LevelCase{"TenAbove", 5, false},
                                         LevelCase{"Below", 20, true}),
                         [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// The hide comes 3 s after it is asked for. The hit at 2 s cancels it, so the bar is still up at 4
// s. The second request then runs its own full delay: up at 2.9 s, gone at 3.1 s.
TEST_F(EnemyBaseTest, ASecondHitCancelsTheScheduledHide) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    HoldStill();
    enemy->GetHit(-3);
    HeadMsgCtrl* bar = enemy->msgCtrl.Get();
    ASSERT_NE(bar, nullptr);

    enemy->ReadyHideHeadMsg();   // as patrolling starts
    RunFor(2.0);
    enemy->GetHit(-3);
    EXPECT_EQ(enemy->msgCtrl.Get(), bar) << "the same bar is driven on";
    RunFor(2.0);
    EXPECT_TRUE(bar->gameObject()->activeSelf()) << "3 s after the hide was asked for, it was cancelled";
    EXPECT_EQ(bar->target.Get(), enemy->centerPoint.Get());

    enemy->ReadyHideHeadMsg();
    RunFor(2.9);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    RunFor(0.2);
    EXPECT_TRUE(IsPooled(bar));
    // The enemy also lets go of the bar, so that its next hit takes one from the pool.
    EXPECT_FALSE(enemy->msgCtrl);
}

TEST_F(EnemyBaseTest, TheScheduledHideWaitsForGameTime) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    HoldStill();
    enemy->GetHit(-3);
    HeadMsgCtrl* bar = enemy->msgCtrl.Get();
    ASSERT_NE(bar, nullptr);
    enemy->ReadyHideHeadMsg();
    // Stop halts game time, so five seconds pass without using up any of the delay. RecoverState
    // brings back the state set by HoldStill, in which time runs, and the whole 3 s are still to
    // come.
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    RunFor(5.0);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    GameManager::GetInstance()->RecoverState();
    RunFor(3.1);
    EXPECT_TRUE(IsPooled(bar));
}

// ---- hits

TEST_F(EnemyBaseTest, AKillingHitShowsItsNumberKillsAndNeverAsksForHurt) {
    // The normal kind has no Hurt state: asking for it would write the machine's error line.
    NormalEnemy* enemy = Spawn<NormalEnemy>(kNormal, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->hp, 30);
    // A spawned enemy is in the manager's list. Checking it here gives meaning to its absence
    // after death.
    ASSERT_TRUE(IsListed(enemy));
    LogCapture log;
    enemy->GetHit(-30);

    EXPECT_EQ(enemy->hp, 0);
    EXPECT_EQ(enemy->states, States::Die);
    // The enemy and its state machine each hold the current state, and the two must agree after a
    // switch.
    EXPECT_EQ(enemy->fsm->currentStateID, States::Die);
    EXPECT_FALSE(IsListed(enemy));
    // The text is part of the machine's error for a state it lacks. The hit that doesn't kill,
    // further down, shows the full line.
    EXPECT_EQ(log.Count("无法切换"), 0);
    ASSERT_TRUE(enemy->msgCtrl);
    EXPECT_EQ(enemy->msgCtrl->valueText->text, "0%");

    const std::vector<Tip> tips = WaitForTips(1);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].text, "-30");
    EXPECT_EQ(tips[0].parent, enemy->msgCtrl->gameObject()) << "the number rides on the head bar";
}

// 30 - 100 is held at 0 instead of going to -70, while the tip still shows the whole hit of 100.
TEST_F(EnemyBaseTest, AnOverkillStopsAtZero) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->GetHit(-100);
    EXPECT_EQ(enemy->hp, 0);
    EXPECT_EQ(enemy->states, States::Die);
    const std::vector<Tip> tips = WaitForTips(1);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].text, "-100");
}

// No damage still counts as a hit: the bar comes up full, the tip reads 0 without a sign, and the
// state changes to Hurt.
TEST_F(EnemyBaseTest, AZeroHitShowsTheBarAndAZeroAndHurts) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->GetHit(0);
    EXPECT_EQ(enemy->hp, 30);
    ASSERT_TRUE(enemy->msgCtrl);
    EXPECT_EQ(enemy->msgCtrl->valueText->text, "100%");
    EXPECT_EQ(enemy->states, States::Hurt);
    const std::vector<Tip> tips = WaitForTips(1);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].text, "0");
}

TEST_F(EnemyBaseTest, AHitDuringAnAttackDoesNotInterruptIt) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->fsm->SwitchState(States::Atk);
    enemy->GetHit(-10);
    EXPECT_EQ(enemy->hp, 20);
    EXPECT_EQ(enemy->states, States::Atk);
    // lastStateID would be Atk or Hurt if the hit had switched away and back, so Idle shows more
    // than the current state alone does.
    EXPECT_EQ(enemy->fsm->lastStateID, States::Idle) << "no switch happened";
}

TEST_F(EnemyBaseTest, ANonFatalHitOnAKindWithoutHurtIsRefusedWithTheMachinesError) {
    NormalEnemy* enemy = Spawn<NormalEnemy>(kNormal, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    LogCapture log;
    enemy->GetHit(-10);
    // The damage is applied even though the change of state is refused, so this kind loses health
    // and carries on with what it was doing.
    EXPECT_EQ(enemy->hp, 20);
    EXPECT_EQ(enemy->states, States::Idle);
    EXPECT_EQ(log.Count("状态机中不存在此状态，无法切换Hurt"), 1);
    EXPECT_TRUE(IsListed(enemy));
}

TEST_F(EnemyBaseTest, AShownAgainEnemyComesBackAtFullHealthAndReady) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    // The hit leaves 5 of 30, and isAtk is set by hand, so both values have something to be reset
    // from.
    enemy->GetHit(-25);
    enemy->isAtk = true;
    enemy->gameObject()->SetActive(false);   // as a spawn area hides its monsters
    Frame();
    enemy->gameObject()->SetActive(true);
    // Checked with no frame in between: the reset happens during activation itself.
    EXPECT_EQ(enemy->hp, 30);
    EXPECT_FALSE(enemy->isAtk);
}

// ---- death and the body

TEST_F(EnemyBaseTest, DeathFreesTheBodyAndPaysTheGenesAsTheIconsArrive) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f}, 3);
    ASSERT_NE(enemy, nullptr);
    // Kind 3 has a dna of 4, and that is what it pays. The coins are unchanged 1.1 s after death
    // and have risen by 4 at 1.3 s, all at once and not on the kill.
    const int coins = Saved().coins;
    enemy->GetHit(-30);
    EXPECT_FALSE(enemy->navAgent->enabled());
    EXPECT_TRUE(enemy->GetComponent<eng::Collider>()->enabled()) << "the body can be devoured";
    EXPECT_TRUE(enemy->dieRoutine);

    RunFor(1.1);
    EXPECT_EQ(Saved().coins, coins);
    RunFor(0.2);
    EXPECT_EQ(Saved().coins, coins + 4);
}

// The first body dies at 0 and the second at 1 s, so they go at 60 and 61. The checks fall at
// 59.9, 60.1 and 61.1, with the game in Stop from 1 s on.
TEST_F(EnemyBaseTest, TheBodyStaysSixtySecondsOfRealTimeEvenWhilePaused) {
    GameView* hud = OpenGameView();
    ASSERT_NE(hud, nullptr);
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    Monster* other = Spawn<Monster>(kFuzhu, {5.f, 0.f, 0.f});
    ASSERT_TRUE(enemy && other);
    // These references turn false once their object is destroyed. The plain pointers would dangle
    // and could not be asked.
    eng::Ref<Monster> body = enemy;
    eng::Ref<Monster> otherBody = other;

    enemy->GetHit(-30);
    RunFor(1.0);
    other->GetHit(-30);
    // The player stands at the first body, offered to eat it.
    playerCtrl->currentEnemy = enemy;
    hud->eatBtn->SetActive(true);
    GameManager::GetInstance()->SetGameState(GameState::Stop);

    RunFor(58.9);
    EXPECT_TRUE(body);
    EXPECT_TRUE(hud->eatBtn->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(body) << "gone 60 s after its death, though the game is paused";
    // The button goes with the body because the player's currentEnemy is that body. The second
    // removal finds no such link and leaves the button as it is.
    EXPECT_FALSE(hud->eatBtn->activeSelf());

    // The second body is nobody's meal: the button it finds hidden or shown stays so.
    hud->eatBtn->SetActive(true);
    RunFor(1.0);
    EXPECT_FALSE(otherBody);
    EXPECT_TRUE(hud->eatBtn->activeSelf());
}

TEST_F(EnemyBaseTest, ABodyDestroyedEarlyStopsItsRemoval) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->GetHit(-30);
    // The handle is copied now because the enemy that holds it will be gone when it is asked
    // about.
    const eng::RoutineHandle removal = enemy->dieRoutine;
    ASSERT_TRUE(world.IsRoutineRunning(removal));
    eng::Destroy(enemy->gameObject());
    Frame();
    EXPECT_FALSE(world.IsRoutineRunning(removal));
}

// A head bar that went back to the pool is driven by whoever has it now. The dead enemy's bar
// empties itself and returns; the next enemy hit takes the same bar from the pool; the dead
// enemy's removal (or any later hide of its own) must leave that bar alone.
TEST_F(EnemyBaseTest, ABarReturnedToThePoolIsNoLongerDrivenByItsFormerEnemy) {
    Monster* dead = Spawn<Monster>(kFuzhu, {-1.f, 0.f, 0.f});
    Monster* next = Spawn<Monster>(kFuzhu, {1.f, 0.f, 0.f});
    ASSERT_TRUE(dead && next);
    HoldStill();
    dead->GetHit(-30);
    HeadMsgCtrl* bar = dead->msgCtrl.Get();
    ASSERT_NE(bar, nullptr);
    // The plain pointer stays usable, since a bar is put away in the pool and not destroyed.
    RunUntil([&] { return IsPooled(bar); }, 2.0);
    ASSERT_TRUE(IsPooled(bar)) << "an emptied bar frees itself";

    next->GetHit(-6);
    ASSERT_EQ(next->msgCtrl.Get(), bar) << "the pool hands the same bar on";
    ASSERT_EQ(bar->target.Get(), next->centerPoint.Get());

    // The dead enemy drops its own reference, but the bar now aims at the other enemy's centre and
    // must not be hidden or aimed elsewhere.
    dead->HideHeadMsg();
    EXPECT_FALSE(dead->msgCtrl);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_EQ(bar->target.Get(), next->centerPoint.Get());

    dead->ReadyHideHeadMsg();
    // Longer than the 3 s delay, so a hide scheduled by the dead enemy would have fired by now.
    RunFor(3.5);
    EXPECT_TRUE(bar->gameObject()->activeSelf());

    // Destroying an enemy normally returns its bar, which makes this the last way the former owner
    // could take it from the new one.
    eng::Destroy(dead->gameObject());
    Frame();
    EXPECT_TRUE(bar->gameObject()->activeSelf()) << "the removal of the dead enemy hides nothing of ours";
    EXPECT_EQ(bar->target.Get(), next->centerPoint.Get());

    // Two hits of 6 leave 18 of 30, and the bar still follows its present enemy.
    next->GetHit(-6);
    EXPECT_EQ(bar->valueText->text, "60%");
}

TEST_F(EnemyBaseTest, AnEnemyHitAgainAfterItsBarLeftTakesAFreshOne) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->GetHit(-3);
    HeadMsgCtrl* bar = enemy->msgCtrl.Get();
    ASSERT_NE(bar, nullptr);
    // The enemy isn't told that its bar has left. The next hit has to notice that and take one
    // from the pool, which may be this same object, so the checks are on target and text and not
    // on identity.
    bar->HideHeadMsg();   // freed by somebody else
    ASSERT_TRUE(IsPooled(bar));

    enemy->GetHit(-3);
    ASSERT_TRUE(enemy->msgCtrl);
    EXPECT_EQ(enemy->msgCtrl->target.Get(), enemy->centerPoint.Get());
    EXPECT_TRUE(enemy->msgCtrl->gameObject()->activeSelf());
    EXPECT_EQ(enemy->msgCtrl->valueText->text, "80%");
}

TEST_F(EnemyBaseTest, DestroyingALivingEnemyReturnsItsBar) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->GetHit(-3);
    HeadMsgCtrl* bar = enemy->msgCtrl.Get();
    ASSERT_NE(bar, nullptr);
    eng::Destroy(enemy->gameObject());
    Frame();
    EXPECT_TRUE(IsPooled(bar));
    // The target is cleared as well, so the pooled bar does not keep pointing at a destroyed
    // enemy.
    EXPECT_FALSE(bar->target);
}

}  // namespace
