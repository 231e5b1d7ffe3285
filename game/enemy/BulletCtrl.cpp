/*
 * Turns particle hits into player damage: a hit must pass the null, game-state, tag and isDotHurt
 * checks before the enemy's negated atkValue goes to the PlayerCtrl found from the collider
 * upwards.
 */
#include "game/enemy/BulletCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/core/GameManager.h"
#include "game/enemy/BaseEnemy.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(BulletCtrl)
    .Field("isDotHurt", &BulletCtrl::isDotHurt)
    .Field("baseEnemy", &BulletCtrl::baseEnemy);

void BulletCtrl::OnParticleCollision(eng::GameObject* other) {
    if (!other || !GameManager::GetInstance()->CheckGameState(GameState::Play)) return;
    if (!other->CompareTag("Player") || isDotHurt) return;
    // Without the enemy there is no atkValue to deal, so the hit is logged and dropped.
    if (!baseEnemy) {
        eng::Log::Error("BulletCtrl", eng::Str("'", gameObject()->name,
                                               "' hit the player but has no baseEnemy; set it in the template"));
        return;
    }
    // The hit collider may sit on the player's model rather than on its root.
    if (auto* playerCtrl = other->GetComponentInParent<PlayerCtrl>()) playerCtrl->Hurt(-baseEnemy->atkValue, true);
}
