/*
 * Turns the animation event "Atk" into an AtkTakeEvent call on GameManager's player; other event
 * names, or a missing manager or player, do nothing.
 */
#include "game/player/PlayerAnimEvent.h"

#include "engine/core/Registry.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(PlayerAnimEvent);

void PlayerAnimEvent::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "Atk") Atk();
}

void PlayerAnimEvent::Atk() {
    if (!GameManager::HasInstance()) return;
    if (PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) player->AtkTakeEvent();
}
