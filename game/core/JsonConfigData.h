#pragma once
// The configuration tables, read once at boot from "Data/GameSystemData" and shared by every
// reader afterwards:
//   const MonsterData& row = JsonConfigData::monsterData[static_cast<int>(kind)];
// The monster and sundry tables hold one row per MonsterType in order; readers index them by
// kind. Props are found by name.

#include <vector>

#include "game/core/MonsterData.h"
#include "game/core/MonsterSundry.h"
#include "game/core/PropData.h"

class JsonConfigData {
    // Storage first: the public views below are bound to it.
    static inline std::vector<::MonsterData> monsterRows;
    static inline std::vector<::PropData> propRows;
    static inline std::vector<::MonsterSundry> sundryRows;

public:
    // ---- tables (filled by InitJsonData; read-only)
    static inline const std::vector<::MonsterData>& monsterData = monsterRows;
    static inline const std::vector<::PropData>& propData = propRows;
    static inline const std::vector<::MonsterSundry>& monsterSundry = sundryRows;

    static const std::vector<::MonsterData>& MonsterData() { return monsterRows; }
    static const std::vector<::PropData>& PropData() { return propRows; }
    static const std::vector<::MonsterSundry>& MonsterSundry() { return sundryRows; }

    // Loads the tables "MonsterData", "PropData" and "MonsterSundry", in that order. Raises
    // ConfigError when the resource is missing, is not JSON, lacks a table or holds a member of
    // the wrong type or a number out of its range; the tables are then left as they were.
    static void InitJsonData();

    // ---- tests
    static void SetForTests(std::vector<::MonsterData> monsters, std::vector<::PropData> props,
                            std::vector<::MonsterSundry> sundries);
    static void ResetForTests();
};
