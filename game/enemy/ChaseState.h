#pragma once
// Running after the player until within attack reach, then attacking once the last attack has
// cooled down. A chase is given up when the player gets farther than the leash (kLeashScale ×
// alertScope) or has stayed out of attack reach for kGiveUpTime: the enemy goes back to
// patrolling and does not notice the player again for kNoticeCoolDown, so a pack neither camps
// the player for ever nor stands frozen in sight of a creature it cannot reach.

#include "game/enemy/BaseState.h"

class ChaseState : public BaseState {
public:
    static constexpr float kLeashScale = 2.5f;       // × alertScope: farther than this ends the chase
    static constexpr float kGiveUpTime = 20.f;       // game seconds out of attack reach that end the chase
    static constexpr float kNoticeCoolDown = 8.f;    // game seconds after giving up before it notices again

    ChaseState() : BaseState(States::Chase) {}

    float outOfReachTime = 0.f;   // game seconds the player has been out of attack reach in this chase

    void OnEnter() override;
    void OnFixedxUpdate() override;
    void OnExit() override;
    void QuitReason() override;
};
