/*
 * Fires a gun enemy's volleys: each attack event plays the shot sound and restarts the particle
 * effect without measuring the player's distance, since damage comes from the particles' own hits.
 */
#include "game/enemy/GunEnemy.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/core/PathData.h"
#include "game/enemy/ArmedAnimations.h"
#include "game/enemy/Dissolve.h"
#include "game/framework/SoundManager.h"

ENG_REGISTER_COMPONENT(GunEnemy).Base<BaseEnemy>().Field("fire", &GunEnemy::fire);

GunEnemy::GunEnemy() { statesList = {"IdleState", "PatrolState", "ChaseState", "DieState", "AtkState"}; }

void GunEnemy::Awake() {
    BaseEnemy::Awake();
    // An object set in the template wins; the search by name is the fallback.
    if (!fire) fire = FindChild("fire");
    if (!fire) {
        eng::Log::Error("GunEnemy", eng::Str("'", gameObject()->name,
                                       "' has no child \"fire\"; add the gun's particle effect to it"));
    }
    AttachAnimEvent();
}

void GunEnemy::Init(const glm::vec3& pos) {
    BaseEnemy::Init(pos);
    dissolve->GetMeterials();
    dissolve->FadeIn();
}

void GunEnemy::SwitchAnimation(AnimationType type) { ArmedAnimations::CrossFade(animator.Get(), type); }

void GunEnemy::AtkEvent() {
    // Played before the check on fire, so the shot is heard even when there is no effect to show.
    SoundManager::GetInstance().PlaySound(PathData::Sound_GunFire, 1.f, false, nullptr);
    if (!fire) return;
    // Off and on again restarts the volley.
    fire->SetActive(false);
    fire->SetActive(true);
}
