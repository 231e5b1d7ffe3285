/*
 * Holds the enemy still while it reacts to a hit, then picks flight or chase by combatMode.
 */
#include "game/enemy/HurtState.h"

#include "engine/animation/Animator.h"
#include "game/enemy/BaseEnemy.h"

namespace {
constexpr float kReactionOver = 0.9f;   // normalised time of the hurt clip after which it acts again
}  // namespace

void HurtState::OnEnter() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    enemy->SwitchAnimation(AnimationType::Hurt);
    enemy->StopMovement();
}

void HurtState::OnFixedxUpdate() {
    BaseEnemy* enemy = Enemy();
    if (!enemy || !enemy->animator) return;
    const eng::AnimatorStateInfo info = enemy->animator->GetCurrentAnimatorStateInfo(0);
    // Idle counts too, in case the animator has already left the hurt clip. With 0.9, a clip of 2
    // s releases the enemy after 1.8 s.
    if (!(info.IsName("Hurt") || info.IsName("Idle")) || info.normalizedTime < kReactionOver) return;
    if (enemy->combatMode == CombatMode::Escape) SwitchState(States::Escape);
    else SwitchState(States::Chase);
}
