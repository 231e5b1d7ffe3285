#include "game/core/BornAreaCtrl.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "game/core/BossDoorCtrl.h"
#include "game/core/DataManager.h"
#include "game/core/GameCtrl.h"
#include "game/core/GameManager.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/FiniteStateMachine.h"
#include "game/framework/CommonManager.h"
#include "game/framework/PoolManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/GameView.h"
#include "game/ui/MapCtrl.h"

// These are the settings; isVisible, isBornOver and enemyList are run-time state and are not
// registered.
ENG_REGISTER_COMPONENT(BornAreaCtrl)
    .Field("enemyCount", &BornAreaCtrl::enemyCount)
    .Field("pre", &BornAreaCtrl::pre)
    .Field("enemyParent", &BornAreaCtrl::enemyParent)
    .Field("isBossArea", &BornAreaCtrl::isBossArea)
    .Field("visibleDis", &BornAreaCtrl::visibleDis);

namespace {

constexpr const char* kLogModule = "BornAreaCtrl";
constexpr const char* kMonsterFolder = "Prefabs/Monster/";

}  // namespace

// ---------------------------------------------------------------------------------------------
// hooks

void BornAreaCtrl::Awake() {
    // The boss's death is the area's defeat only while the boss is the one monster it holds.
    if (isBossArea && enemyCount != 1) {
        eng::Log::Warning(kLogModule, eng::Str("'", gameObject()->name, "' is a boss area with enemyCount ", enemyCount,
                                               "; set it to 1, so that the area holds its boss alone"));
    }
    if (isBossArea && !GetComponent<BossDoorCtrl>()) {
        eng::Log::Warning(kLogModule, eng::Str("'", gameObject()->name,
                                               "' is a boss area without a BossDoorCtrl; add one to the same object"));
    }
}

void BornAreaCtrl::FixedUpdate() { CheckDisWithPlayer(); }

// ---------------------------------------------------------------------------------------------
// waking and sleeping

void BornAreaCtrl::CheckDisWithPlayer() {
    if (!GameManager::HasInstance()) return;
    const PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
    if (!player) return;
    if (!GameCtrl::IsGameRunning()) {
        if (isVisible) Sleep();
        return;
    }
    const float d = glm::distance(transform()->position(), player->transform()->position());

    if (isVisible) {
        if (d > visibleDis) Sleep();
        return;
    }
    if (d < visibleDis) {
        InvokeRepeating(&BornAreaCtrl::LoopBorn, 0.f, kBornPeriod);
        isVisible = true;
        SetEnemiesActive(true);
        // Going back to the start screen empties the game manager's list; the monsters this
        // area kept through it are shown again now and must be within the player's reach.
        GameManager* manager = GameManager::GetInstance();
        for (const eng::Ref<BaseEnemy>& enemy : enemyList) manager->Enlist(enemy.Get());
    }
}

// The monsters are hidden, not destroyed, and stay in enemyList, so the next waking shows the same
// ones and spawns only what is lacking.
void BornAreaCtrl::Sleep() {
    CancelInvoke(&BornAreaCtrl::LoopBorn);
    isVisible = false;
    SetEnemiesActive(false);
}

// The sleep is not lasting: an area wakes again at the next FixedUpdate that finds the game
// running and the player within visibleDis.
void BornAreaCtrl::SleepAll() {
    eng::World* world = eng::World::Current();
    if (!world) return;
    // Collected first, because Sleep switches objects on and off and should not do so while the
    // world is being walked.
    std::vector<BornAreaCtrl*> areas;
    world->ForEachObject([&areas](eng::GameObject* go) {
        if (BornAreaCtrl* area = go->GetComponent<BornAreaCtrl>()) areas.push_back(area);
    });
    for (BornAreaCtrl* area : areas) area->Sleep();
}

void BornAreaCtrl::SetEnemiesActive(bool active) {
    for (const eng::Ref<BaseEnemy>& enemy : enemyList) {
        if (enemy) enemy->gameObject()->SetActive(active);
    }
}

// ---------------------------------------------------------------------------------------------
// spawning

