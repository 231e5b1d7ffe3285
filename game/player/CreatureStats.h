#pragma once
// The player creature's numbers at a kind and star, in one place for everyone who sets them:
// the kind's set-up, continuing a saved game, the level-up summary and the shop.
//   const CreatureStats stats = CreatureStats::Of(kind, star, saved);
//   player->atkValue = stats.atkValue;
// Attack, maximum health and defence move from the kind's row towards the next row's in
// upLevel equal steps, one per full segment (star), with the saved bonuses on top:
//   atkValue = ⌊star ÷ upLevel × (next.atkValue − cur.atkValue) + cur.atkValue⌋ + extraAtkValue + 20
//   maxHP    = ⌊star ÷ upLevel × (next.hp − cur.hp) + extraHp + cur.hp⌋
//   defense  = ⌊star ÷ upLevel × (next.defense − cur.defense) + cur.defense⌋ + extraDefense
// The last kind has no next row: both ends are its own. The star counts within 0 … upLevel.
//
// Defence softens every blow the creature takes by one rule:
//   taken = ⌈blow × kDefenseK ÷ (kDefenseK + defense)⌉, never below 1 and never above the blow.

struct MonsterData;
struct PlayerData;

struct CreatureStats {
    int atkValue = 0;
    int maxHP = 0;
    float defense = 0.f;

    // The defence that halves a blow. Entering kind 3 (defence about 21, one point a level-up
    // on the row's 7) a blow keeps 90 %, kind 7 (about 65) 75 %, kind 11 (about 144) 58 %.
    static constexpr double kDefenseK = 200.0;

    static CreatureStats Of(const MonsterData& cur, const MonsterData& next, int star, const PlayerData& saved);
    // From the monster table; false (and `out` untouched) when it has no row `kind`.
    static bool Of(int kind, int star, const PlayerData& saved, CreatureStats& out);

    // Health a blow of `blow` points takes from a creature with `defense`. [Limits: a blow
    // below 1 takes nothing; a negative defence counts as none]
    static int TakenDamage(int blow, double defense);
};
