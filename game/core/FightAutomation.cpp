// The QA port's view of the fight: the player, the enemies, and a teleport for test runs.
//   {"cmd":"player"}              → "player": state, monsterType, atkValue, defense, walkSpeed,
//                                   runSpeed, isInvincible, position (null without a player)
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
#include <typeinfo>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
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
int RequireKind(const json& command) {
    const auto it = command.find("kind");
    const auto& rows = JsonConfigData::monsterData;
    if (it != command.end() && it->is_number_integer()) {
        const int kind = it->get<int>();
        if (kind >= 0 && kind < static_cast<int>(rows.size())) return kind;
    } else if (it != command.end() && it->is_string()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name == it->get_ref<const std::string&>()) return static_cast<int>(i);
        }
    }
    throw eng::AutomationError("\"kind\" must name a row of the monster table, by name or number");
}

GameManager& BootedManager(const char* command) {
    GameManager* manager = GameManager::GetInstance();
    if (manager->hasFailedBoot) throw eng::AutomationError(std::string(command) + ": the game did not boot");
    return *manager;
}

}  // namespace

void GameAutomation::RegisterFight() {
    eng::Automation::Register("player", [](const json&) {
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

    // QA only: a blow of `amount` health to the creature, as an enemy's hit lands (it may kill).
    eng::Automation::Register("hurt", [](const json& command) {
        const int amount = static_cast<int>(eng::AutomationCommands::RequireNumber(command, "amount"));
        if (amount <= 0) throw eng::AutomationError("hurt: amount must be a positive number of health points");
        PlayerCtrl* player = FindPlayer();
        if (!player) throw eng::AutomationError("hurt: there is no player");
        player->Hurt(-amount, true);
        return json{{"hp", DataManager::GetInstance().gameData.playerData.HP}};
    });

    eng::Automation::Register("enemies", [](const json&) {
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
        const float x = static_cast<float>(eng::AutomationCommands::RequireNumber(command, "x"));
        const float z = static_cast<float>(eng::AutomationCommands::RequireNumber(command, "z"));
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
        const int kind = RequireKind(command);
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
        const int kind = RequireKind(command);
        const float x = static_cast<float>(eng::AutomationCommands::RequireNumber(command, "x"));
        const float z = static_cast<float>(eng::AutomationCommands::RequireNumber(command, "z"));
        eng::NavMeshHit hit;
        if (!eng::NavMesh::SamplePosition(glm::vec3(x, 0.f, z), 20.f, hit)) {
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
