#pragma once
// Turning to face the player and attacking. The attack is over when the animator leaves its
// "Atk_1" state (or by the kind's own animation events); the next one may start 1 s of real
// time after leaving this state.

#include "engine/animation/AnimatorStateInfo.h"
#include "game/enemy/BaseState.h"

class AtkState : public BaseState {
public:
    AtkState() : BaseState(States::Atk) {}

    eng::AnimatorStateInfo curAnimInfo;    // layer 0 in this physics step
    eng::AnimatorStateInfo lastAnimInfo;   // layer 0 in the last step that differed

    void OnEnter() override;
    void OnFixedxUpdate() override;
    void OnExit() override;
};
