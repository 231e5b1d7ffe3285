#pragma once
// The player creature's part of the saved game. Members are stored in this order.

#include <string_view>
#include <vector>

#include "game/core/JsonManager.h"
#include "game/core/MonsterData.h"

struct PlayerData {
    int Level = 1;
    int HP = 1;             // kept within 0..maxHP by DataManager::UpdateHP
    double Speed = 1.0;     // movement factor, raised by the speed buff
    int Bld = 1;            // level of one shop upgrade
    double BodyScale = 1.0;
    double Range = 1.0;     // attack range, metres
    int FootNums = 1;
    int UpExValue = 10;
    int exValue = 0;        // experience accumulated in the current kind
    int modelType = 0;      // MonsterType value of the creature
    int extraAtkValue = 1;  // attack bonus of buffs and upgrades
    int extraHp = 0;        // maximum-health bonus of buffs
    int extraDefense = 0;
    int hpRecovery = 0;     // health regained per second
    double extraEx = 1.0;
    int moistrue = 100;     // 0..100
    int hungry = 100;       // 0..100
    int maxHP = 0;          // set when the creature's stats are initialised
    std::vector<bool> monsterUnclock;  // per MonsterType value: open for selection

    bool operator==(const PlayerData&) const = default;
};

// Each number's range spans every value a real game writes (the buffs only ever add; a reserve
// is 0..100), with room to spare, and stops well before values that overflow the game's sums
// or send the creature off the map. Level and modelType are checked against the tables by
// DataManager.
inline void ReadJson(const nlohmann::json& j, PlayerData& p, std::string_view where, JsonManager::Problems* problems) {
    JsonManager::ReadMember(j, where, "Level", p.Level, problems, JsonManager::kAnyInt);
    JsonManager::ReadMember(j, where, "HP", p.HP, problems, {0, 1e7});
    JsonManager::ReadMember(j, where, "Speed", p.Speed, problems, {1, 50});
    JsonManager::ReadMember(j, where, "Bld", p.Bld, problems, {0, 1e6});
    JsonManager::ReadMember(j, where, "BodyScale", p.BodyScale, problems, {0.1, 10});
    JsonManager::ReadMember(j, where, "Range", p.Range, problems, kReachBounds);
    JsonManager::ReadMember(j, where, "FootNums", p.FootNums, problems, {0, 1000});
    JsonManager::ReadMember(j, where, "UpExValue", p.UpExValue, problems, {0, 1e7});
    JsonManager::ReadMember(j, where, "exValue", p.exValue, problems, {0, 1e8});
    JsonManager::ReadMember(j, where, "modelType", p.modelType, problems, JsonManager::kAnyInt);
    JsonManager::ReadMember(j, where, "extraAtkValue", p.extraAtkValue, problems, {0, 1e6});
    JsonManager::ReadMember(j, where, "extraHp", p.extraHp, problems, {0, 1e6});
    JsonManager::ReadMember(j, where, "extraDefense", p.extraDefense, problems, {0, 1e6});
    JsonManager::ReadMember(j, where, "hpRecovery", p.hpRecovery, problems, {0, 1e6});
    JsonManager::ReadMember(j, where, "extraEx", p.extraEx, problems, {1, 100});
    JsonManager::ReadMember(j, where, "moistrue", p.moistrue, problems, {0, 100});
    JsonManager::ReadMember(j, where, "hungry", p.hungry, problems, {0, 100});
    JsonManager::ReadMember(j, where, "maxHP", p.maxHP, problems, {0, 1e7});
    JsonManager::ReadMember(j, where, "monsterUnclock", p.monsterUnclock, problems);
}

inline void WriteJson(nlohmann::ordered_json& j, const PlayerData& p) {
    j["Level"] = p.Level;
    j["HP"] = p.HP;
    j["Speed"] = p.Speed;
    j["Bld"] = p.Bld;
    j["BodyScale"] = p.BodyScale;
    j["Range"] = p.Range;
    j["FootNums"] = p.FootNums;
    j["UpExValue"] = p.UpExValue;
    j["exValue"] = p.exValue;
    j["modelType"] = p.modelType;
    j["extraAtkValue"] = p.extraAtkValue;
    j["extraHp"] = p.extraHp;
    j["extraDefense"] = p.extraDefense;
    j["hpRecovery"] = p.hpRecovery;
    j["extraEx"] = p.extraEx;
    j["moistrue"] = p.moistrue;
    j["hungry"] = p.hungry;
    j["maxHP"] = p.maxHP;
    j["monsterUnclock"] = p.monsterUnclock;
}
