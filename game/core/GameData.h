#pragma once
// The saved game: the player creature, the settings, the gene count. Members are stored in
// this order under "Json_GameData"; a member added later goes at the end, and a record
// written before it existed loads with the member's default.

#include <string>
#include <string_view>

#include "game/core/JsonManager.h"
#include "game/core/PlayerData.h"

struct GameData {
    PlayerData playerData;
    bool isPlaySound = true;
    bool isPlayMusic = true;
    bool isShake = true;
    int coins = 0;      // genes, the currency; may go below 0 if a caller overspends
    int bossCount = 0;  // boss areas defeated in this run
    bool isFirst = true;  // no game started yet
    int frameRate = kHighFrameRate;  // frames per second the game runs at: kLowFrameRate or kHighFrameRate
    // The captions' language, "zh" or "en". A record from before the choice reads as Chinese,
    // the language it was played in; a first start takes the system locale's.
    std::string language = "zh";

    static constexpr int kLowFrameRate = 30;
    static constexpr int kHighFrameRate = 60;

    bool operator==(const GameData&) const = default;
};

inline void ReadJson(const nlohmann::json& j, GameData& g, std::string_view where, JsonManager::Problems* problems) {
    JsonManager::ReadMember(j, where, "playerData", g.playerData, problems);
    JsonManager::ReadMember(j, where, "isPlaySound", g.isPlaySound, problems);
    JsonManager::ReadMember(j, where, "isPlayMusic", g.isPlayMusic, problems);
    JsonManager::ReadMember(j, where, "isShake", g.isShake, problems);
    JsonManager::ReadMember(j, where, "coins", g.coins, problems, {-1e9, 1e9});
    JsonManager::ReadMember(j, where, "bossCount", g.bossCount, problems, {0, 1e6});
    JsonManager::ReadMember(j, where, "isFirst", g.isFirst, problems);
    // Any whole rate reads; DataManager settles one that is neither choice on the default.
    JsonManager::ReadMember(j, where, "frameRate", g.frameRate, problems, {1, 1000});
    // Any string reads; DataManager settles one that names no language on Chinese.
    JsonManager::ReadMember(j, where, "language", g.language, problems);
}

inline void WriteJson(nlohmann::ordered_json& j, const GameData& g) {
    nlohmann::ordered_json player = nlohmann::ordered_json::object();
    WriteJson(player, g.playerData);
    j["playerData"] = std::move(player);
    j["isPlaySound"] = g.isPlaySound;
    j["isPlayMusic"] = g.isPlayMusic;
    j["isShake"] = g.isShake;
    j["coins"] = g.coins;
    j["bossCount"] = g.bossCount;
    j["isFirst"] = g.isFirst;
    j["frameRate"] = g.frameRate;
    j["language"] = g.language;
}
