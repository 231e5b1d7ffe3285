#pragma once
// The game's shared enumerations. Values run from 0 in declaration order; the saved game and
// the configuration tables store them as those integers, so never reorder or insert members.

#include "game/framework/EnumCount.h"

enum class GameState : int { Play, Stop, Finsh };

enum class BuffType : int { HP, Atk, Speed, Defense, HPRecovery, Ex };

// Also the row of a kind in the monster and sundry tables.
enum class MonsterType : int {
    Fuzhu,
    DaXie,
    PingFeng,
    DiMianEr,
    PaoXiao,
    XiMuWang,
    DongHuangTaiYi,
    NianShow,
    KungPeng,
    Zheng,
    B_DanKnag,
    YingZhao
};

enum class PropType : int { D_Berry_Tree, C_Coconut, D_BirdsNest };

enum class CombatMode : int { Escape, Passive, Initiative };

enum class StatesValue : int { HP, Moistrue, Hungry };

// The player uses Idle, Walk, Run, Atk, Hurt, Eat, Die; enemies Idle, Patrol, Escape, Chase,
// Atk, Hurt, Die.
enum class States : int { Idle, Patrol, Escape, Chase, Atk, Die, Walk, Run, Hurt, Eat };

// What an enemy asks its animator to play.
enum class AnimationType : int { Idle, Run, Walk, Atk, Escape, Chase, Hurt, Die };

template <>
struct EnumCount<GameState> {
    static constexpr int value = 3;
};
template <>
struct EnumCount<BuffType> {
    static constexpr int value = 6;
};
template <>
struct EnumCount<MonsterType> {
    static constexpr int value = 12;
};
template <>
struct EnumCount<PropType> {
    static constexpr int value = 3;
};
template <>
struct EnumCount<CombatMode> {
    static constexpr int value = 3;
};
template <>
struct EnumCount<StatesValue> {
    static constexpr int value = 3;
};
template <>
struct EnumCount<States> {
    static constexpr int value = 10;
};
template <>
struct EnumCount<AnimationType> {
    static constexpr int value = 8;
};

// The last member of each enumeration, so a count that falls out of step fails to compile.
static_assert(static_cast<int>(GameState::Finsh) + 1 == kEnumCount<GameState>);
static_assert(static_cast<int>(BuffType::Ex) + 1 == kEnumCount<BuffType>);
static_assert(static_cast<int>(MonsterType::YingZhao) + 1 == kEnumCount<MonsterType>);
static_assert(static_cast<int>(PropType::D_BirdsNest) + 1 == kEnumCount<PropType>);
static_assert(static_cast<int>(CombatMode::Initiative) + 1 == kEnumCount<CombatMode>);
static_assert(static_cast<int>(StatesValue::Hungry) + 1 == kEnumCount<StatesValue>);
static_assert(static_cast<int>(States::Eat) + 1 == kEnumCount<States>);
static_assert(static_cast<int>(AnimationType::Die) + 1 == kEnumCount<AnimationType>);
