#pragma once
// Sits on the object that carries the player model's animator and hands the attack clip's hit
// frame (the animation event "Atk") to the player controller. Added by PlayerCtrl::UpdateModel.

#include <string_view>

#include "engine/core/Component.h"

class PlayerAnimEvent : public eng::Component {
public:
    void OnAnimationEvent(std::string_view eventName) override;

    // The hit frame: GameManager's playerCtrl deals its blow.
    void Atk();
};
