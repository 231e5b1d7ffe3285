#pragma once
// One creature kind of the monster table; row i describes MonsterType i. The same row gives an
// enemy of that kind its stats and the player creature of that kind its base values.

#include <string>
#include <string_view>

#include "game/core/GameEnums.h"
#include "game/core/JsonManager.h"

// Ranges of the table's numbers, wide around the real values (speeds 1.5..9.6 m/s, reaches 2..7 m)
// and far inside what the physics and the navigation can take. The player's saved attack range
// starts as a kind's reach, so it shares that range.
inline constexpr JsonManager::Bounds kSpeedBounds{0, 50};   // metres per second
inline constexpr JsonManager::Bounds kReachBounds{0.5, 50};  // metres

struct MonsterData {
    MonsterType monsterType = MonsterType::Fuzhu;
    CombatMode combatMode = CombatMode::Escape;  // how an enemy of this kind meets the player
    std::string name;                             // model template "Prefabs/Monster/" + name
    std::string chineseName;                      // shown to the player
    int price = 0;                                // carried only; the selection prices by kind
    int ex = 0;                                   // one level step of this kind; what devouring one gives
    int upLevel = 0;                              // level-ups spent in this kind before evolving
    std::string msg;                              // description shown with the kind
    int hp = 0;
    int atkValue = 0;
    double atkDis = 0;      // metres: enemy reach, player attack range
    int defense = 0;        // player's base defence (softens the blows it takes)
    double walkSpeed = 0;   // metres per second
    double runSpeed = 0;    // metres per second
    double alertScope = 0;  // metres within which an enemy notices the player
    std::string icon;       // sprite path of the selection list icon

    bool operator==(const MonsterData&) const = default;
};

inline void ReadJson(const nlohmann::json& j, MonsterData& row, std::string_view where,
                     JsonManager::Problems* problems) {
    JsonManager::ReadMember(j, where, "monsterType", row.monsterType, problems);
    JsonManager::ReadMember(j, where, "combatMode", row.combatMode, problems);
    JsonManager::ReadMember(j, where, "name", row.name, problems);
    JsonManager::ReadMember(j, where, "chineseName", row.chineseName, problems);
    JsonManager::ReadMember(j, where, "price", row.price, problems, {0, 1e7});
    JsonManager::ReadMember(j, where, "ex", row.ex, problems, {1, 1e7});
    JsonManager::ReadMember(j, where, "upLevel", row.upLevel, problems, {0, 100});
    JsonManager::ReadMember(j, where, "msg", row.msg, problems);
    JsonManager::ReadMember(j, where, "hp", row.hp, problems, {1, 1e7});
    JsonManager::ReadMember(j, where, "atkValue", row.atkValue, problems, {0, 1e6});
    JsonManager::ReadMember(j, where, "atkDis", row.atkDis, problems, kReachBounds);
    JsonManager::ReadMember(j, where, "defense", row.defense, problems, {0, 1e6});
    JsonManager::ReadMember(j, where, "walkSpeed", row.walkSpeed, problems, kSpeedBounds);
    JsonManager::ReadMember(j, where, "runSpeed", row.runSpeed, problems, kSpeedBounds);
    JsonManager::ReadMember(j, where, "alertScope", row.alertScope, problems, {0, 1000});
    JsonManager::ReadMember(j, where, "icon", row.icon, problems);
}

inline void WriteJson(nlohmann::ordered_json& j, const MonsterData& row) {
    j["monsterType"] = static_cast<int>(row.monsterType);
    j["combatMode"] = static_cast<int>(row.combatMode);
    j["name"] = row.name;
    j["chineseName"] = row.chineseName;
    j["price"] = row.price;
    j["ex"] = row.ex;
    j["upLevel"] = row.upLevel;
    j["msg"] = row.msg;
    j["hp"] = row.hp;
    j["atkValue"] = row.atkValue;
    j["atkDis"] = row.atkDis;
    j["defense"] = row.defense;
    j["walkSpeed"] = row.walkSpeed;
    j["runSpeed"] = row.runSpeed;
    j["alertScope"] = row.alertScope;
    j["icon"] = row.icon;
}
