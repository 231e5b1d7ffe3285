// PlayerCtrl: the grabbing hand of the later kinds. It shoots from the creature's chest at the
// nearest living enemy within kGrabRange and clings to it; the creature's own blows empty its
// health, then the hand kills it (if the blow has not) and pulls back into the pool.
//
// The hand hangs under the creature's root, not under the model: it goes where the creature
// goes, so the arm stays rooted in its chest while it chases the enemy it holds, but it does
// not swing with the attack clips. It aims itself every frame, so the root's turning does not
// matter either.

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/PoolManager.h"
#include "game/player/HandCtrl.h"
#include "game/player/PlayerCtrl.h"

namespace {

// The hand's template is drawn for a chest 1 m above the ground; a creature's hand grows with
// its chest, within these bounds.
constexpr float kHandDesignChest = 1.f;
constexpr float kHandMinScale = 0.5f;
constexpr float kHandMaxScale = 3.f;
const glm::vec3 kChestRaise(0.f, 1.f, 0.f);   // without effectPos: a metre over the root

// The nearest enemy of the game manager's list that is there to be grabbed: alive, shown (a
// sleeping spawn area's monsters are hidden) and within kGrabRange of the creature.
BaseEnemy* NearestGrabbable(const PlayerCtrl& player) {
    const glm::vec3 here = player.transform()->position();
    BaseEnemy* nearest = nullptr;
    float nearestDistance = PlayerCtrl::kGrabRange;
    for (const eng::Ref<BaseEnemy>& ref : GameManager::GetInstance()->enemys) {
        BaseEnemy* e = ref.Get();
        if (!e || e->isDestroyScheduled() || !e->gameObject()->activeInHierarchy()) continue;
        if (e->hp <= 0 || e->states == States::Die) continue;
        const float d = glm::distance(e->transform()->position(), here);
        if (d < nearestDistance || (d == nearestDistance && !nearest)) {
            nearest = e;
            nearestDistance = d;
        }
    }
    return nearest;
}

glm::vec3 ChestOf(const PlayerCtrl& player) {
    if (player.effectPos) return player.effectPos->position();
    return player.transform()->position() + kChestRaise;
}

}  // namespace

bool PlayerCtrl::CanGrab() const {
    if (DataManager::GetInstance().gameData.playerData.modelType < kGrabFirstKind) return false;
    if (!GameManager::GetInstance()->CheckGameState(GameState::Play)) return false;
    if (playerState == States::Die) return false;
    // One hand at a time: the last one must be back in the pool.
    if (hand && hand->gameObject()->activeSelf()) return false;
    return NearestGrabbable(*this) != nullptr;
}

void PlayerCtrl::Grab() {
    if (!CanGrab()) return;
    BaseEnemy* target = NearestGrabbable(*this);

    eng::GameObject* got = nullptr;
    PoolManager::GetInstance().GetObj(PathData::Pre_Hand, [&got](eng::GameObject* go) { got = go; }, false);
    HandCtrl* ctrl = got ? got->GetComponent<HandCtrl>() : nullptr;
    if (!ctrl) {
        eng::Log::Error("PlayerCtrl", eng::Str("Grab: ", got ? "the template '" : "no template at '", PathData::Pre_Hand,
                                               got ? "' has no HandCtrl on its root" : "'",
                                               "; the hand needs its template with HandCtrl"));
        if (got) PoolManager::GetInstance().PushObj(got->name, got);
        return;
    }
    hand = ctrl;

    const glm::vec3 chest = ChestOf(*this);
    eng::Transform* t = got->transform();
    t->SetParent(transform(), false);
    t->SetPosition(chest);
    const float chestHeight = chest.y - transform()->position().y;
    t->SetLocalScale(glm::vec3(std::clamp(chestHeight / kHandDesignChest, kHandMinScale, kHandMaxScale)));
    // Facing the enemy already in the frame it comes out, before its own aiming takes over.
    t->LookAt(target->transform()->position(), glm::vec3(1.f, 0.f, 0.f));
    ctrl->ReachOut(target->gameObject());
}
