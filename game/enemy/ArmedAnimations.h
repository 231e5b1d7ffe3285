#pragma once
// The animation requests of the three armed people (melee, gun, fire), who share one animator
// layout: a quick cross-fade (0.01 of the state's length) to the state of the request's name;
// Escape, Chase and Hurt have no state and do nothing.

#include "game/core/GameEnums.h"

namespace eng {
class Animator;
}

class ArmedAnimations {
public:
    static constexpr float kFadeTime = 0.01f;

    // The animator state for a request, or nullptr when there is none.
    static const char* StateOf(AnimationType type);
    static void CrossFade(eng::Animator* animator, AnimationType type);
};
