/*
 * Checks the engine clock against a table of frames, and the random generator against its seed and
 * its ranges. The clock rows run in order on one world and expect running totals, so moving or
 * adding a row changes the totals of those after it. The random tests draw from one shared
 * generator and reseed it first, so earlier draws do not matter.
 */
#include <cmath>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

TEST_F(WorldTest, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    struct Step {
        float scale;
        double delta;
        double game, real;  // clocks after the step
    };
    const Step steps[] = {
        {1.f, 0.25, 0.25, 0.25},
        {0.f, 1.0, 0.25, 1.25},
        {2.f, 0.125, 0.5, 1.375},
        {1.f, 2.0, 0.5 + 0.3333, 3.375},  // a stalled frame counts as at most 1/3 s of game time
    };
    for (const Step& s : steps) {
        Time::SetTimeScale(s.scale);
        Frame(s.delta);
        EXPECT_NEAR(Time::time(), s.game, 1e-4);
        EXPECT_NEAR(Time::realtimeSinceStartup(), s.real, 1e-6);
        EXPECT_NEAR(Time::unscaledDeltaTime(), s.delta, 1e-6);
        // The cap applies before the scale: the third row gives 0.125 * 2 = 0.25, the last 0.3333
        // * 1.
        EXPECT_NEAR(Time::deltaTime(), std::min(s.delta, 0.3333) * s.scale, 1e-4);
    }
    EXPECT_EQ(Time::frameCount(), 4);
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
    Random::Seed(42);
    std::vector<std::uint64_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::NextBits());
    Random::Seed(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::NextBits(), first[static_cast<std::size_t>(i)]);
    Random::Seed(43);
    EXPECT_NE(Random::NextBits(), first[0]);
}

TEST(Random, RangesStayInsideTheirBoundsAndCoverThem) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = Random::RangeInt(20, 61);
        ASSERT_GE(v, 20);
        ASSERT_LT(v, 61);
        seen.insert(v);
        float f = Random::Range(0.7f, 2.5f);
        ASSERT_GE(f, 0.7f);
        ASSERT_LT(f, 2.5f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.f);
    }
    // The upper bound is excluded, so 20 to 60 makes 41 values.
    EXPECT_EQ(seen.size(), 41u);
    // An empty or reversed range returns its first bound.
    EXPECT_EQ(Random::RangeInt(5, 5), 5);
    EXPECT_EQ(Random::Range(3.f, 1.f), 3.f);
}

}  // namespace
}  // namespace eng::test
