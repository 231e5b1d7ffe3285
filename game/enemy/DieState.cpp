/*
 * Plays the death animation, then runs the enemy's DieEvent on entry.
 */
#include "game/enemy/DieState.h"

#include "game/enemy/BaseEnemy.h"

void DieState::OnEnter() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    enemy->SwitchAnimation(AnimationType::Die);
    enemy->DieEvent();
}
