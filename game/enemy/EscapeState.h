#pragma once
// Running to a random point nearby (not away from the player) until the run ends or the player
// is far behind.

#include <glm/vec3.hpp>

#include "game/enemy/BaseState.h"

class EscapeState : public BaseState {
public:
    EscapeState() : BaseState(States::Escape) {}

    glm::vec3 targetPoint{0.f};   // where the flight goes

    void OnEnter() override;
    void QuitReason() override;
    void OnExit() override;
};
