/*
 * Stops the enemy and counts a random wait down to Patrol.
 */
#include "game/enemy/IdleState.h"

#include "engine/core/Time.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/CommonManager.h"

void IdleState::OnEnter() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    enemy->StopMovement();
    enemy->SwitchAnimation(AnimationType::Idle);
    // GetRandomFloatNum's upper bound is max + 1: 0.7 to 2.5 s.
    waitTime = CommonManager::GetInstance().GetRandomFloatNum(0.7f, 1.5f);
}

void IdleState::QuitReason() {
    // The machine calls this only in Play, so the wait isn't counted down while the game is in
    // another state.
    waitTime -= eng::Time::deltaTime();
    if (waitTime < 0.f) SwitchState(States::Patrol);
}
