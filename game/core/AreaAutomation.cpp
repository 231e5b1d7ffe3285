// The QA port's view of the spawn areas:
//   {"cmd":"areas"} → "areas": every spawn area object, in scene order: name, position, active,
//                     isBossArea, isVisible, isBornOver, enemyCount, "enemies" (the live monsters
//                     of its list: kind, state, hp, position, active) and, for a boss area,
//                     "doors": isShutIn, isAlarmOn (the alarm is sounding), panels (each panel's
//                     local height)

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/automation/Automation.h"
#include "engine/automation/CommandArgs.h"
#include "engine/core/World.h"
#include "game/core/BornAreaCtrl.h"
#include "game/core/BossDoorCtrl.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameEnumNames.h"
#include "game/enemy/BaseEnemy.h"

namespace {

using nlohmann::json;

json Vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

json DoorsOf(const BossDoorCtrl& door) {
    json panels = json::array();
    for (const auto& node : door.doors) {
        if (node && node->childCount() > 0) panels.push_back(node->GetChild(0)->localPosition().y);
    }
    return {{"isShutIn", door.isShutIn}, {"isAlarmOn", door.warning && door.warning->isPlaying()}, {"panels", panels}};
}

}  // namespace

void GameAutomation::RegisterAreas() {
    eng::Automation::Register("areas", [](const json& command) {
        eng::CommandArgs(command, {});
        json list = json::array();
        eng::World::Current()->ForEachObject([&](eng::GameObject* go) {
            if (go->isDestroyScheduled()) return;
            const BornAreaCtrl* area = go->GetComponent<BornAreaCtrl>();
            if (!area) return;
            json enemies = json::array();
            for (const auto& enemy : area->enemyList) {
                if (!enemy) continue;
                enemies.push_back({{"kind", MonsterTypeName(enemy->monsterType)},
                                   {"state", StatesName(enemy->states)},
                                   {"hp", enemy->hp},
                                   {"position", Vec(enemy->transform()->position())},
                                   {"active", enemy->gameObject()->activeInHierarchy()}});
            }
            json entry = {{"name", go->name},
                          {"position", Vec(go->transform()->position())},
                          {"active", go->activeInHierarchy()},
                          {"isBossArea", area->isBossArea},
                          {"isVisible", area->isVisible},
                          {"isBornOver", area->isBornOver},
                          {"enemyCount", area->enemyCount},
                          {"enemies", enemies}};
            if (const BossDoorCtrl* door = go->GetComponent<BossDoorCtrl>()) entry["doors"] = DoorsOf(*door);
            list.push_back(entry);
        });
        return json{{"areas", list}};
    });
}
