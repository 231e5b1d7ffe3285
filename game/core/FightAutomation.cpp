// The QA port's view of the fight: the player, the enemies, and a teleport for test runs.
//   {"cmd":"player"}              → "player": state, monsterType, atkValue, defense, walkSpeed,
//                                   runSpeed, isInvincible, position (null without a player)
//   {"cmd":"hurt","amount":A}     QA: a blow of A to the creature, softened by its defence
//                                   → "hp", "taken"
//   {"cmd":"enemies"}             → "enemies": every enemy object: kind, class, state, hp, maxHp,
//                                   position, alive (in the game manager's list), active
//   {"cmd":"teleport","x":X,"z":Z} puts the player on the ground at (X, Z)
//   {"cmd":"begin","kind":K}      QA start: the creature becomes kind K (name or number) at its
//                                   first level and the game starts through the GameCtrl of
//                                   "BigScene" (HUD, spawning, survival tick); on a map without
//                                   one only the HUD opens
//   {"cmd":"spawn","kind":K,"x":X,"z":Z}  a monster of kind K standing at the navigation mesh
//                                   point nearest (X, Z), idle and in the game manager's list

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <glm/common.hpp>
#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/automation/CommandArgs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Layers.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameEnumNames.h"
#include "game/core/DataManager.h"
#include "game/core/GameCtrl.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/FiniteStateMachine.h"
#include "game/framework/PoolManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/GameView.h"
#include "game/ui/UIManager.h"

namespace {

using nlohmann::json;

json Vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

PlayerCtrl* FindPlayer() {
    if (GameManager::HasInstance()) {
        if (PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) return player;
    }
    eng::GameObject* go = eng::GameObject::Find("Player");
    return go ? go->GetComponent<PlayerCtrl>() : nullptr;
}

std::string ClassName(const BaseEnemy& enemy) {
    std::string name = typeid(enemy).name();
    // Itanium names start with the length of the name: "7Monster".
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    return name.substr(digits);
}

// A kind by its name ("DaXie") or its number; refused when the monster table has no such row.
int RequireKind(const eng::CommandArgs& args) {
    const auto& rows = JsonConfigData::monsterData;
    if (rows.empty()) args.Refuse("kind", "cannot be chosen: the monster table has no rows");
    if (args.IsString("kind")) {
        std::vector<std::string_view> names;
        for (const auto& row : rows) names.emplace_back(row.name);
        const std::string& name = args.OneOf("kind", names);
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    return static_cast<int>(args.Integer("kind", 0, static_cast<std::int64_t>(rows.size()) - 1));
}

// Far beyond any map, and small enough for a float to keep centimetres.
constexpr double kWorldLimit = 100000;
constexpr float kTeleportMargin = 5.f;   // metres beyond the walkable mesh a teleport may land
constexpr float kSpawnReach = 20.f;      // the search radius around a spawn point

// The ground point ("x", "z") of a command: finite, within the world and, on a map with a
// navigation mesh, within `margin` of the mesh's extent, so that nothing far off the map is
// handed to the navigation or the physics.
glm::vec2 RequireMapPoint(const eng::CommandArgs& args, float margin) {
    const double x = args.Number("x", -kWorldLimit, kWorldLimit);
    const double z = args.Number("z", -kWorldLimit, kWorldLimit);
    const eng::NavMeshTriangulation mesh = eng::NavMesh::CalculateTriangulation();
    if (!mesh.vertices.empty()) {
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const glm::vec3& v : mesh.vertices) {
            lo = glm::min(lo, glm::vec2(v.x, v.z) - margin);
            hi = glm::max(hi, glm::vec2(v.x, v.z) + margin);
        }
        if (x < lo.x || x > hi.x || z < lo.y || z > hi.y) {
            args.Refuse(eng::Str("(", x, ", ", z, ") is off the map: \"x\" must be within [", lo.x, ", ", hi.x,
                                 "] and \"z\" within [", lo.y, ", ", hi.y, "]"));
        }
    }
    return {static_cast<float>(x), static_cast<float>(z)};
}

GameManager& BootedManager(const char* command) {
    GameManager* manager = GameManager::GetInstance();
    if (manager->hasFailedBoot) throw eng::AutomationError(std::string(command) + ": the game did not boot");
    return *manager;
}

constexpr std::int64_t kMaxHurt = 1000000000;  // health points of one QA blow

}  // namespace

