/*
 * Passes the player's trigger contacts on to the arena's doors; entering and staying both go
 * through Report, so the same message arrives repeatedly while the player is inside.
 */
#include "game/core/BossArenaTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/core/BossDoorCtrl.h"

ENG_REGISTER_COMPONENT(BossArenaTrigger).Field("door", &BossArenaTrigger::door);

void BossArenaTrigger::Awake() {
    if (!door) door = GetComponentInParent<BossDoorCtrl>();
    if (!door) {
        eng::Log::Error("BossArenaTrigger", eng::Str("'", gameObject()->name,
                                                     "' has no doors to report to; put it under the boss area "
                                                     "or set its door"));
    }
}

void BossArenaTrigger::OnTriggerEnter(eng::Collider* other) { Report(other); }

void BossArenaTrigger::OnTriggerStay(eng::Collider* other) { Report(other); }

void BossArenaTrigger::Report(const eng::Collider* other) {
    // Repeats are not filtered here, because PlayerEnterArena returns at once while the panels are
    // up.
    if (!other || !other->gameObject()->CompareTag("Player") || !door) return;
    door->PlayerEnterArena();
}
