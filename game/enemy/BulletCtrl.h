#pragma once
// On an enemy's particle effect (a gun's volley, a flame): each particle that hits the player
// while the game plays hurts it by the enemy's atkValue. Both fields are set in the template.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class BaseEnemy;

class BulletCtrl : public eng::Component {
public:
    bool isDotHurt = false;         // set: these particles deal no damage through their hits
    eng::Ref<BaseEnemy> baseEnemy;  // the enemy whose atkValue a hit deals

    void OnParticleCollision(eng::GameObject* other) override;
};