void GameAutomation::RegisterFight() {
    eng::Automation::Register("player", [](const json& command) {
        eng::CommandArgs(command, {});
        PlayerCtrl* player = FindPlayer();
        if (!player) return json{{"player", nullptr}};
        return json{{"player",
                     {{"state", StatesName(player->playerState)},
                      {"monsterType", MonsterTypeName(player->monsterType)},
                      {"atkValue", player->atkValue},
                      {"defense", player->defense},
                      {"walkSpeed", player->walkSpeed},
                      {"runSpeed", player->runSpeed},
                      {"isInvincible", player->isInvincible},
                      {"position", Vec(player->transform()->position())}}}};
    });

    // QA only: a blow of `amount` to the creature, as an enemy's hit lands: its defence softens
    // it, and it may kill. "taken" is the health it cost.
    eng::Automation::Register("hurt", [](const json& command) {
        const int amount = static_cast<int>(eng::CommandArgs(command, {"amount"}).Integer("amount", 1, kMaxHurt));
        PlayerCtrl* player = FindPlayer();
        if (!player) throw eng::AutomationError("hurt: there is no player");
        const int before = DataManager::GetInstance().gameData.playerData.HP;
        player->Hurt(-amount, true);
        const int after = DataManager::GetInstance().gameData.playerData.HP;
        return json{{"hp", after}, {"taken", before - after}};
    });

    eng::Automation::Register("enemies", [](const json& command) {
        eng::CommandArgs(command, {});
        json list = json::array();
        const GameManager* manager = GameManager::HasInstance() ? GameManager::GetInstance() : nullptr;
        eng::World::Current()->ForEachObject([&](eng::GameObject* go) {
            if (go->isDestroyScheduled()) return;
            BaseEnemy* enemy = go->GetComponent<BaseEnemy>();
            if (!enemy) return;
            const bool isAlive =
                manager && std::any_of(manager->enemys.begin(), manager->enemys.end(),
                                       [enemy](const eng::Ref<BaseEnemy>& e) { return e.Get() == enemy; });
            list.push_back({{"kind", MonsterTypeName(enemy->monsterType)},
                            {"class", ClassName(*enemy)},
                            {"state", StatesName(enemy->states)},
                            {"hp", enemy->hp},
                            {"maxHp", enemy->maxHp},
                            {"position", Vec(go->transform()->position())},
                            {"alive", isAlive},
                            {"active", go->activeInHierarchy()}});
        });
        return json{{"enemies", list}};
    });

    eng::Automation::Register("teleport", [](const json& command) {
        const glm::vec2 point = RequireMapPoint(eng::CommandArgs(command, {"x", "z"}), kTeleportMargin);
        const float x = point.x;
        const float z = point.y;
        PlayerCtrl* player = FindPlayer();
        if (!player) throw eng::AutomationError("teleport: there is no player");
        float y = player->transform()->position().y;
        eng::RaycastHit hit;
        if (eng::Physics::Raycast(glm::vec3(x, 1000.f, z), glm::vec3(0.f, -1.f, 0.f), 2000.f, hit,
                                  PathData::footLayerMask, eng::QueryTriggerInteraction::Ignore)) {
            y = hit.point.y;
        }
        player->transform()->SetPosition(glm::vec3(x, y, z));
        return json{{"position", Vec(player->transform()->position())}};
    });

    eng::Automation::Register("begin", [](const json& command) {
        BootedManager("begin");
        const int kind = RequireKind(eng::CommandArgs(command, {"kind"}));
        PlayerCtrl* player = FindPlayer();
        if (!player) throw eng::AutomationError("begin: there is no player");
        // Straight past the start and selection screens, as their buttons would leave them.
        UIManager& ui = UIManager::GetInstance();
        for (const char* screen : {PathData::View_StartView, PathData::View_ChoseView}) {
            if (ui.viewDic.contains(screen)) ui.HideView(screen);
        }
        DataManager& data = DataManager::GetInstance();
        data.gameData.playerData.modelType = kind;
        data.SaveGameData();
        player->UpdateModel(static_cast<MonsterType>(kind));
        // A game scene starts its loop as the selection's start button does; a bare fight map
        // without the loop only gets the HUD.
        eng::GameObject* bigScene = eng::GameObject::Find("BigScene");
        if (GameCtrl* loop = bigScene ? bigScene->GetComponent<GameCtrl>() : nullptr) {
            loop->StartGame();
        } else {
            UIManager::GetInstance().ShowView<GameView>(PathData::View_GameView, [](GameView* view) {
                GameManager::GetInstance()->gameView = view;
            });
        }
        return json{{"kind", JsonConfigData::monsterData[static_cast<std::size_t>(kind)].name}};
    });

    eng::Automation::Register("spawn", [](const json& command) {
        GameManager& manager = BootedManager("spawn");
        const eng::CommandArgs args(command, {"kind", "x", "z"});
        const int kind = RequireKind(args);
        const glm::vec2 point = RequireMapPoint(args, kSpawnReach);
        eng::NavMeshHit hit;
        if (!eng::NavMesh::SamplePosition(glm::vec3(point.x, 0.f, point.y), kSpawnReach, hit)) {
            throw eng::AutomationError("spawn: no navigation mesh near that point");
        }
        const std::string path = std::string("Prefabs/Monster/") + JsonConfigData::monsterData[static_cast<std::size_t>(kind)].name;
        eng::GameObject* made = nullptr;
        PoolManager::GetInstance().GetObj(path, [&made](eng::GameObject* go) { made = go; }, false);
        BaseEnemy* enemy = made ? made->GetComponent<BaseEnemy>() : nullptr;
        if (!enemy) throw eng::AutomationError("spawn: " + path + " gives no enemy");
        // Among the loop's own monsters, so that clearing the game clears it too.
        eng::GameObject* bigScene = eng::GameObject::Find("BigScene");
        GameCtrl* loop = bigScene ? bigScene->GetComponent<GameCtrl>() : nullptr;
        if (loop && loop->enemyList) {
            made->transform()->SetParent(loop->enemyList.Get());
        } else if (eng::GameObject* parent = eng::GameObject::Find("Enemies")) {
            made->transform()->SetParent(parent->transform());
        }
        enemy->Init(hit.position);
        enemy->fsm->SwitchState(States::Idle);
        manager.enemys.push_back(enemy);
        return json{{"position", Vec(made->transform()->position())}};
    });
}
