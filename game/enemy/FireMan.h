#pragma once
// A person with a flame thrower: the first attack event lights the flame under "fire" with its
// looping sound; the flame burns until a "StopAtkCheck" event finds the player out of reach.
// Its particles hurt the player through BulletCtrl. Two relays on the model, as the melee kind.

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/enemy/BaseEnemy.h"

class FireMan : public BaseEnemy {
public:
    eng::Ref<eng::GameObject> fire;            // the child "fire", found when the component is created
    eng::Ref<eng::AudioSource> audioSource;    // the looping flame sound, once it plays

    FireMan();

    void Awake() override;
    void OnDisable() override;

    void Init(const glm::vec3& pos) override;
    void SwitchAnimation(AnimationType type) override;
    void DieEvent() override;
    void AtkEvent() override;
    // The "StopAtkCheck" event: the flame goes out once the player is out of reach.
    void StopAtkEvent();

private:
    void StopFireSound();

    // The flame sound is still wanted when it arrives (it loads in the background): a flame put
    // out, or an enemy killed or reset, before then must not start a sound nobody stops.
    bool isFireSoundWanted = false;
};
