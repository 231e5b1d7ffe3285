#pragma once
// An unarmed person: wanders and flees, never attacks.

#include "game/enemy/BaseEnemy.h"

class NormalEnemy : public BaseEnemy {
public:
    NormalEnemy();

    void Init(const glm::vec3& pos) override;
    void SwitchAnimation(AnimationType type) override;
};
