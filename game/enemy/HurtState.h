#pragma once
// The hurt reaction; once its animation is nearly over the enemy fights back or flees.

#include "game/enemy/BaseState.h"

class HurtState : public BaseState {
public:
    HurtState() : BaseState(States::Hurt) {}

    void OnEnter() override;
    void OnFixedxUpdate() override;
};
