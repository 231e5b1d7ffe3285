/*
 * Steers the enemy at the player's current position until it is closer than atkDis, then either
 * waits out the cooldown or hands over to Atk.
 */
#include "game/enemy/ChaseState.h"

#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/enemy/BaseEnemy.h"

void ChaseState::OnEnter() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    // Already within reach, the run clip is skipped and the first fixed step picks Idle or the
    // attack.
    if (PlayerDistance() >= enemy->atkDis) enemy->SwitchAnimation(AnimationType::Run);
    enemy->navSpeed = enemy->runSpeed;
    if (enemy->player) enemy->SetDestination(enemy->player->transform()->position());
    if (enemy->navAgent) enemy->navAgent->stoppingDistance = enemy->atkDis;
}

void ChaseState::OnFixedxUpdate() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    if (PlayerDistance() < enemy->atkDis) {
        if (enemy->isAtk) {
            // The last attack is still cooling down: wait where it stands.
            enemy->SwitchAnimation(AnimationType::Idle);
            if (enemy->navAgent) enemy->navAgent->SetVelocity(glm::vec3(0.f));
        } else {
            enemy->StopMovement();
            SwitchState(States::Atk);
        }
        return;
    }
    // The player moves, so the destination set in OnEnter has to be renewed on each step.
    if (enemy->navAgent && enemy->player) enemy->navAgent->SetDestination(enemy->player->transform()->position());
    enemy->SwitchAnimation(AnimationType::Run);
}

void ChaseState::OnExit() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    // The agent outlives this state: left at atkDis, it could stop a later patrol short of its
    // point.
    if (enemy->navAgent) enemy->navAgent->stoppingDistance = 0.f;
    enemy->StopMovement();
}