void BornAreaCtrl::LoopBorn() {
    // A monster destroyed with the rest of the world (GameCtrl.Clear) is no longer held.
    std::erase_if(enemyList, [](const eng::Ref<BaseEnemy>& e) { return !e; });
    // Fullness is noticed one call late: with enemyCount 3, and each monster arriving before the
    // next call, three calls spawn and the fourth sets isBornOver and stops the loop.
    if (static_cast<int>(enemyList.size()) >= enemyCount) {
        isBornOver = true;
        CancelInvoke(&BornAreaCtrl::LoopBorn);
        return;
    }
    if (pre.empty()) {
        eng::Log::Error(kLogModule, eng::Str("'", gameObject()->name,
                                             "' has no monster kinds to spawn; list their templates in pre"));
        CancelInvoke(&BornAreaCtrl::LoopBorn);
        return;
    }
    const int last = static_cast<int>(pre.size()) - 1;
    // The clamp keeps the index inside pre whatever is drawn; with three kinds it is 0 to 2.
    const int i = std::clamp(CommonManager::GetInstance().GetRandomNum(0.f, static_cast<float>(last)), 0, last);
    if (!pre[static_cast<std::size_t>(i)]) {
        eng::Log::Error(kLogModule, eng::Str("'", gameObject()->name, "': pre[", i, "] names no template"));
        // The loop is not cancelled here, unlike for an empty pre: the next call may draw an entry
        // that has a template.
        return;
    }
    // Only the template's name is used: one called "Wolf" is requested as "Prefabs/Monster/Wolf".
    const std::string path = kMonsterFolder + pre[static_cast<std::size_t>(i)]->name;
    // The callback may run after this area is destroyed; a Ref can be tested for that, a captured
    // this could not.
    eng::Ref<BornAreaCtrl> self = this;
    PoolManager::GetInstance().GetObj(
        path,
        [self](eng::GameObject* go) {
            if (!go) return;
            if (!self || !self->gameObject()->activeInHierarchy()) {
                // The area is over or gone while the monster was on its way: nobody would show or count it.
                eng::Destroy(go);
                return;
            }
            self->OnBorn(go);
        },
        true);
}

void BornAreaCtrl::OnBorn(eng::GameObject* go) {
    BaseEnemy* enemy = go->GetComponent<BaseEnemy>();
    if (!enemy) {
        eng::Log::Error(kLogModule, eng::Str("'", go->name, "' carries no enemy component; an area spawns monsters"));
        eng::Destroy(go);
        return;
    }
    enemyList.emplace_back(enemy);
    if (enemyParent) go->transform()->SetParent(enemyParent.Get());
    enemy->Init(BornPoint());
    if (enemy->fsm) enemy->fsm->SwitchState(States::Idle);
    // Within the player's reach like every other monster, and it knows where to report its death.
    enemy->bornArea = this;
    enemy->isAreaMonster = true;
    GameManager::GetInstance()->Enlist(enemy);
    // The player walked off while it was on its way: it waits hidden like the others.
    if (!isVisible) go->SetActive(false);
}

glm::vec3 BornAreaCtrl::BornPoint() const {
    // A village's houses are closed, yet the mesh has their insides: a monster put there would
    // stand walled in for ever. A point the area's own middle has a path to is taken first.
    glm::vec3 at = CommonManager::GetInstance().GetRandomPointOnNavigationMesh(transform(), kBornRadius);
    for (int attempt = 1; attempt < kBornPointAttempts; ++attempt) {
        eng::NavMeshPath path;
        if (eng::NavMesh::CalculatePath(transform()->position(), at, path) &&
            path.status == eng::NavMeshPathStatus::Complete) {
            break;
        }
        at = CommonManager::GetInstance().GetRandomPointOnNavigationMesh(transform(), kBornRadius);
    }
    return at;
}

// A full area gets its isBornOver flag reset after kBornOverReset. One stopped before it was full
// has the flag unset already, so it needs no timer.
void BornAreaCtrl::StopBorn() {
    CancelInvoke(&BornAreaCtrl::LoopBorn);
    if (isBornOver) {
        CommonManager::GetInstance().StartTimer(kBornOverReset, eng::Listener<>::Of(this, &BornAreaCtrl::ResetBornOver));
    }
}

// ---------------------------------------------------------------------------------------------
// deaths

void BornAreaCtrl::RemoveEnemy(BaseEnemy* baseEnemy) {
    // The freed place is refilled by the next LoopBorn call if the loop is still running; after a
    // full area has stopped its loop, that waits for the next waking.
    enemyList.erase(std::remove_if(enemyList.begin(), enemyList.end(),
                                   [baseEnemy](const eng::Ref<BaseEnemy>& e) { return e.Get() == baseEnemy; }),
                    enemyList.end());
    if (!isBossArea) return;

    // The boss is beaten: the area is over for good.
    gameObject()->SetActive(false);
    // The object is inactive by now, so a monster still on its way is destroyed in LoopBorn's
    // callback instead of joining a beaten area. The boss is recorded before UpdateBossList
    // refreshes the map.
    DataManager::GetInstance().FinshBoss();
    if (BossDoorCtrl* door = GetComponent<BossDoorCtrl>()) door->OpenDoor();
    GameView* hud = GameManager::GetInstance()->gameView.Get();
    if (hud && hud->mapCtrl) hud->mapCtrl->UpdateBossList();
}
