#pragma once
// A person with a gun: every attack event restarts the muzzle's particle volley under "fire",
// whose particles hurt the player through BulletCtrl. Two relays on the model, as the melee kind.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/enemy/BaseEnemy.h"

class GunEnemy : public BaseEnemy {
public:
    eng::Ref<eng::GameObject> fire;   // the child "fire", found when the component is created

    GunEnemy();

    void Awake() override;

    void Init(const glm::vec3& pos) override;
    void SwitchAnimation(AnimationType type) override;
    void AtkEvent() override;
};
