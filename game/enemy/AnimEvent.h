#pragma once
// The relay on an enemy's model (the object with the animator): the attack clips' events reach
// every component of that object, and this one forwards them to the enemy on the model's parent.
//   "Atk"           → BaseEnemy::AtkEvent
//   "AtkOver"       → MeleeEnemy::AtkOverEvent
//   "StopAtkCheck"  → FireMan::StopAtkEvent
// An event whose kind is not on the root does nothing. Every relay on the model forwards every
// event, so a model with two relays hands each event on twice.

#include <string_view>

#include "engine/core/Component.h"

class BaseEnemy;

class AnimEvent : public eng::Component {
public:
    void OnAnimationEvent(std::string_view eventName) override;

    void Atk();
    void AtkOver();
    void StopAtkCheck();

private:
    template <typename T>
    T* RootComponent() const;
};
