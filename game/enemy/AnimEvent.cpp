/*
 * Passes clip events by name from an animated model to the enemy component above it. Each handler
 * asks RootComponent for the type it needs, so unknown names and missing types are dropped
 * silently.
 */
#include "game/enemy/AnimEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/FireMan.h"
#include "game/enemy/MeleeEnemy.h"

ENG_REGISTER_COMPONENT(AnimEvent);

void AnimEvent::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "Atk") Atk();
    else if (eventName == "AtkOver") AtkOver();
    else if (eventName == "StopAtkCheck") StopAtkCheck();
}

template <typename T>
T* AnimEvent::RootComponent() const {
    // Only the direct parent is examined; a model nested one level deeper finds no enemy.
    const eng::Transform* root = transform()->parent();
    return root ? root->gameObject()->GetComponent<T>() : nullptr;
}

void AnimEvent::Atk() {
    if (auto* enemy = RootComponent<BaseEnemy>()) enemy->AtkEvent();
}

void AnimEvent::AtkOver() {
    if (auto* enemy = RootComponent<MeleeEnemy>()) enemy->AtkOverEvent();
}

void AnimEvent::StopAtkCheck() {
    if (auto* enemy = RootComponent<FireMan>()) enemy->StopAtkEvent();
}
