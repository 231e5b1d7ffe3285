/*
 * Checks the easing curves by sampling EaseValue and comparing the results with fixed points, with
 * each other and with the unit range. Families() groups the In, Out and InOut form of a shape, so
 * one loop can relate the three, and AllEases() flattens those groups and adds Linear for the
 * rules that hold for every curve in the list. A new shape has to be entered in Families() to be
 * covered, and in the exception lists below if it overshoots or bounces.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace eng {
namespace {

struct Family {
    Ease in, out, inOut;
};
// Built on the first call and returned by reference, so the loops share one table.
const std::vector<Family>& Families() {
    static const std::vector<Family> all = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    return all;
}

std::vector<Ease> AllEases() {
    std::vector<Ease> all = {Ease::Linear};
    // Ten families of three plus Linear give 31 curves.
    for (const Family& f : Families()) all.insert(all.end(), {f.in, f.out, f.inOut});
    return all;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneWithoutAJump) {
    for (Ease ease : AllEases()) {
        SCOPED_TRACE(EaseName(ease));
        EXPECT_EQ(EaseValue(ease, 0.f), 0.f);
        EXPECT_EQ(EaseValue(ease, 1.f), 1.f);
        // Right next to the ends the curve is already there: the pinned ends hide no bad formula.
        EXPECT_NEAR(EaseValue(ease, 1e-4f), 0.f, 0.02f);
        // Circ is the steepest at an end: OutCirc at 0.0001 is already sqrt(1 - 0.9999 * 0.9999),
        // about 0.014, which is why the tolerance is 0.02 and not smaller.
        EXPECT_NEAR(EaseValue(ease, 1.f - 1e-4f), 1.f, 0.02f);
        // Out-of-range progress is clamped.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.f);
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.f);
    }
}

TEST(Ease, HalfWayValuesMatchTheCurves) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // Worked by hand from the formulas: InQuad is 0.5 * 0.5 = 0.25 and OutQuad is 1 - 0.25; InExpo
    // is 2 to the power -5 = 0.03125. InBack is negative here because it first pulls back below
    // its start.
    const Case cases[] = {
        {Ease::Linear, 0.5f},        {Ease::OutQuad, 0.75f},       {Ease::InQuad, 0.25f},
        {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},     {Ease::InQuart, 0.0625f},
        {Ease::OutQuart, 0.9375f},   {Ease::InQuint, 0.03125f},    {Ease::OutQuint, 0.96875f},
        {Ease::InSine, 0.2928932f},  {Ease::OutSine, 0.7071068f},  {Ease::InExpo, 0.03125f},
        {Ease::OutExpo, 0.96875f},   {Ease::InCirc, 0.1339746f},   {Ease::OutCirc, 0.8660254f},
        {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},  {Ease::OutBounce, 0.765625f},
        {Ease::InBounce, 0.234375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-6f);
    }
    // An InOut curve passes from its In half to its Out half at the middle, so each family must
    // give 0.5 there, Back and Elastic included.
    for (const Family& f : Families()) {
        SCOPED_TRACE(EaseName(f.inOut));
        EXPECT_NEAR(EaseValue(f.inOut, 0.5f), 0.5f, 1e-6f);
    }
}

TEST(Ease, OutIsInPlayedBackwards) {
    for (const Family& f : Families()) {
        SCOPED_TRACE(EaseName(f.out));
        for (float t = 0.05f; t < 1.f; t += 0.05f) {
            // For OutQuad at 0.25 this is 1 - 0.75 * 0.75 = 0.4375. It ties each Out form to its
            // In form, so an error in just one of them shows up.
            EXPECT_NEAR(EaseValue(f.out, t), 1.f - EaseValue(f.in, 1.f - t), 1e-5f) << "t=" << t;
        }
    }
}

TEST(Ease, InOutIsInThenOutAtDoubleSpeed) {
    // Back and Elastic use wider constants for their InOut forms, so they are left out here.
    for (const Family& f : Families()) {
        if (f.in == Ease::InBack || f.in == Ease::InElastic) continue;
        SCOPED_TRACE(EaseName(f.inOut));
        for (float t = 0.05f; t < 1.f; t += 0.05f) {
            // Each half runs its curve at double speed and half height. For InOutQuad, 0.25 gives
            // InQuad(0.5) / 2 = 0.125, and 0.75 gives 0.5 + OutQuad(0.5) / 2 = 0.875.
            const float expected =
                t < 0.5f ? EaseValue(f.in, 2.f * t) / 2.f : 0.5f + EaseValue(f.out, 2.f * t - 1.f) / 2.f;
            EXPECT_NEAR(EaseValue(f.inOut, t), expected, 1e-5f) << "t=" << t;
        }
    }
}

TEST(Ease, OnlyBackAndElasticLeaveTheUnitRangeAndOnlyBouncesTurnBack) {
    for (Ease ease : AllEases()) {
        SCOPED_TRACE(EaseName(ease));
        const bool overshoots = ease == Ease::InBack || ease == Ease::OutBack || ease == Ease::InOutBack ||
                                ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
        const bool bounces = ease == Ease::InBounce || ease == Ease::OutBounce || ease == Ease::InOutBounce;
        // The extremes start at the ends of the unit range, so they move only when a sample lies
        // strictly outside it.
        float lowest = 0.f, highest = 1.f, previous = 0.f;
        bool isMonotone = true;
        for (int i = 1; i <= 1000; ++i) {
            const float v = EaseValue(ease, static_cast<float>(i) / 1000.f);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            // The small margin lets rounding on flat stretches pass without counting as a turn.
            if (v < previous - 1e-6f) isMonotone = false;
            previous = v;
        }
        EXPECT_EQ(lowest < 0.f || highest > 1.f, overshoots);
        // Curves that overshoot have to come back as well, so the direction rule is checked only
        // on those that stay within the range.
        if (!overshoots) {
            EXPECT_EQ(isMonotone, !bounces);
        }
    }
}

TEST(Ease, InOutBackOvershootsAtBothEnds) {
    float lowest = 0.f, highest = 1.f;
    for (int i = 0; i <= 1000; ++i) {
        const float v = EaseValue(Ease::InOutBack, static_cast<float>(i) / 1000.f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The wider InOut constant gives about ten percent of overshoot on either side. The tolerance
    // also covers a peak that falls between two of the samples.
    EXPECT_NEAR(lowest, -0.0999f, 0.002f);
    EXPECT_NEAR(highest, 1.0999f, 0.002f);
}

}  // namespace
}  // namespace eng
