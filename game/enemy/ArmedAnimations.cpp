/*
 * Turns an animation request into a cross-fade on animator layer 0, going through StateOf, whose
 * nullptr means that the request is dropped without touching the animator.
 */
#include "game/enemy/ArmedAnimations.h"

#include "engine/animation/Animator.h"

const char* ArmedAnimations::StateOf(AnimationType type) {
    switch (type) {
        case AnimationType::Idle: return "Idle";
        case AnimationType::Run: return "Run";
        case AnimationType::Walk: return "Walk";
        case AnimationType::Atk: return "Atk";
        case AnimationType::Die: return "Die";
        default: return nullptr;
    }
}

void ArmedAnimations::CrossFade(eng::Animator* animator, AnimationType type) {
    const char* state = StateOf(type);
    if (state && animator) animator->CrossFade(state, kFadeTime, 0);
}
