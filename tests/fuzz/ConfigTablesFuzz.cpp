// The configuration tables, on any text in place of Data/GameSystemData.json: the table load
// either succeeds or raises the clear configuration error, and leaves the tables as they were
// when it fails. What loads is then used as a start-up uses it, by a fresh saved game.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/prefs/Prefs.h"
#include "game/core/ConfigError.h"
#include "game/core/DataManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/framework/SingletonResets.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

void RemoveRoot() {
    std::error_code ec;
    std::filesystem::remove_all(Root(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarsuvo_fuzz::QuietLog();
    // The tables are read through the resource loader, from a root of their own.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarsuvo-fuzz-config-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("fuzz_config_tables: mkdtemp");
        std::abort();
    }
    Root() = pattern;
    std::filesystem::create_directories(Root() / "Data");
    std::atexit(RemoveRoot);
    eng::Resources::SetRoots({Root()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(Root() / "Data" / "GameSystemData.json", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(file.good(), "cannot write the table file");
    }
    eng::Resources::ClearCache();
    JsonConfigData::ResetForTests();
    try {
        JsonConfigData::InitJsonData();
    } catch (const ConfigError&) {
        FUZZ_CHECK(JsonConfigData::monsterData.empty() && JsonConfigData::propData.empty() &&
                       JsonConfigData::monsterSundry.empty(),
                   "a table load that failed changed the tables");
        return 0;
    }
    // A first start sizes the record by the tables; a record whose level is out of range is
    // repaired to a level the tables give.
    SingletonResets::ResetAllForTests();
    eng::Prefs::DeleteAll();
    DataManager::GetInstance().Init();
    DataManager::ResetForTests();
    eng::Prefs::SetString(PathData::Json_GameData, R"({"playerData":{"modelType":99,"Level":0}})");
    DataManager::GetInstance().Init();
    return 0;
}
