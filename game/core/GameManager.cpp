/*
 * Boots a play session, turns state changes into a time scale of 0 or 1, and brings monsters into
 * the world. CreateEnemy picks a kind and asks the pool; the callback places the monster with
 * SpawnPoint, sets it idle and passes it to Enlist, which refuses dead monsters and duplicates.
 * Because the monster arrives later, BackMain raises spawnGeneration so that requests from a
 * cleared game can be told apart. Awake has to run before OnEnable, which reads the failure flag.
 */
#include "game/core/GameManager.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/Camera.h"
#include "game/core/BornAreaCtrl.h"
#include "game/core/ConfigError.h"
#include "game/core/DataManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/EventManager.h"
#include "game/framework/PoolManager.h"
#include "game/core/GameCtrl.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/FiniteStateMachine.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/CameraControls.h"

ENG_REGISTER_COMPONENT(GameManager);

void GameManager::Awake() {
    canvasSize = glm::vec2(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()));
    if (eng::Camera* camera = eng::Camera::main()) cameraCtrl = camera->GetComponent<CameraControls>();

    // Without its tables the game cannot run; the saved game is not touched, so a broken
    // install never costs the player their progress.
    try {
        JsonConfigData::InitJsonData();
    } catch (const ConfigError& e) {
        hasFailedBoot = true;
        bootError = LangManager::Fill(LangManager::GetInstance().TextOr("failure.config", "游戏配置无法读取，无法开始游戏。{reason}"),
                                      {{"reason", e.what()}});
        eng::Application::Fail(bootError);
        return;
    }
    DataManager::GetInstance().Init();

    gameState = GameState::Play;
    preState = GameState::Play;
}

void GameManager::OnEnable() {
    // The coin flag keeps a component that is switched off and on again from announcing twice.
    // After a failed boot DataManager::Init was skipped, so nothing is announced.
    if (hasAnnouncedCoins || hasFailedBoot) return;
    hasAnnouncedCoins = true;
    // Coin labels made during the boot show the loaded count once this fires.
    CommonManager::GetInstance().StartTimer(1.f, eng::Listener<>::Of(this, &GameManager::AnnounceCoins));
}

void GameManager::AnnounceCoins() { EventManager::GetInstance().TriggerEvent(PathData::Event_UpdateCoin); }

void GameManager::SetGameState(GameState state) {
    // Setting the current state again must leave preState alone: a second Stop after Play would
    // otherwise make Stop the state to return to, and RecoverState could not resume.
    if (state == gameState) return;
    preState = gameState;
    gameState = state;
    ApplyTimeScale();
}

void GameManager::RecoverState() {
    if (gameState == preState) return;
    // The swap keeps the state just left in preState, so after Stop gives way to Play, a second
    // call without a SetGameState between them goes back to Stop.
    std::swap(gameState, preState);
    ApplyTimeScale();
}

void GameManager::IsStopGame(bool isStop) { eng::Time::SetTimeScale(isStop ? 0.f : 1.f); }

void GameManager::ApplyTimeScale() { eng::Time::SetTimeScale(gameState == GameState::Stop ? 0.f : 1.f); }

void GameManager::CreateEnemy(eng::Transform* enemyParent) {
    PlayerCtrl* player = playerCtrl.Get();
    if (!player) {
        eng::Log::Error("GameManager", "CreateEnemy: there is no player to spawn near; the player controller sets itself");
        return;
    }
    const auto& rows = JsonConfigData::monsterData;
    const int count = static_cast<int>(rows.size());
    if (count < 5) {
        eng::Log::Error("GameManager", eng::Str("CreateEnemy: the monster table has ", count,
                                                " rows; the kind window needs at least 5"));
        return;
    }
    int t = static_cast<int>(player->monsterType);
    // Shifts the middle of the window so that t - 2 and t + 2 both stay valid rows, which is why
    // five rows are needed. With 10 rows, kind 0 gives t = 2 and the window 0 to 4; kind 9 gives t
    // = 7 and 5 to 9.
    if (t < 2) {
        t = 2;
    } else if (t >= count - 2) {
        t = count - 3;
    }
    const int k = CommonManager::GetInstance().GetRandomNum(static_cast<float>(t - 2), static_cast<float>(t + 2));
    const std::string path = std::string("Prefabs/Monster/") + rows[static_cast<std::size_t>(k)].name;

    eng::Ref<eng::Transform> parent = enemyParent;
    eng::Ref<GameManager> self = this;
    // Copied by value at the time of asking: a request made at generation 3 no longer matches once
    // BackMain has counted to 4.
    const int generation = spawnGeneration;
    PoolManager::GetInstance().GetObj(path, [self, parent, generation](eng::GameObject* go) {
        if (!self || !go) return;
        if (generation != self->spawnGeneration) {
            eng::Destroy(go);  // asked for by a game that has been cleared since
            return;
        }
        BaseEnemy* enemy = go->GetComponent<BaseEnemy>();
        if (!enemy) {
            eng::Log::Error("GameManager", "CreateEnemy: '" + go->name + "' carries no enemy component");
            return;
        }
        if (parent) go->transform()->SetParent(parent.Get());
        const glm::vec3 at = self->playerCtrl ? self->SpawnPoint(static_cast<int>(enemy->monsterType))
                                              : go->transform()->position();
        enemy->Init(at);
        enemy->fsm->SwitchState(States::Idle);
        // Enlist comes last because it turns away a monster with no hp or in the Die state, so it
        // must see the values left by Init and the switch to Idle.
        self->Enlist(enemy);
    }, true);
}

void GameManager::MarkStartPoint(const glm::vec3& at) {
    startPoint = at;
    hasStartPoint = true;
}

