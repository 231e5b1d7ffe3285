// The level-up summary: attack and maximum health stepped from the current kind's values towards
// the next kind's, one step per full segment, with the extras on top; the heal by the health
// gained; defence stepped the same way with one more each time, never dropping; the last kind
// without a step; and the world paused while it is up.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/ui/UpgradeView.h"
#include "tests/game/BuffShopWorld.h"

namespace {

// Opening the summary is what applies the gains, so a test prepares the saved data, notes any old
// values it needs, opens the view and then checks the creature, the save or the texts on screen.
// Whatever feeds the sums has to be set before the opening. Tables hold inputs beside expected
// numbers, and their loops hide the view and run 0.3 s between rows so that the next opening
// starts afresh.
class UpgradeViewTest : public tarsuvo_test::BuffShopWorld {
protected:
    // The creature of `kind` with `star` full segments, as the summary finds it.
    void Grown(MonsterType kind, int star) {
        Saved().modelType = static_cast<int>(kind);
        Build(kind);
        const int ex = kind == MonsterType::Fuzhu ? kEx0 : kEx1;
        // One segment's worth comes before the first star, so star 2 takes three times ex. The
        // assert confirms that the creature counts it the same way.
        Saved().exValue = ex * (1 + star);
        ASSERT_EQ(player->GetPlayerStar(), star);
    }
    UpgradeView* OpenSummary() { return Open<UpgradeView>(PathData::View_UpgradeView); }
};

struct Step {
    const char* what;
    MonsterType kind;
    int star, extraHp, extraAtk;
    int atk, maxHP, heal;
};

TEST_F(UpgradeViewTest, AttackAndHealthStepTowardsTheNextKindWithTheExtrasOnTop) {
    // Kind 0: upLevel 4, hp 200, attack 10; kind 1 (the last): upLevel 6, hp 300, attack 31; its
    // levels step on as far again as the step into it (towards hp 400, attack 52).
    const std::vector<Step> steps = {
        {"two of four steps: attack 20.5 rounds down", MonsterType::Fuzhu, 2, 20, 1, 20 + 1 + 20, 270, 70},
        {"no step yet", MonsterType::Fuzhu, 0, 0, 6, 10 + 6 + 20, 200, 0},
        {"three of four steps: attack 25.75 rounds down", MonsterType::Fuzhu, 3, 40, 1, 25 + 1 + 20, 315, 115},
        {"the last kind: half of one more step, 41.5 rounds down", MonsterType::DaXie, 3, 40, 11, 41 + 11 + 20, 390, 90},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Grown(s.kind, s.star);
        Saved().extraHp = s.extraHp;
        Saved().extraAtkValue = s.extraAtk;
        Saved().HP = 10;
        const int oldAtk = player->atkValue;
        const int oldMaxHP = Saved().maxHP;

        UpgradeView* summary = OpenSummary();
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(player->atkValue, s.atk);
        EXPECT_EQ(Saved().maxHP, s.maxHP);
        EXPECT_EQ(Saved().HP, 10 + s.heal);
        EXPECT_EQ(Stored()["playerData"]["maxHP"], s.maxHP);
        EXPECT_EQ(TextOf(summary->atk.Get(), "old"), std::to_string(oldAtk));
        EXPECT_EQ(TextOf(summary->atk.Get(), "new"), std::to_string(s.atk));
        EXPECT_EQ(TextOf(summary->atk.Get(), "extra"), "+" + std::to_string(s.atk - oldAtk));
        EXPECT_EQ(TextOf(summary->hp.Get(), "old"), std::to_string(oldMaxHP));
        EXPECT_EQ(TextOf(summary->hp.Get(), "new"), std::to_string(s.maxHP));
        EXPECT_EQ(TextOf(summary->hp.Get(), "extra"), "+" + std::to_string(s.maxHP - oldMaxHP));

        Ui().HideView(PathData::View_UpgradeView);
        RunFor(0.3);
    }
}

TEST_F(UpgradeViewTest, TheStarZeroAttackIsTheOneTheKindStartsWith) {
    Grown(MonsterType::Fuzhu, 0);
    const int started = player->atkValue;
    ASSERT_NE(OpenSummary(), nullptr);
    EXPECT_EQ(player->atkValue, started);
}

struct Guard {
    int star;
    float boost;   // of a defence pick-up still running
    const char *oldText, *newText, *extraText;
};

TEST_F(UpgradeViewTest, DefenceStepsWithTheStarsPlusOneALevelUpAndNeverDrops) {
    // Kind 0's defence 5 towards kind 1's 8 in four steps; extraDefense one more each summary.
    const std::vector<Guard> guards = {
        {0, 0.f, "5", "6", "+1"},     // 5 + 1
        {1, 0.f, "6", "7", "+1"},     // ⌊5.75⌋ + 2
        {2, 0.f, "7", "9", "+2"},     // ⌊6.5⌋ + 3
        {3, 2.f, "11", "13", "+2"},   // ⌊7.25⌋ + 4, the boost's 2 kept on top
        {4, 0.f, "11", "13", "+2"},   // 8 + 5, the boost over
    };
    Grown(MonsterType::Fuzhu, 0);
    ASSERT_EQ(Saved().extraDefense, 0);
    float boost = 0.f;
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.star);
        Saved().exValue = kEx0 * (1 + g.star);
        player->defense += g.boost - boost;
        player->defenseBoost = g.boost;
        boost = g.boost;
        UpgradeView* summary = OpenSummary();
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(TextOf(summary->defense.Get(), "old"), g.oldText);
        EXPECT_EQ(TextOf(summary->defense.Get(), "new"), g.newText);
        EXPECT_EQ(TextOf(summary->defense.Get(), "extra"), g.extraText);
        EXPECT_GE(player->defense, std::stof(g.oldText));
        Ui().HideView(PathData::View_UpgradeView);
        RunFor(0.3);
    }
    const float lastOfKind = player->defense;
    Saved().modelType = 1;
    Build(MonsterType::DaXie);
    EXPECT_EQ(player->defense, static_cast<float>(kDefense1 + 5)) << "the next kind starts from its own row";
    EXPECT_GE(player->defense, lastOfKind);
}

TEST_F(UpgradeViewTest, TheNewMaximumAndDefenceAreSavedEvenWhenTheCreatureIgnoresTheHeal) {
    Grown(MonsterType::Fuzhu, 2);
    Saved().HP = 10;
    player->isInvincible = true;
    ASSERT_NE(OpenSummary(), nullptr);
    // The heal of 50 is ignored, yet the stored maximum is 200 + 100 * 2 / 4 = 250, so saving must
    // not depend on the heal taking effect.
    EXPECT_EQ(Saved().HP, 10);
    EXPECT_EQ(Stored()["playerData"]["maxHP"], 250);
    EXPECT_EQ(Stored()["playerData"]["extraDefense"], 1);
}

TEST_F(UpgradeViewTest, ItPausesTheWorldAsksForAnInterstitialEachTimeAndItsButtonHandsTheWorldBack) {
    // Two rounds, so that a request made at the first opening only would be caught.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_NE(OpenSummary(), nullptr);
        EXPECT_EQ(ads->interstitials, opening);
        EXPECT_TRUE(Manager().CheckGameState(GameState::Stop));
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);
        ASSERT_TRUE(Tap("closeBtn")) << "no opening animation holds the touches";
        EXPECT_TRUE(Manager().CheckGameState(GameState::Play));
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
        RunFor(0.3);
        EXPECT_TRUE(Named(PathData::View_UpgradeView).empty());
    }
}

}  // namespace
