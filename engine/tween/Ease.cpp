/*
 * Maps linear progress to eased progress along 31 curves and gives each curve a printable name.
 * EaseValue answers progress at or beyond the ends itself and passes the rest to Evaluate, which
 * holds one formula per enumerator; the bounce curves share the helper OutBounce. Nothing keeps
 * state, so calls may come in any order. A new enumerator needs a case in both Evaluate and
 * EaseName.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace eng {
namespace {

// The curves are computed in double and then rounded once, so the rounding of the
// constants never shows up as a value a hair off the curve.
constexpr double kPi = 3.14159265358979323846;
// Sets how far the Back curves swing out: InBack stays below 0 until t = 1.70158 / 2.70158, about
// 0.63, and is lowest near t = 0.42, at about -0.1.
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElastic = 2.0 * kPi / 3.0;     // period 0.3
// InOutElastic multiplies t by 20, not 10, so 0.45 is measured in a half's own progress 2t; in t
// itself one swing takes 0.225.
constexpr double kElasticInOut = 2.0 * kPi / 4.5;  // period 0.45

// Four parabolas of equal steepness, each shifted to its own low point, that meet at 1. At t = 1 /
// 2.75 the first gives 7.5625 / 7.5625 = 1 and the second 0.25 + 0.75 = 1, so changing one
// constant alone would open a jump.
double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Expects t between 0 and 1, as EaseValue ensures; beyond 1, InCirc would take the root of a
// negative number and give NaN.
double Evaluate(Ease ease, double t) {
    switch (ease) {
    case Ease::Linear: return t;

    case Ease::InSine: return 1.0 - std::cos(t * kPi / 2.0);
    case Ease::OutSine: return std::sin(t * kPi / 2.0);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0) / 2.0;

    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0 - (1.0 - t) * (1.0 - t);
    // The InOut power curves join two half-size curves at 0.5: t = 0.25 gives 2 * 0.0625 = 0.125,
    // t = 0.75 gives 1 - 0.25 / 2 = 0.875. The leading factor doubles with each higher power so
    // the first half still ends on 0.5.
    case Ease::InOutQuad: return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0;

    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0 - std::pow(1.0 - t, 3.0);
    case Ease::InOutCubic: return t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0;

    case Ease::InQuart: return std::pow(t, 4.0);
    case Ease::OutQuart: return 1.0 - std::pow(1.0 - t, 4.0);
    case Ease::InOutQuart: return t < 0.5 ? 8.0 * std::pow(t, 4.0) : 1.0 - std::pow(-2.0 * t + 2.0, 4.0) / 2.0;

    case Ease::InQuint: return std::pow(t, 5.0);
    case Ease::OutQuint: return 1.0 - std::pow(1.0 - t, 5.0);
    case Ease::InOutQuint: return t < 0.5 ? 16.0 * std::pow(t, 5.0) : 1.0 - std::pow(-2.0 * t + 2.0, 5.0) / 2.0;

    case Ease::InExpo: return std::pow(2.0, 10.0 * t - 10.0);
    case Ease::OutExpo: return 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::InOutExpo:
        return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;

    case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::OutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Ease::InOutCirc:
        return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                       : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2.0)) + 1.0) / 2.0;

    case Ease::InBack: return t * t * ((kBack + 1.0) * t - kBack);
    case Ease::OutBack: {
        const double u = t - 1.0;
        return 1.0 + u * u * ((kBack + 1.0) * u + kBack);
    }
    case Ease::InOutBack: {
        if (t < 0.5) {
            const double u = 2.0 * t;
            return u * u * ((kBackInOut + 1.0) * u - kBackInOut) / 2.0;
        }
        const double u = 2.0 * t - 2.0;
        return (u * u * ((kBackInOut + 1.0) * u + kBackInOut) + 2.0) / 2.0;
    }

    case Ease::InElastic: return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * kElastic);
    // The 0.75 turns the sine back a quarter turn, so at t = 0 it is -1 and the sum is 0.
    case Ease::OutElastic: return std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * kElastic) + 1.0;
    case Ease::InOutElastic:
        return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * kElasticInOut)) / 2.0
                       : std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * kElasticInOut) / 2.0 + 1.0;

    case Ease::InBounce: return 1.0 - OutBounce(1.0 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0 : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
    }
    // Reached only by a value that is no enumerator, such as a cast integer, which then eases as
    // Linear.
    return t;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    // The ends are pinned: several curves only approach them (Expo, Elastic) or land on them
    // through rounding, and a tween must finish exactly on its end value.
    if (!(t > 0.f)) return 0.f;  // also NaN
    if (t >= 1.f) return 1.f;
    return static_cast<float>(Evaluate(ease, t));
}

// Returns string literals, so the pointer is never null, stays valid and must not be freed.
const char* EaseName(Ease ease) {
    switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuart: return "InQuart";
    case Ease::OutQuart: return "OutQuart";
    case Ease::InOutQuart: return "InOutQuart";
    case Ease::InQuint: return "InQuint";
    case Ease::OutQuint: return "OutQuint";
    case Ease::InOutQuint: return "InOutQuint";
    case Ease::InExpo: return "InExpo";
    case Ease::OutExpo: return "OutExpo";
    case Ease::InOutExpo: return "InOutExpo";
    case Ease::InCirc: return "InCirc";
    case Ease::OutCirc: return "OutCirc";
    case Ease::InOutCirc: return "InOutCirc";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::InElastic: return "InElastic";
    case Ease::OutElastic: return "OutElastic";
    case Ease::InOutElastic: return "InOutElastic";
    case Ease::InBounce: return "InBounce";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutBounce: return "InOutBounce";
    }
    return "Unknown";
}

}  // namespace eng
