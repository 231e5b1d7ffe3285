#pragma once
// Running after the player until within attack reach, then attacking once the last attack has
// cooled down. Distance alone never ends a chase.

#include "game/enemy/BaseState.h"

class ChaseState : public BaseState {
public:
    ChaseState() : BaseState(States::Chase) {}

    void OnEnter() override;
    void OnFixedxUpdate() override;
    void OnExit() override;
};
