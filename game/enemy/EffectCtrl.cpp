/*
 * Keeps an effect over the player and gives it back to the pool when its time is up. Awake picks
 * the height once, and Update then follows only the player's x and z, so changes in the player's
 * height don't move the effect. OnEnable numbers each activation and Recycle hands that number to
 * the timer, which lets Return tell its own life from a later one.
 */
#include "game/enemy/EffectCtrl.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/core/GameManager.h"
#include "game/framework/CommonManager.h"
#include "game/framework/PoolManager.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(EffectCtrl).Field("lifeTime", &EffectCtrl::lifeTime);

namespace {

constexpr const char* kLog = "EffectCtrl";

PlayerCtrl* Player() { return GameManager::GetInstance()->playerCtrl.Get(); }

// Effects that belong on the body (devouring, attack and defence buffs) rather than at its feet.
bool IsHeldAtAnchor(const std::string& name) {
    // The words are matched anywhere in the object's name, with case, so a prefix or suffix does
    // no harm.
    for (const char* word : {"Eat", "AtkEffect", "DefenseEffect"}) {
        if (name.find(word) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

void EffectCtrl::Awake() {
    PlayerCtrl* player = Player();
    if (!player) {
        eng::Log::Warning(kLog,
                          eng::Str("'", gameObject()->name, "' was made with no player to follow; held at height 0"));
        return;
    }
    if (IsHeldAtAnchor(gameObject()->name)) {
        if (player->effectPos) {
            height = player->effectPos->position().y;
            return;
        }
        eng::Log::Warning(kLog, eng::Str("'", gameObject()->name,
                                         "': the player's model has no \"effectPos\"; held at the player's height"));
    }
    height = player->transform()->position().y;
}

void EffectCtrl::OnEnable() {
    // Raised before Recycle, which captures the new value. When activation goes from 1 to 2, a
    // timer still holding 1 finds no match in Return and does nothing.
    ++activation;
    if (lifeTime > 0.f) Recycle();
}

void EffectCtrl::Update() {
    PlayerCtrl* player = Player();
    if (!player) return;
    const glm::vec3 at = player->transform()->position();
    transform()->SetPosition(glm::vec3(at.x, height, at.z));
}

void EffectCtrl::Recycle() {
    const std::uint64_t life = activation;
    CommonManager::GetInstance().StartTimer(lifeTime, eng::Listener<>::Of(this, [this, life] { Return(life); }));
}

void EffectCtrl::Return(std::uint64_t life) {
    // Returned and handed out again meanwhile: that life has a timer of its own.
    if (life != activation) return;
    eng::GameObject* self = gameObject();
    if (PlayerCtrl* player = Player()) {
        // The object's name is the key, so it has to stay the one the effect was stored under. An
        // entry whose reference has become empty is removed as well.
        auto it = player->effectDic.find(self->name);
        // Only its own entry: another effect of the same template may have taken the place.
        if (it != player->effectDic.end() && (it->second.Get() == self || !it->second)) player->effectDic.erase(it);
    }
    PoolManager::GetInstance().PushObj(self->name, self);
}