namespace {

float GroundDistance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// Whether a monster standing at `at` would show on the camera's picture (its middle, a little
// margin round the edges for its body).
bool IsInView(const eng::Camera* camera, const glm::vec3& at) {
    // Without a main camera nothing is in view, so SpawnPoint counts every point as hidden.
    if (!camera) return false;
    constexpr float kMargin = 0.08f;
    const glm::vec3 v = camera->WorldToViewportPoint(at + glm::vec3(0.f, 1.f, 0.f));
    // z must be positive because a point behind the camera can still project to x and y inside the
    // picture. With the margin, x = 1.05 counts as in view and x = 1.1 does not.
    return v.z > 0.f && v.x > -kMargin && v.x < 1.f + kMargin && v.y > -kMargin && v.y < 1.f + kMargin;
}

}  // namespace

glm::vec3 GameManager::SpawnPoint(int kind) const {
    const PlayerCtrl* player = playerCtrl.Get();
    if (!player) return glm::vec3(0.f);
    const glm::vec3 centre = player->transform()->position();
    const int own = static_cast<int>(player->monsterType);
    const auto& rows = JsonConfigData::monsterData;
    const bool isHunter = kind >= 0 && kind < static_cast<int>(rows.size()) &&
                          rows[static_cast<std::size_t>(kind)].combatMode == CombatMode::Initiative;
    // For a creature of kind 1, kind 4 is always kept off the start, kinds 2 and 3 only when their
    // row says Initiative, and kinds 0 and 1 never.
    const bool isKeptOffStart = kind > own + 2 || (kind > own && isHunter);
    const eng::Camera* camera = eng::Camera::main();

    glm::vec3 best = centre;
    int bestRank = -1;
    float bestDistance = -1.f;
    int pathsLeft = kSpawnPathChecks;
    for (int attempt = 0; attempt < kSpawnAttempts; ++attempt) {
        const glm::vec3 p = CommonManager::GetInstance().GetRandomPointOnNavigationMesh(player->transform(), kSpawnRadius);
        const float distance = GroundDistance(p, centre);
        const bool isFarEnough = distance >= kSpawnMinDistance;
        const bool isOffStart = !isKeptOffStart || !hasStartPoint || GroundDistance(p, startPoint) >= kStartSafeRadius;
        const bool isHidden = !IsInView(camera, p);
        // The weights order the rules: distance (8) outweighs start area and view together (3),
        // and the start area (2) outweighs the view (1). A far point in plain sight near the start
        // scores 8 and beats a near one that keeps both other rules.
        int rank = (isFarEnough ? 8 : 0) + (isOffStart ? 2 : 0) + (isHidden ? 1 : 0);
        // Only a point that keeps the rest is worth a path search: a monster walled in (a
        // closed building's inside) could never reach the creature.
        if (rank == 11 && pathsLeft > 0) {
            // A point whose search fails keeps rank 11 and can still become the best. After four
            // failed searches the next point of rank 11 is returned unsearched, which bounds the
            // cost of one spawn.
            --pathsLeft;
            eng::NavMeshPath path;
            if (eng::NavMesh::CalculatePath(centre, p, path) && path.status == eng::NavMeshPathStatus::Complete) return p;
        } else if (rank == 11) {
            rank += 4;   // no searches left: taken as reachable
        }
        if (rank == 15) return p;
        if (rank > bestRank || (rank == bestRank && distance > bestDistance)) {
            best = p;
            bestRank = rank;
            bestDistance = distance;
        }
    }
    return best;
}

void GameManager::Enlist(BaseEnemy* enemy) {
    if (!enemy || enemy->isDestroyScheduled() || enemy->gameObject()->isDestroyScheduled()) return;
    if (enemy->hp <= 0 || enemy->states == States::Die) return;
    // Refs to monsters that have since been destroyed are dropped on the way to a new entry, so
    // between calls the list can hold empty ones.
    std::erase_if(enemys, [](const eng::Ref<BaseEnemy>& e) { return !e; });
    const bool isListed = std::any_of(enemys.begin(), enemys.end(),
                                      [enemy](const eng::Ref<BaseEnemy>& e) { return e.Get() == enemy; });
    if (!isListed) enemys.emplace_back(enemy);
}

void GameManager::EnlistShownEnemies() {
    eng::World* world = eng::World::Current();
    if (!world) return;
    // Collected first: enlisting must not run inside the walk over the world's objects.
    std::vector<BaseEnemy*> shown;
    world->ForEachObject([&shown](eng::GameObject* go) {
        if (go->isDestroyScheduled() || !go->activeInHierarchy()) return;
        // A disabled enemy component is a model on show (the selection's preview), not a monster.
        BaseEnemy* enemy = go->GetComponent<BaseEnemy>();
        if (enemy && enemy->isActiveAndEnabled()) shown.push_back(enemy);
    });
    for (BaseEnemy* enemy : shown) Enlist(enemy);
}

void GameManager::BackMain() {
    enemys.clear();
    // Raised before the lookup below can return early, so monsters still on their way are dropped
    // even when there is no GameCtrl to clear.
    ++spawnGeneration;
    // Nothing of the left game may reach the creature behind the start screen, and nothing of
    // it goes on there.
    BornAreaCtrl::SleepAll();
    if (playerCtrl) playerCtrl->StopRampage();
    eng::GameObject* bigScene = eng::GameObject::Find("BigScene");
    GameCtrl* loop = bigScene ? bigScene->GetComponent<GameCtrl>() : nullptr;
    if (!loop) {
        eng::Log::Error("GameManager", "BackMain: no \"BigScene\" with a GameCtrl to clear");
        return;
    }
    loop->Clear();
}
