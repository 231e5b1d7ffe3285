/*
 * Gives AI states their access to the enemy, the player's distance and state switching, all
 * through the machine pointer; without a machine these yield nullptr, infinity and no action.
 */
#include "game/enemy/BaseState.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/FiniteStateMachine.h"

BaseEnemy* BaseState::Enemy() const { return machine ? machine->baseEnemy.Get() : nullptr; }

float BaseState::PlayerDistance() const {
    const BaseEnemy* enemy = Enemy();
    if (!enemy || !enemy->player) return std::numeric_limits<float>::infinity();
    return glm::distance(enemy->transform()->position(), enemy->player->transform()->position());
}

void BaseState::SwitchState(States id) const {
    if (machine) machine->SwitchState(id);
}
