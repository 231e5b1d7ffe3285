// The creature's numbers by kind and star: the rule by which defence softens a blow, with its
// bounds, and the real table's attack, health and defence, which never drop from one level-up to
// the next nor across an evolution.

#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/JsonConfigData.h"
#include "game/core/MonsterData.h"
#include "game/core/PlayerData.h"
#include "game/player/CreatureStats.h"

namespace {

// One row of the damage table: a blow, the defence it meets and the whole points it must cost.
struct Blow {
    const char* what;
    int blow;
    double defense;
    int taken;
};

// The expected values fit blow * K / (K + defence), rounded up and kept between 1 and the blow. A
// defence of 2K gives 100 / 3 = 33.3, so 34; a blow of 0 takes 0, not the floor of 1. Negative and
// NaN defences count as 0.
TEST(CreatureStats, DefenceSoftensABlowWithinOneAndTheBlow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Blow> blows = {
        {"no defence takes the whole blow", 100, 0, 100},
        {"kind 3's row defence: 96.6 rounds up", 100, 7, 97},
        {"a defence of K halves it", 100, CreatureStats::kDefenseK, 50},
        {"twice K leaves a third, rounded up", 100, 2 * CreatureStats::kDefenseK, 34},
        {"a small blow keeps its last point", 3, 1, 3},
        {"never below one", 1, 1e6, 1},
        {"never below one, however strong the guard", 50, 1e9, 1},
        {"a negative defence adds nothing", 100, -50, 100},
        {"an unreadable defence counts as none", 80, nan, 80},
        {"no blow takes nothing", 0, 10, 0},
        {"the QA port's largest blow", 1000000000, 0, 1000000000},
        {"the largest int still fits", INT_MAX, 0, INT_MAX},
        {"a large blow is softened like a small one", 1000000000, CreatureStats::kDefenseK, 500000000},
    };
    for (const Blow& b : blows) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(CreatureStats::TakenDamage(b.blow, b.defense), b.taken);
    }
}

class CreatureStatsTable : public ::testing::Test {
protected:
    // The rows are static data, loaded before the test body and dropped after it, so a reference
    // to them must not outlive the fixture.
    CreatureStatsTable() { JsonConfigData::InitJsonData(); }
    ~CreatureStatsTable() override { JsonConfigData::ResetForTests(); }
};

TEST_F(CreatureStatsTable, NothingDropsFromOneLevelUpToTheNextNorAcrossAnEvolution) {
    const auto& rows = JsonConfigData::monsterData;
    ASSERT_EQ(rows.size(), 12u);
    PlayerData saved;
    saved.extraAtkValue = 6;
    saved.extraHp = 40;
    CreatureStats before;
    bool isFirst = true;
    for (std::size_t kind = 0; kind < rows.size(); ++kind) {
        // Star runs up to upLevel inclusive, where a kind has reached the next row's values. Star
        // 0 of the next kind stands on those same values and gets no added defence, so the step
        // across an evolution may be level but not lower.
        for (int star = 0; star <= rows[kind].upLevel; ++star) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " star " << star);
            // What the summary of this level-up does: one more defence, the kind stepped on.
            if (!isFirst && star > 0) saved.extraDefense += 1;
            CreatureStats now;
            ASSERT_TRUE(CreatureStats::Of(static_cast<int>(kind), star, saved, now));
            if (!isFirst) {
                EXPECT_GE(now.atkValue, before.atkValue);
                EXPECT_GE(now.maxHP, before.maxHP);
                EXPECT_GE(now.defense, before.defense);
                if (star > 0) {
                    EXPECT_GT(now.defense, before.defense) << "every level-up is felt";
                }
            }
            before = now;
            isFirst = false;
        }
    }
    // The last kind's levels go as far again as the step into it did.
    const MonsterData& last = rows.back();
    const MonsterData& below = rows[rows.size() - 2];
    // No row follows the last kind, so its target is the last row plus the step into it: last +
    // (last - below) = 2 * last - below. The saved extras come on top, with a fixed 20 more for
    // attack.
    EXPECT_EQ(before.defense, static_cast<float>(2 * last.defense - below.defense + saved.extraDefense));
    EXPECT_EQ(before.maxHP, 2 * last.hp - below.hp + saved.extraHp);
    EXPECT_EQ(before.atkValue, 2 * last.atkValue - below.atkValue + saved.extraAtkValue + 20);
}

TEST(CreatureStats, StarsStepFromTheRowTowardsTheNextAndStopThere) {
    MonsterData cur;
    cur.upLevel = 4;
    cur.atkValue = 10;
    cur.hp = 200;
    cur.defense = 5;
    MonsterData next = cur;
    next.atkValue = 31;
    next.hp = 300;
    next.defense = 12;
    PlayerData saved;
    saved.extraAtkValue = 1;
    saved.extraHp = 20;
    saved.extraDefense = 9;
    struct Case {
        int star;
        int atk, maxHP;
        float defense;
    };
    // Growth is star / upLevel of the gap, with star held to 0..4. At star 3 attack is 10 + 21 * 3
    // / 4 = 25.75, cut to 25, plus the saved 1 and the fixed 20; health is 200 + 75 + 20 = 295.
    const std::vector<Case> cases = {
        {0, 10 + 21, 200 + 20, 5 + 9},
        {2, 20 + 21, 270, 8 + 9},    // 20.5, 270, 8.5 rounded down
        {3, 25 + 21, 295, 10 + 9},   // 25.75, 295, 10.25
        {4, 31 + 21, 320, 12 + 9},   // the next row's own values
        {7, 31 + 21, 320, 12 + 9},   // experience past the last step grows nothing more
        {-1, 10 + 21, 220, 5 + 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        const CreatureStats got = CreatureStats::Of(cur, next, c.star, saved);
        EXPECT_EQ(got.atkValue, c.atk);
        EXPECT_EQ(got.maxHP, c.maxHP);
        EXPECT_EQ(got.defense, c.defense);
    }
}

// -1 and 12 lie just outside the twelve rows, 0 to 11. Of returns false there and the attack
// already in the caller's struct stays 1, so the result must be tested before the values are used.
TEST_F(CreatureStatsTable, AKindOutsideTheTableLeavesTheValuesAlone) {
    CreatureStats untouched{1, 2, 3.f};
    for (int kind : {-1, 12}) {
        EXPECT_FALSE(CreatureStats::Of(kind, 0, PlayerData{}, untouched)) << kind;
        EXPECT_EQ(untouched.atkValue, 1);
    }
}

}  // namespace
