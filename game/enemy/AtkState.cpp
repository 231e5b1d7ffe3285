#include "game/enemy/AtkState.h"

#include "engine/animation/Animator.h"
#include "engine/core/Listener.h"
#include "engine/core/Transform.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/CommonManager.h"

namespace {
constexpr float kCoolDown = 1.f;   // seconds of real time between leaving an attack and the next
}  // namespace

void AtkState::OnEnter() {
    lastAnimInfo = eng::AnimatorStateInfo{};
    if (BaseEnemy* enemy = Enemy()) enemy->StopMovement();
}

void AtkState::OnFixedxUpdate() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    curAnimInfo = enemy->animator ? enemy->animator->GetCurrentAnimatorStateInfo(0) : eng::AnimatorStateInfo{};

    // The player got away. The rest of the step still runs, in whatever state is current now.
    if (!enemy->isAtk && PlayerDistance() >= enemy->alertScope) SwitchState(States::Idle);

    if (!enemy->isAtk && enemy->player) {
        const glm::vec3 target = enemy->player->transform()->position();
        // Turns a fifth of the way while it does not face the player yet.
        if (enemy->CheckTargetIsForword(target, true)) {
            // Upright: a player below or above on a slope does not tip the body over.
            const glm::vec3 here = enemy->transform()->position();
            enemy->transform()->LookAt(glm::vec3(target.x, here.y, target.z));
            enemy->isAtk = true;
            enemy->SwitchAnimation(AnimationType::Atk);
        }
    }
    if (!enemy->isAtk) return;
    if (curAnimInfo.nameHash == lastAnimInfo.nameHash) return;
    // The attack clip has been left: back to the chase.
    if (lastAnimInfo.IsName("Atk_1")) SwitchState(States::Chase);
    lastAnimInfo = curAnimInfo;
}

void AtkState::OnExit() {
    BaseEnemy* enemy = Enemy();
    if (!enemy) return;
    eng::Ref<BaseEnemy> self = enemy;
    // The enemy may be gone by the time the cool-down ends; the listener is skipped then.
    CommonManager::GetInstance().StartTimer(kCoolDown, eng::Listener<>::Of(enemy, [self] {
        if (self) self->isAtk = false;
    }));
}
