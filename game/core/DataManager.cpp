/*
 * Loads the saved game at boot, mends it where it can, and carries out the later changes to it.
 * Init reads the record first and then applies its frame rate and language. The monster table
 * should be loaded before that, since the number of kinds and the highest level are taken from it.
 * After boot the changing methods share one pattern: edit gameData in memory, trigger an event
 * where listeners need one, and write the whole record through SaveGameData.
 */
#include "game/core/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"

namespace {

// Sums without wrapping: a tampered value must not turn into undefined behaviour.
int SaturatingAdd(int a, int b) {
    // Widened before the addition, since 64 bits hold the sum of any two ints. INT_MAX + 20 gives
    // 2147483667 here and is then cut back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

// Kinds the unlock list and modelType range over: the monster table once loaded, else the
// enumeration.
int KindCount() {
    const auto rows = JsonConfigData::monsterData.size();
    return rows > 0 ? static_cast<int>(rows) : kEnumCount<MonsterType>;
}

// The first level of a kind: 1 + the level-ups of all earlier kinds.
int FirstLevelOf(int kind) {
    // With upLevel values 5, 8 and 10, kind 0 starts at level 1, kind 1 at 6 and kind 2 at 14.
    // Passing the number of kinds gives 24, the level after all level-ups, which RepairRecord uses
    // as the upper limit. An empty table gives 1.
    int level = 1;
    const auto& rows = JsonConfigData::monsterData;
    for (int i = 0; i < kind && i < static_cast<int>(rows.size()); ++i) {
        level += rows[static_cast<std::size_t>(i)].upLevel;
    }
    return level;
}

// The separator goes in front of a part once there is text before it, so "a" and "b" become "a; b"
// with nothing trailing.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
}

}  // namespace

// The record comes first because the other two steps read gameData.
void DataManager::Init() {
    LoadRecord();
    ApplyFrameRate();
    ApplyLanguage();
}

void DataManager::LoadRecord() {
    // The marker is stored under its own text as key, so this equals gameVer only when a record of
    // this version has been written.
    const std::string marker = eng::Prefs::GetString(gameVer);
    const std::string stored = eng::Prefs::GetString(PathData::Json_GameData);
    // No record and no marker of ours: a first start, with nothing to keep.
    if (marker != gameVer && stored.empty()) {
        StartFreshRecord();
        return;
    }
    // A record under another marker (or none) is another version's: it is still the player's
    // progress, so it is kept aside and loaded like any other, never written over unread.
    const std::string otherVersion =
        marker == gameVer ? ""
        : marker.empty()  ? std::string("it carries no version marker")
                          : eng::Str("its version marker is \"", marker, "\", not \"", gameVer, "\"");

    // Two grades of damage are kept apart: problems gathers what the loader reports while still
    // finishing, and unreadable is filled when it throws and nothing of the record can be used.
    JsonManager::Problems problems;
    std::string unreadable;
    try {
        JsonManager::LoadJsonData(gameData, PathData::Json_GameData, &problems);
    } catch (const JsonDataError& e) {
        unreadable = e.what();
    } catch (const nlohmann::json::exception& e) {
        unreadable = e.what();
    }
    if (!unreadable.empty()) {
        // A load that threw may already have filled some members, and StartFreshRecord sets only a
        // few, so the defaults are restored here.
        gameData = GameData{};
        if (stored.empty()) {
            eng::Log::Warning("DataManager", eng::Str("the version marker is set but there is no saved game under \"",
                                                      PathData::Json_GameData, "\"; started a fresh record"));
        } else {
            const std::string aside = KeepAside(stored);
            eng::Log::Warning("DataManager", eng::Str("the saved game cannot be read (", unreadable,
                                                      otherVersion.empty() ? "" : "; " + otherVersion,
                                                      "); kept its text under \"", aside,
                                                      "\" and started a fresh record"));
        }
        StartFreshRecord();
        return;
    }

    // Added to the loader's own findings so that one log line and one kept copy cover both.
    const auto repairs = RepairRecord();
    problems.insert(problems.end(), repairs.begin(), repairs.end());
    // A sound record of this version ends here without a write.
    if (problems.empty() && otherVersion.empty()) return;
    // The copy must be taken before SaveGameData below, which replaces the original text under the
    // record's key.
    const std::string aside = KeepAside(stored);
    if (otherVersion.empty()) {
        eng::Log::Warning("DataManager", eng::Str("repaired the saved game (", Joined(problems),
                                                  "); kept the original text under \"", aside, "\""));
    } else {
        eng::Log::Warning("DataManager",
                          eng::Str("the saved game is of another version (", otherVersion, "); kept its text under \"",
                                   aside, "\" and loaded it",
                                   problems.empty() ? std::string() : " with repairs (" + Joined(problems) + ")"));
    }
    // Without the new marker the same record would count as another version's at the next start
    // and be kept aside again.
    eng::Prefs::SetString(gameVer, gameVer);
    SaveGameData();
}

