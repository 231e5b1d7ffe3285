// The saved game's start-up read and repair, on any text stored under "Json_GameData" with the
// version marker of this build, against the real configuration tables. The first start keeps
// what it can and repairs the rest; a second start must then find a whole record: the same
// values, the same stored text, nothing more to repair.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/core/DataManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/framework/SingletonResets.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool LoggedSince(std::size_t since, std::string_view module) {
    for (const std::string& line : eng::Log::LinesSince(since)) {
        if (line.find(module) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarsuvo_fuzz::QuietLog();
    JsonConfigData::InitJsonData();  // the committed table: a ConfigError here is a broken checkout
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SingletonResets::ResetAllForTests();
    eng::Prefs::DeleteAll();
    DataManager& first = DataManager::GetInstance();
    eng::Prefs::SetString(first.gameVer, first.gameVer);
    eng::Prefs::SetString(PathData::Json_GameData, tarsuvo_fuzz::Bytes(data, size));
    first.Init();
    const GameData loaded = first.gameData;
    const std::string stored = eng::Prefs::GetString(PathData::Json_GameData);

    DataManager::ResetForTests();
    const std::size_t since = eng::Log::NextIndex();
    DataManager& second = DataManager::GetInstance();
    second.Init();
    FUZZ_CHECK(second.gameData == loaded, "the record changes between two starts");
    FUZZ_CHECK(eng::Prefs::GetString(PathData::Json_GameData) == stored, "a second start rewrites the record");
    FUZZ_CHECK(!LoggedSince(since, "DataManager"), "a second start still repairs the record");
    return 0;
}
