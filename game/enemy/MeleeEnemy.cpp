/*
 * Lands a close-range blow on each attack event and returns to the chase when the attack clip
 * reports its end; the sound plays whether or not the blow hits.
 */
#include "game/enemy/MeleeEnemy.h"

#include "engine/animation/Animator.h"
#include "engine/core/Registry.h"
#include "game/core/PathData.h"
#include "game/enemy/ArmedAnimations.h"
#include "game/enemy/Dissolve.h"
#include "game/enemy/FiniteStateMachine.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(MeleeEnemy).Base<BaseEnemy>();

MeleeEnemy::MeleeEnemy() { statesList = {"IdleState", "PatrolState", "ChaseState", "DieState", "AtkState"}; }

void MeleeEnemy::Awake() {
    BaseEnemy::Awake();
    AttachAnimEvent();
}

void MeleeEnemy::Init(const glm::vec3& pos) {
    BaseEnemy::Init(pos);
    dissolve->GetMeterials();
    dissolve->FadeIn();
}

void MeleeEnemy::SwitchAnimation(AnimationType type) { ArmedAnimations::CrossFade(animator.Get(), type); }

void MeleeEnemy::AtkEvent() {
    SoundManager::GetInstance().PlaySound(PathData::Sound_Atk_fist, 1.f, false, nullptr);
    // Measured at the moment of the event, so a player who has stepped out of reach during the
    // swing is missed.
    if (PlayerDistance() < atkDis) {
        if (PlayerCtrl* playerCtrl = PlayerController()) playerCtrl->Hurt(-atkValue, true);
    }
}

// Chase decides what follows: wait for the cooldown, attack again or run after the player.
void MeleeEnemy::AtkOverEvent() { fsm->SwitchState(States::Chase); }
