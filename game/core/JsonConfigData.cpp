/*
 * Loads the three configuration tables into the class's shared vectors and logs rows that are out
 * of step with MonsterType. InitJsonData reads into local vectors, checks them, and moves them
 * into place only when all three have loaded. The public views are references to those same
 * vectors, so they show the new rows at once.
 */
#include "game/core/JsonConfigData.h"

#include <string>

#include "engine/core/Log.h"
#include "game/core/ConfigError.h"
#include "game/core/PathData.h"

namespace {

// Readers index both kind tables by MonsterType; a table out of step still loads (small test
// tables do that on purpose) but is worth one line.
template <typename Row>
void WarnIfOutOfStep(const std::vector<Row>& rows, const char* table) {
    if (static_cast<int>(rows.size()) != kEnumCount<MonsterType>) {
        eng::Log::Warning("JsonConfigData", eng::Str("\"", table, "\" has ", rows.size(), " rows, not one per kind (",
                                                     kEnumCount<MonsterType>, ")"));
    }
    // Stops at the first mismatch, since one absent row shifts those after it: kinds 0, 1, 3, 4
    // give a single line, for row 2.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<std::size_t>(rows[i].monsterType) != i) {
            eng::Log::Warning("JsonConfigData", eng::Str("\"", table, "\" row ", i, " describes kind ",
                                                         static_cast<int>(rows[i].monsterType),
                                                         "; rows must come in MonsterType order"));
            return;
        }
    }
}

}  // namespace

void JsonConfigData::InitJsonData() {
    const std::string path = PathData::Json_GameSystemData;
    std::vector<::MonsterData> monsters;
    std::vector<::PropData> props;
    std::vector<::MonsterSundry> sundries;
    try {
        monsters = JsonManager::AnalysisJsonDataArray<::MonsterData>(path, "MonsterData");
        props = JsonManager::AnalysisJsonDataArray<::PropData>(path, "PropData");
        sundries = JsonManager::AnalysisJsonDataArray<::MonsterSundry>(path, "MonsterSundry");
    } catch (const JsonDataError& e) {
        // Both catch branches end in ConfigError because that is the type GameManager::Awake
        // catches to end the boot with a message.
        throw ConfigError(eng::Str("JsonConfigData: cannot load the configuration tables: ", e.what(),
                                   "; fix assets/", path, ".json"));
    } catch (const nlohmann::json::exception& e) {
        throw ConfigError(eng::Str("JsonConfigData: cannot load the configuration tables: ", e.what(),
                                   "; fix assets/", path, ".json"));
    }
    // The checks must come before the moves below, which take the rows out of these locals.
    WarnIfOutOfStep(monsters, "MonsterData");
    WarnIfOutOfStep(sundries, "MonsterSundry");
    monsterRows = std::move(monsters);
    propRows = std::move(props);
    sundryRows = std::move(sundries);
}

void JsonConfigData::SetForTests(std::vector<::MonsterData> monsters, std::vector<::PropData> props,
                                 std::vector<::MonsterSundry> sundries) {
    // No step check runs here, so short test tables log nothing.
    monsterRows = std::move(monsters);
    propRows = std::move(props);
    sundryRows = std::move(sundries);
}

void JsonConfigData::ResetForTests() {
    monsterRows.clear();
    propRows.clear();
    sundryRows.clear();
}
