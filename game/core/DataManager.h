#pragma once
// The saved game: loads or creates the record at boot and owns every change to it. Each
// changing operation writes the whole record to the preference store at once, so the saved
// game is always current:
//   DataManager::GetInstance().UpdateCoins(dna);   // "Event_UpdateCoin", then saved
//   DataManager::GetInstance().UpdateHP(-12);       // "Event_UpdateStatesValue" with HP, then saved

#include <string>
#include <vector>

#include "game/core/GameData.h"
#include "game/core/GameEnums.h"
#include "game/core/JsonManager.h"
#include "game/core/LangManager.h"
#include "game/framework/BaseManager.h"

class DataManager : public BaseManager<DataManager> {
public:
    GameData gameData;                        // defaults until Init replaces it
    std::string gameVer = "TarsuvoGameVer1.0";  // version marker, also its own preference key

    // Where an unreadable or repaired record's original text is kept: this prefix + "_1", "_2"...
    static constexpr const char* kCorruptKeyPrefix = "Json_GameData_Corrupt";

    // Loads the stored record; with no record and no marker (a first start) it starts a fresh
    // one. A stored record that cannot be read, whose values are out of range, or that carries
    // another version's marker (or none) is kept aside under a new kCorruptKeyPrefix key, with
    // one log line; what can be read is repaired and kept, the rest starts fresh. A fresh
    // record takes the system locale's language. Then the saved frame rate goes to the app and
    // the saved language to the captions.
    void Init();

    void SaveGameData();
    template <typename T>
    void SaveData(const T& data, const std::string& path) {
        JsonManager::SaveJson(data, path);
    }
    template <typename T>
    void LoadData(T& data, const std::string& path) {
        JsonManager::LoadJsonData(data, path);
    }

    // ---- currency
    void UpdateCoins(int value);  // no clamp: spenders check the balance first
    int GetCoins() const;

    // ---- progression
    void UpBuff(BuffType type);
    void UpLevel();
    void Restart();  // survival values and buff bonuses back to a new run's; progress kept
    void ResetPlayerData();
    void FinshBoss();

    // ---- settings
    void SetShake(bool isShake);  // the settings' shake switch, saved
    // The settings' frame rate (GameData::kLowFrameRate or kHighFrameRate; any other is refused
    // with a log line), saved and handed to the app's frame pacing.
    void SetFrameRate(int fps);
    // Hands the saved frame rate to the app (Init does it once the record is loaded).
    void ApplyFrameRate() const;
    // The settings' language, saved and shown at once on every caption.
    void SetLanguage(Language language);
    // Shows the captions in the saved language, or in TARSUVO_LANG's when that pins the run
    // (Init does it once the record is loaded).
    void ApplyLanguage() const;

    // ---- survival values (clamped, announced on "Event_UpdateStatesValue", saved)
    void UpdateHP(int value);        // 0..maxHP
    void UpdateMoistrue(int value);  // 0..100
    void UpdateHungry(int value);    // 0..100

private:
    void LoadRecord();
    void StartFreshRecord();
    // Clamps the values the game indexes with into range; returns what it changed.
    std::vector<std::string> RepairRecord();
    // The first unused kCorruptKeyPrefix key, with `text` stored under it.
    std::string KeepAside(const std::string& text);
};
