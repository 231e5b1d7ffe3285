#pragma once
// Dead: the death animation and the enemy's death event. There is no way out.

#include "game/enemy/BaseState.h"

class DieState : public BaseState {
public:
    DieState() : BaseState(States::Die) {}

    void OnEnter() override;
};
