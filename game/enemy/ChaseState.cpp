/*
 * Pursues the player through the navigation agent: entry sets pace and stopping distance, each
 * physics step re-aims or hands over to the attack, and exit clears the stopping distance and
 * halts. The give-up check runs first in a step, so once it switches, that step's movement belongs
 * to the next state.
 */
#include "game/enemy/ChaseState.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/FiniteStateMachine.h"

void ChaseState::OnEnter() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    outOfReachTime = 0.f;
    if (PlayerDistance() >= enemy->atkDis) enemy->SwitchAnimation(AnimationType::Run);
    enemy->navSpeed = enemy->runSpeed;
    if (enemy->player) enemy->SetDestination(enemy->player->transform()->position());
    if (enemy->navAgent) enemy->navAgent->stoppingDistance = enemy->atkDis;
}

void ChaseState::QuitReason() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    // Without a player this is infinity, which fails the leash test below and ends the chase at
    // once.
    const float distance = PlayerDistance();
    if (distance < enemy->atkDis) {
        outOfReachTime = 0.f;
        return;
    }
    // Adds up only over an unbroken spell out of reach; one step within atkDis restarts it. With
    // alertScope 10, the chase holds up to distance 25 for under 20 seconds.
    outOfReachTime += eng::Time::deltaTime();
    // Too far to be worth it, or out of reach for too long: the player got away, or stands
    // where no path leads.
    if (distance <= kLeashScale * enemy->alertScope && outOfReachTime < kGiveUpTime) return;
    enemy->IgnorePlayerFor(kNoticeCoolDown);
    SwitchState(machine->CheckState(States::Patrol) ? States::Patrol : States::Idle);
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
    if (enemy->navAgent && enemy->player) enemy->navAgent->SetDestination(enemy->player->transform()->position());
    enemy->SwitchAnimation(AnimationType::Run);
}

void ChaseState::OnExit() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    // The agent outlives this state, so a leftover atkDis would make later walks stop short.
    if (enemy->navAgent) enemy->navAgent->stoppingDistance = 0.f;
    enemy->StopMovement();
}
