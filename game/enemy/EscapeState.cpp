/*
 * Sends the enemy running to one random navigation-mesh point, and back to Idle once the path is
 * gone or the player is more than 30 m away.
 */
#include "game/enemy/EscapeState.h"

#include "engine/navigation/NavMeshAgent.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/CommonManager.h"

namespace {
constexpr float kEscapeRadius = 20.f;   // metres around the enemy the flight may go
constexpr float kSafeDistance = 30.f;   // the player this far away is left behind
}  // namespace

void EscapeState::OnEnter() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    enemy->SwitchAnimation(AnimationType::Escape);
    targetPoint = CommonManager::GetInstance().GetRandomPointOnNavigationMesh(enemy->transform(), kEscapeRadius);
    enemy->navSpeed = enemy->runSpeed;
    enemy->SetDestination(targetPoint);
}

void EscapeState::QuitReason() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    const eng::NavMeshAgent* agent = enemy->navAgent.Get();
    // A path still being computed counts as a path; otherwise the flight could end on the first
    // check after SetDestination. An enemy without an agent leaves at once.
    const bool hasNoPath = !agent || (!agent->hasPath() && !agent->pathPending());
    if (hasNoPath || PlayerDistance() > kSafeDistance) SwitchState(States::Idle);
}

void EscapeState::OnExit() {
    if (BaseEnemy* enemy = Enemy()) enemy->StopMovement();
}
