#pragma once
// One food prop of the prop table. A prop in the scene finds its row by its object name.

#include <string>
#include <string_view>

#include "game/core/GameEnums.h"
#include "game/core/JsonManager.h"

struct PropData {
    PropType propType = PropType::D_Berry_Tree;
    std::string name;         // equals the scene object name of every prop using this row
    std::string chineseName;
    int hp = 0;               // health added when eaten
    int moistrue = 0;         // moisture added when eaten
    int hungry = 0;           // satiety added when eaten
    double waitTime = 0;      // seconds of eating

    bool operator==(const PropData&) const = default;
};

inline void ReadJson(const nlohmann::json& j, PropData& row, std::string_view where, JsonManager::Problems* problems) {
    JsonManager::ReadMember(j, where, "propType", row.propType, problems);
    JsonManager::ReadMember(j, where, "name", row.name, problems);
    JsonManager::ReadMember(j, where, "chineseName", row.chineseName, problems);
    JsonManager::ReadMember(j, where, "hp", row.hp, problems, {0, 1e6});
    JsonManager::ReadMember(j, where, "moistrue", row.moistrue, problems, {0, 100});
    JsonManager::ReadMember(j, where, "hungry", row.hungry, problems, {0, 100});
    JsonManager::ReadMember(j, where, "waitTime", row.waitTime, problems, {0, 60});
}

inline void WriteJson(nlohmann::ordered_json& j, const PropData& row) {
    j["propType"] = static_cast<int>(row.propType);
    j["name"] = row.name;
    j["chineseName"] = row.chineseName;
    j["hp"] = row.hp;
    j["moistrue"] = row.moistrue;
    j["hungry"] = row.hungry;
    j["waitTime"] = row.waitTime;
}
