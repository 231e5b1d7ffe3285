#pragma once
// A person who strikes at close range. Its model carries two animation relays, so each event of
// the attack clip arrives twice: a hit sounds twice and hurts the player twice.

#include "game/enemy/BaseEnemy.h"

class MeleeEnemy : public BaseEnemy {
public:
    MeleeEnemy();

    void Awake() override;

    void Init(const glm::vec3& pos) override;
    void SwitchAnimation(AnimationType type) override;
    void AtkEvent() override;
    // The "AtkOver" event: the blow is over, back to the chase.
    void AtkOverEvent();
};
