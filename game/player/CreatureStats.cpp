#include "game/player/CreatureStats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/core/JsonConfigData.h"
#include "game/core/MonsterData.h"
#include "game/core/PlayerData.h"

namespace {

// One step of the way from `from` to `to`, rounded down; float as the summary always counted.
int Towards(float share, int from, int to) {
    return static_cast<int>(std::floor(share * static_cast<float>(to - from) + static_cast<float>(from)));
}

}  // namespace

CreatureStats CreatureStats::Of(const MonsterData& cur, const MonsterData& next, int star, const PlayerData& saved) {
    const int steps = std::max(cur.upLevel, 0);
    const int done = std::clamp(star, 0, steps);
    // A kind without level-ups has no steps to take.
    const float share = steps > 0 ? static_cast<float>(done) / static_cast<float>(steps) : 0.f;

    CreatureStats stats;
    stats.atkValue = Towards(share, cur.atkValue, next.atkValue) + saved.extraAtkValue + 20;
    stats.maxHP = static_cast<int>(std::floor(share * static_cast<float>(next.hp - cur.hp) +
                                              static_cast<float>(saved.extraHp) + static_cast<float>(cur.hp)));
    stats.defense = static_cast<float>(Towards(share, cur.defense, next.defense) + saved.extraDefense);
    return stats;
}

bool CreatureStats::Of(int kind, int star, const PlayerData& saved, CreatureStats& out) {
    const auto& rows = JsonConfigData::monsterData;
    if (kind < 0 || kind >= static_cast<int>(rows.size())) return false;
    const auto at = static_cast<std::size_t>(kind);
    if (at + 1 < rows.size()) {
        out = Of(rows[at], rows[at + 1], star, saved);
        return true;
    }
    // The last kind has no row above it; its levels still take it as far again as the step
    // into it did, so the final form outgrows the wild ones of its own kind as it levels.
    MonsterData beyond = rows[at];
    if (at > 0) {
        const MonsterData& below = rows[at - 1];
        beyond.hp += std::max(rows[at].hp - below.hp, 0);
        beyond.atkValue += std::max(rows[at].atkValue - below.atkValue, 0);
        beyond.defense += std::max(rows[at].defense - below.defense, 0);
    }
    out = Of(rows[at], beyond, star, saved);
    return true;
}

int CreatureStats::TakenDamage(int blow, double defense) {
    if (blow < 1) return 0;
    const double guard = std::isfinite(defense) ? std::max(defense, 0.0) : 0.0;
    const double taken = std::ceil(static_cast<double>(blow) * kDefenseK / (kDefenseK + guard));
    return static_cast<int>(std::clamp(taken, 1.0, static_cast<double>(blow)));
}
