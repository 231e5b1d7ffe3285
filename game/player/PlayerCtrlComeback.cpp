// PlayerCtrl: the kind's values from the saved record, and coming back: continuing a saved
// game, the video revival, and the place a revived or restarted creature is put down, away from
// every enemy that would notice it at once.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/player/PlayerCtrl.h"

namespace {

PlayerData& SavedPlayer() { return DataManager::GetInstance().gameData.playerData; }

// The rings searched for a place to come back to, around the start point and then around the
// creature: metres out, eight directions each.
constexpr std::array<float, 4> kRingRadii{25.f, 50.f, 75.f, 100.f};
constexpr int kRingDirections = 8;
constexpr float kMeshReach = 10.f;   // metres from a ring point to the mesh point taken for it

// How far `point` is clear of the nearest enemy that would notice a creature there (negative:
// inside some enemy's notice). A chasing or attacking enemy reaches kChaserReach times as far.
float Clearance(const glm::vec3& point) {
    float clearance = std::numeric_limits<float>::max();
    for (const eng::Ref<BaseEnemy>& enemy : GameManager::GetInstance()->enemys) {
        if (!enemy || !enemy->gameObject()->activeInHierarchy() || enemy->states == States::Die) continue;
        const bool isHunting = enemy->states == States::Chase || enemy->states == States::Atk;
        const float notice = enemy->alertScope * (isHunting ? PlayerCtrl::kChaserReach : 1.f) + PlayerCtrl::kSafeMargin;
        const glm::vec3 at = enemy->transform()->position();
        const float apart = glm::distance(glm::vec2(at.x, at.z), glm::vec2(point.x, point.z));
        clearance = std::min(clearance, apart - notice);
    }
    return clearance;
}

// The ground under a mesh point (the mesh floats a little above it); the point itself when no
// floor is hit.
glm::vec3 OnGround(const glm::vec3& point) {
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(point + glm::vec3(0.f, 3.f, 0.f), glm::vec3(0.f, -1.f, 0.f), 6.f, hit,
                              PathData::footLayerMask, eng::QueryTriggerInteraction::Ignore)) {
        return hit.point;
    }
    return point;
}

}  // namespace

// ---- the kind's values

CreatureStats PlayerCtrl::KindStats() const {
    CreatureStats stats{atkValue, SavedPlayer().maxHP, defense};
    CreatureStats::Of(static_cast<int>(monsterType), GetPlayerStar(), SavedPlayer(), stats);
    return stats;
}

void PlayerCtrl::ApplyBonuses() {
    const CreatureStats stats = KindStats();
    atkValue = stats.atkValue + atkBoost;
    defense = stats.defense + defenseBoost;
    PlayerData& rec = SavedPlayer();
    if (stats.maxHP > rec.maxHP) {
        const int gain = stats.maxHP - rec.maxHP;
        rec.maxHP = stats.maxHP;
        // Bought health is had at once, invincible or not; UpdateHP saves and tells the HUD.
        DataManager::GetInstance().UpdateHP(gain);
    } else {
        DataManager::GetInstance().SaveGameData();
    }
}

// ---- coming back

void PlayerCtrl::RestoreData() {
    const MonsterData* row = KindRow();
    if (!row) return;
    GameData& game = DataManager::GetInstance().gameData;
    PlayerData& rec = game.playerData;
    // The world starts afresh with its boss areas, so their count does too.
    game.bossCount = 0;
    // Level, experience, health and bonuses stay exactly as saved; only what the creature
    // carries live is rebuilt from them. Range is the kind's reach.
    rec.Range = row->atkDis;
    // A record that cannot be of this kind (experience below its first step, no maximum
    // health) is mended to the kind's start; a sound one is not touched.
    if (rec.exValue < row->ex) rec.exValue = row->ex;
    rec.Level = std::max(rec.Level, GetPlayerLv() - GetPlayerStar());   // at least the kind's first
    const CreatureStats stats = KindStats();
    if (rec.maxHP < 1) rec.maxHP = stats.maxHP;
    rec.HP = std::min(rec.HP, rec.maxHP);
    ++statsSession;
    atkBoost = 0;
    defenseBoost = 0.f;
    atkValue = stats.atkValue;
    defense = stats.defense;
    ApplySpeeds(*row);
    // Saved on the defeat screen: it comes back as the free restart would have had it.
    if (rec.HP <= 0) {
        rec.HP = std::max(1, static_cast<int>(std::floor(rec.maxHP * kRestartHealthShare)));
        transform()->SetPosition(SafePoint());
    }
    playerData = rec;
    Resume();
}

void PlayerCtrl::Revive() {
    if (!KindRow()) return;
    PlayerData& rec = SavedPlayer();
    rec.HP = rec.maxHP;
    transform()->SetPosition(SafePoint());
    Resume();
}

glm::vec3 PlayerCtrl::SafePoint() const {
    if (Clearance(startPoint) >= 0.f) return startPoint;

    const bool hasMesh = eng::NavMesh::isBaked();
    glm::vec3 best = startPoint;
    float bestClearance = Clearance(startPoint);
    for (const glm::vec3& centre : {startPoint, transform()->position()}) {
        for (float radius : kRingRadii) {
            for (int i = 0; i < kRingDirections; ++i) {
                const float angle = glm::radians(360.f * static_cast<float>(i) / kRingDirections);
                glm::vec3 point = centre + radius * glm::vec3(std::sin(angle), 0.f, std::cos(angle));
                if (hasMesh) {
                    // Only a place the creature could have walked to from its start: not a
                    // closed arena nor an island.
                    eng::NavMeshHit hit;
                    eng::NavMeshPath path;
                    if (!eng::NavMesh::SamplePosition(point, kMeshReach, hit)) continue;
                    if (!eng::NavMesh::CalculatePath(startPoint, hit.position, path) ||
                        path.status != eng::NavMeshPathStatus::Complete) {
                        continue;
                    }
                    point = OnGround(hit.position);
                }
                const float clearance = Clearance(point);
                if (clearance >= 0.f) return point;
                if (clearance > bestClearance) {
                    bestClearance = clearance;
                    best = point;
                }
            }
        }
    }
    return best;
}
