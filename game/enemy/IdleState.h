#pragma once
// Standing still for a short random while before wandering off. The player plays no part.

#include "game/enemy/BaseState.h"

class IdleState : public BaseState {
public:
    IdleState() : BaseState(States::Idle) {}

    float waitTime = 0.f;   // seconds of game time left to idle

    void OnEnter() override;
    void QuitReason() override;
};
