#pragma once
// The names of the game's enumeration members as written in the code, for log lines and the QA
// port: StatesName(States::Idle) is "Idle". A value outside the enumeration reads "?".

#include <array>
#include <cstddef>

#include "game/core/GameEnums.h"

namespace game_enum_detail {
template <typename E, std::size_t N>
const char* NameOf(E value, const std::array<const char*, N>& names) {
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : "?";
}
}  // namespace game_enum_detail

inline const char* GameStateName(GameState value) {
    static constexpr std::array<const char*, 3> kNames = {"Play", "Stop", "Finsh"};
    return game_enum_detail::NameOf(value, kNames);
}

inline const char* StatesName(States value) {
    static constexpr std::array<const char*, 10> kNames = {"Idle", "Patrol", "Escape", "Chase", "Atk",
                                                           "Die",  "Walk",   "Run",    "Hurt",  "Eat"};
    return game_enum_detail::NameOf(value, kNames);
}

inline const char* MonsterTypeName(MonsterType value) {
    static constexpr std::array<const char*, 12> kNames = {
        "Fuzhu",          "DaXie",    "PingFeng", "DiMianEr", "PaoXiao",   "XiMuWang",
        "DongHuangTaiYi", "NianShow", "KungPeng", "Zheng",    "B_DanKnag", "YingZhao"};
    return game_enum_detail::NameOf(value, kNames);
}