// Sets only the unlock list and the language; everything else keeps what gameData holds, so
// callers must come with a default record.
void DataManager::StartFreshRecord() {
    auto& unlock = gameData.playerData.monsterUnclock;
    unlock.clear();
    unlock.push_back(true);  // the first kind is always open
    // With five kinds the list becomes true, false, false, false, false.
    for (int i = 1; i < KindCount(); ++i) unlock.push_back(false);
    // A first start speaks the system's language (or the pinned one, which stands in for it).
    gameData.language = std::string(LangManager::Code(LangManager::Pinned().value_or(LangManager::LocaleLanguage())));
    // The marker goes with the record in the same write: a record on disk without it would
    // read as another version's at the next start.
    eng::Prefs::SetString(gameVer, gameVer);
    SaveGameData();
}

// The order matters: modelType is mended first because the level's replacement is derived from it,
// and the unlock list gets its length before its first entry is checked.
std::vector<std::string> DataManager::RepairRecord() {
    std::vector<std::string> repairs;
    auto& p = gameData.playerData;
    const int kinds = KindCount();

    if (p.modelType < 0 || p.modelType >= kinds) {
        // With six kinds, 9 becomes 5 and -2 becomes 0.
        const int fixed = std::clamp(p.modelType, 0, kinds - 1);
        repairs.push_back(eng::Str("modelType ", p.modelType, " -> ", fixed));
        p.modelType = fixed;
    }
    if (static_cast<int>(p.monsterUnclock.size()) != kinds) {
        repairs.push_back(eng::Str("monsterUnclock of ", p.monsterUnclock.size(), " entries -> ", kinds));
        // Flags already earned stay in place; added kinds come in locked, and entries beyond the
        // table are dropped.
        p.monsterUnclock.resize(static_cast<std::size_t>(kinds), false);
    }
    if (!p.monsterUnclock.empty() && !p.monsterUnclock[0]) {
        repairs.push_back("kind 0 unlocked again");
        p.monsterUnclock[0] = true;
    }

    // The highest level there is: every kind's level-ups done.
    const int maxLevel = JsonConfigData::monsterData.empty() ? INT_MAX : FirstLevelOf(kinds);
    // A level out of range falls back to the first level of the current kind, not to the nearest
    // limit. With upLevel 5, 8 and 10 the limit is 24, so a stored 30 with modelType 1 becomes 6.
    // Without a monster table there is no upper limit and the fallback is 1.
    if (p.Level < 1 || p.Level > maxLevel) {
        const int fixed = FirstLevelOf(p.modelType);
        repairs.push_back(eng::Str("Level ", p.Level, " -> ", fixed));
        p.Level = fixed;
    }

    if (gameData.frameRate != GameData::kLowFrameRate && gameData.frameRate != GameData::kHighFrameRate) {
        repairs.push_back(eng::Str("frameRate ", gameData.frameRate, " -> ", GameData::kHighFrameRate));
        gameData.frameRate = GameData::kHighFrameRate;
    }

    if (!LangManager::FromCode(gameData.language)) {
        repairs.push_back(eng::Str("language \"", gameData.language, "\" -> ", LangManager::Code(LangManager::kDefault)));
        gameData.language = std::string(LangManager::Code(LangManager::kDefault));
    }

    return repairs;
}

std::string DataManager::KeepAside(const std::string& text) {
    // Never over an earlier one: each damaged record may be the only copy of some progress.
    for (int n = 1;; ++n) {
        // With "_1" and "_2" taken, the text goes under "_3".
        std::string key = eng::Str(kCorruptKeyPrefix, "_", n);
        if (eng::Prefs::HasKey(key)) continue;
        eng::Prefs::SetString(key, text);
        return key;
    }
}

void DataManager::SaveGameData() { JsonManager::SaveJson(gameData, PathData::Json_GameData); }

void DataManager::UpdateCoins(int value) {
    gameData.coins = SaturatingAdd(gameData.coins, value);
    // Triggered after the sum is stored, so a listener that calls GetCoins reads the new balance.
    EventManager::GetInstance().TriggerEvent(PathData::Event_UpdateCoin);
    SaveGameData();
}

int DataManager::GetCoins() const { return gameData.coins; }

