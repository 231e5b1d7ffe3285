/*
 * Lights and puts out one enemy's flame together with its looping sound. Attack events start both;
 * a later check event stops them once the player is out of reach. The sound source arrives through
 * a callback, so isFireSoundWanted carries the current wish across that wait.
 */
#include "game/enemy/FireMan.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/core/PathData.h"
#include "game/enemy/ArmedAnimations.h"
#include "game/enemy/Dissolve.h"
#include "game/enemy/FiniteStateMachine.h"
#include "game/framework/SoundManager.h"

ENG_REGISTER_COMPONENT(FireMan).Base<BaseEnemy>().Field("fire", &FireMan::fire);

FireMan::FireMan() { statesList = {"IdleState", "PatrolState", "ChaseState", "DieState", "AtkState"}; }

void FireMan::Awake() {
    BaseEnemy::Awake();
    if (!fire) fire = FindChild("fire");
    if (!fire) {
        eng::Log::Error("FireMan", eng::Str("'", gameObject()->name,
                                       "' has no child \"fire\"; add the flame's particle effect to it"));
    }
    AttachAnimEvent();
}

void FireMan::OnDisable() {
    BaseEnemy::OnDisable();
    StopFireSound();
    audioSource.Reset();
}

void FireMan::Init(const glm::vec3& pos) {
    BaseEnemy::Init(pos);
    dissolve->GetMeterials();
    dissolve->FadeIn();
    // Death leaves the flame active; if it stayed so here, AtkEvent would return early and the
    // next attack would have no sound.
    if (fire) fire->SetActive(false);
    StopFireSound();
    audioSource.Reset();
}

void FireMan::SwitchAnimation(AnimationType type) { ArmedAnimations::CrossFade(animator.Get(), type); }

void FireMan::DieEvent() {
    BaseEnemy::DieEvent();
    // The flame itself is left burning on the body.
    StopFireSound();
}

void FireMan::AtkEvent() {
    // An active flame makes repeated attack events harmless: no second loop is started.
    if (!fire || fire->activeSelf()) return;
    fire->SetActive(true);
    isFireSoundWanted = true;
    eng::Ref<FireMan> self = this;
    SoundManager::GetInstance().PlaySound(PathData::Sound_FireFire, 1.f, true, [self](eng::AudioSource* source) {
        // The enemy may be gone or the sound unwanted by now, so the new source is stopped, not
        // stored.
        if (!self || !self->isFireSoundWanted) {
            SoundManager::GetInstance().StopSound(source);
            return;
        }
        self->audioSource = source;
    });
}

void FireMan::StopAtkEvent() {
    // At exactly atkDis the flame keeps burning.
    if (PlayerDistance() <= atkDis) return;
    if (fire) fire->SetActive(false);
    fsm->SwitchState(States::Idle);
    StopFireSound();
}

void FireMan::StopFireSound() {
    isFireSoundWanted = false;
    // The source stays stored; once stopped it reads as gone.
    if (audioSource) SoundManager::GetInstance().StopSound(audioSource.Get());
}
