#include "game/player/AnimtorClipState.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_STATE_BEHAVIOUR(AnimtorClipState);

void AnimtorClipState::OnStateEnter(eng::Animator& /*animator*/, const eng::AnimatorStateInfo& /*state*/,
                                    int /*layerIndex*/) {}

void AnimtorClipState::OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layerIndex) {
    // The animator's object is the model's first child; two levels up is the creature's root.
    const eng::Transform* model = animator.transform()->parent();
    const eng::Transform* root = model ? model->parent() : nullptr;
    if (!root || !root->gameObject()->CompareTag("Player")) return;
    // Left only to be started again (an attack right after a revive): that run's own exit
    // releases the player, not this one.
    const eng::AnimatorStateInfo now = animator.IsInTransition(layerIndex)
                                           ? animator.GetNextAnimatorStateInfo(layerIndex)
                                           : animator.GetCurrentAnimatorStateInfo(layerIndex);
    if (now.nameHash == state.nameHash) return;
    if (!GameManager::HasInstance()) return;
    if (PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) player->isWaitAnimFinish = false;
}
