/*
 * Gives an unarmed person its states and clips; its list has no ChaseState, so PatrolState's
 * CheckState test keeps it from starting a chase.
 */
#include "game/enemy/NormalEnemy.h"

#include "engine/animation/Animator.h"
#include "engine/core/Registry.h"
#include "game/enemy/Dissolve.h"

ENG_REGISTER_COMPONENT(NormalEnemy).Base<BaseEnemy>();

NormalEnemy::NormalEnemy() { statesList = {"IdleState", "PatrolState", "EscapeState", "DieState"}; }

void NormalEnemy::Init(const glm::vec3& pos) {
    BaseEnemy::Init(pos);
    dissolve->GetMeterials();
    dissolve->FadeIn();
}

void NormalEnemy::SwitchAnimation(AnimationType type) {
    const char* state = nullptr;
    switch (type) {
        case AnimationType::Idle: state = "Idle"; break;
        case AnimationType::Run: state = "Run"; break;
        case AnimationType::Walk: state = "Walk"; break;
        case AnimationType::Atk: state = "Atk"; break;
        case AnimationType::Escape: state = "Escape"; break;
        case AnimationType::Die: state = "Die"; break;
        // Chase and Hurt have no clip here: state stays null and the current clip runs on.
        default: break;
    }
    // A fade time of 0 cuts to the new clip at once, without blending.
    if (state && animator) animator->CrossFade(state, 0.f, 0);
}
