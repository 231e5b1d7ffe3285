#pragma once
// Walking to a random point nearby; noticing the player within the alert distance, the enemy
// flees or chases by its combat mode (a passive one walks on, and so does a hunter for a while
// after it gave up a chase).

#include <glm/vec3.hpp>

#include "game/enemy/BaseState.h"

class PatrolState : public BaseState {
public:
    PatrolState() : BaseState(States::Patrol) {}

    bool isPatrol = false;        // a patrol walk is under way
    glm::vec3 targetPoint{0.f};   // where the walk goes

    void OnEnter() override;
    void QuitReason() override;
    void OnExit() override;
};
