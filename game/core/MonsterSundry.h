#pragma once
// Presentation of one creature kind: preview and camera placement, attack and death sounds.
// Row i describes MonsterType i.

#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/core/JsonManager.h"

// Coordinates of the preview and the camera, metres.
inline constexpr JsonManager::Bounds kPlaceBounds{-1000, 1000};

struct MonsterSundry {
    MonsterType monsterType = MonsterType::Fuzhu;
    std::vector<double> chosePos;   // x, y, z of the preview model under the selection camera
    std::vector<double> cameraPos;  // x, y, z rest position of the game camera in its pivot's space
    std::string atkSound;           // sound name ("Sound/" + name)
    std::string dieSound;           // sound name ("Sound/" + name)

    bool operator==(const MonsterSundry&) const = default;
};

inline void ReadJson(const nlohmann::json& j, MonsterSundry& row, std::string_view where,
                     JsonManager::Problems* problems) {
    JsonManager::ReadMember(j, where, "monsterType", row.monsterType, problems);
    JsonManager::ReadMember(j, where, "chosePos", row.chosePos, problems, kPlaceBounds);
    JsonManager::ReadMember(j, where, "cameraPos", row.cameraPos, problems, kPlaceBounds);
    JsonManager::ReadMember(j, where, "atkSound", row.atkSound, problems);
    JsonManager::ReadMember(j, where, "dieSound", row.dieSound, problems);
}

inline void WriteJson(nlohmann::ordered_json& j, const MonsterSundry& row) {
    j["monsterType"] = static_cast<int>(row.monsterType);
    j["chosePos"] = row.chosePos;
    j["cameraPos"] = row.cameraPos;
    j["atkSound"] = row.atkSound;
    j["dieSound"] = row.dieSound;
}
