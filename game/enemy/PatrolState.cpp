/*
 * Walks the enemy to a random mesh point and decides when that walk ends. QuitReason tests a lost
 * path first, then a nearby player, then arrival, and returns after a switch so that one call
 * makes at most one.
 */
#include "game/enemy/PatrolState.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/FiniteStateMachine.h"
#include "game/framework/CommonManager.h"

namespace {
constexpr float kPatrolRadius = 20.f;   // metres around the enemy a walk may go
constexpr float kArrivedDistance = 1.f;
}  // namespace

void PatrolState::OnEnter() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    enemy->SwitchAnimation(AnimationType::Walk);
    // Failed tries widen the search by 10 m each, so the target can lie beyond 20 m.
    targetPoint = CommonManager::GetInstance().GetRandomPointOnNavigationMesh(enemy->transform(), kPatrolRadius);
    enemy->navSpeed = enemy->walkSpeed;
    enemy->SetDestination(targetPoint);
    enemy->ReadyHideHeadMsg();
    isPatrol = true;
}

void PatrolState::QuitReason() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    const eng::NavMeshAgent* agent = enemy->navAgent.Get();
    // A path still being computed counts as a walk; without pathPending a fresh patrol could drop
    // to Idle at once.
    if (!agent || (!agent->hasPath() && !agent->pathPending())) {
        SwitchState(States::Idle);
        return;
    }
    if (PlayerDistance() < enemy->alertScope) {
        // A hunter that has just given up a chase leaves the player alone for a while.
        if (enemy->combatMode == CombatMode::Initiative && machine->CheckState(States::Chase) &&
            enemy->CanNoticePlayer()) {
            SwitchState(States::Chase);
            return;
        }
        if (enemy->combatMode == CombatMode::Escape) {
            SwitchState(States::Escape);
            return;
        }
    }
    // Stopping 0.6 m short counts as arrived, 1 m does not.
    if (isPatrol && glm::distance(targetPoint, enemy->transform()->position()) < kArrivedDistance) {
        SwitchState(States::Idle);
    }
}

void PatrolState::OnExit() {
    isPatrol = false;
    if (BaseEnemy* enemy = Enemy()) enemy->StopMovement();
}