void DataManager::UpBuff(BuffType type) {
    auto& p = gameData.playerData;
    switch (type) {
        // The whole-number bonuses saturate at the int limits; the fractional ones below are plain
        // additions.
        case BuffType::HP: p.extraHp = SaturatingAdd(p.extraHp, 20); break;
        case BuffType::Atk: p.extraAtkValue = SaturatingAdd(p.extraAtkValue, 5); break;
        case BuffType::Speed: p.Speed += 0.1; break;
        case BuffType::Defense: p.extraDefense = SaturatingAdd(p.extraDefense, 5); break;
        case BuffType::HPRecovery: p.hpRecovery = SaturatingAdd(p.hpRecovery, 1); break;
        case BuffType::Ex: p.extraEx += 0.1; break;
        default: break;  // no such buff: nothing changes, the record is still saved
    }
    SaveGameData();
}

void DataManager::UpLevel() {
    gameData.playerData.Level = SaturatingAdd(gameData.playerData.Level, 1);
    SaveGameData();
}

// Coins, level, modelType and the unlock list are left alone. No event is triggered, so listeners
// of "Event_UpdateStatesValue" do not hear of the new hungry and moistrue from here.
void DataManager::Restart() {
    auto& p = gameData.playerData;
    p.hungry = 100;
    p.moistrue = 100;
    p.extraEx = 1.0;
    p.hpRecovery = 0;
    p.extraAtkValue = 1;
    p.extraHp = 0;
    p.extraDefense = 0;
    SaveGameData();
}

void DataManager::ResetPlayerData() {
    // Coins, bossCount and the settings lie beside playerData in the record and survive this.
    gameData.playerData = PlayerData{};
    SaveGameData();
}

void DataManager::FinshBoss() {
    gameData.bossCount = SaturatingAdd(gameData.bossCount, 1);
    SaveGameData();
}

void DataManager::SetShake(bool isShake) {
    gameData.isShake = isShake;
    SaveGameData();
}

void DataManager::SetFrameRate(int fps) {
    // Refused before anything is changed, so neither the record nor the app's pacing sees a value
    // that RepairRecord would reject.
    if (fps != GameData::kLowFrameRate && fps != GameData::kHighFrameRate) {
        eng::Log::Error("DataManager", eng::Str("SetFrameRate: ", fps, " is not a choice of the settings; pass ",
                                                GameData::kLowFrameRate, " or ", GameData::kHighFrameRate));
        return;
    }
    gameData.frameRate = fps;
    SaveGameData();
    ApplyFrameRate();
}

void DataManager::ApplyFrameRate() const { eng::Application::SetFrameRate(gameData.frameRate); }

void DataManager::SetLanguage(Language language) {
    gameData.language = std::string(LangManager::Code(language));
    SaveGameData();
    LangManager::GetInstance().Set(language);
}

void DataManager::ApplyLanguage() const {
    const Language saved = LangManager::FromCode(gameData.language).value_or(LangManager::kDefault);
    // A pinned language wins for this run but is not written to the record, so the player's own
    // choice returns once the pin is gone.
    LangManager::GetInstance().Set(LangManager::Pinned().value_or(saved));
}

void DataManager::UpdateHP(int value) {
    auto& p = gameData.playerData;
    // With maxHP 100, 90 + 30 ends at 100, and 5 - 12 ends at 0. The limits are applied before the
    // event, so listeners do not see a value outside them.
    p.HP = SaturatingAdd(p.HP, value);
    if (p.HP < 0) {
        p.HP = 0;
    } else if (p.HP > p.maxHP) {
        p.HP = p.maxHP;
    }
    EventManager::GetInstance().TriggerEvent<StatesValue>(PathData::Event_UpdateStatesValue, StatesValue::HP);
    SaveGameData();
}

void DataManager::UpdateMoistrue(int value) {
    auto& p = gameData.playerData;
    // The saturating sum keeps a huge value from wrapping round to the wrong end of the range
    // before the clamp: 95 + 10 gives 100.
    p.moistrue = std::clamp(SaturatingAdd(p.moistrue, value), 0, 100);
    EventManager::GetInstance().TriggerEvent<StatesValue>(PathData::Event_UpdateStatesValue, StatesValue::Moistrue);
    SaveGameData();
}

void DataManager::UpdateHungry(int value) {
    auto& p = gameData.playerData;
    // Works as UpdateMoistrue does: 8 - 15 gives 0.
    p.hungry = std::clamp(SaturatingAdd(p.hungry, value), 0, 100);
    EventManager::GetInstance().TriggerEvent<StatesValue>(PathData::Event_UpdateStatesValue, StatesValue::Hungry);
    SaveGameData();
}
