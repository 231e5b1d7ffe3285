#pragma once
// Easing curves: each maps the linear progress of a tween (0..1) to the progress of its
// value. Every curve gives exactly 0 at 0 and exactly 1 at 1; the Back and Elastic curves
// leave 0..1 in between (they overshoot), the others stay inside it.

namespace eng {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,          // overshoot 1.70158
    InElastic, OutElastic, InOutElastic,  // period 0.3 (0.45 for InOut), amplitude 1
    InBounce, OutBounce, InOutBounce,
};

// The curve a tween uses when nothing else is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress at linear progress `t`; `t` is clamped to 0..1.
float EaseValue(Ease ease, float t);

// "OutQuad" and so on, for logs and test names.
const char* EaseName(Ease ease);

}  // namespace eng
