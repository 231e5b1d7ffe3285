// Prefs::SaveNow, the write through for going away and quitting: the newest values are in the
// file when it returns, even inside the gap the store leaves between two writes.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"

namespace {

std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarsuvo-savenow-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// The value of `key` in the preference file as it is on disk; empty when it has none.
std::string ValueOnDisk(const std::filesystem::path& file, const std::string& key) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos) return {};
    const nlohmann::json body = nlohmann::json::parse(text.substr(newline + 1), nullptr, false);
    return body.is_object() && body.contains(key) ? body[key].get<std::string>() : std::string();
}

class PrefsSaveNow : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTempDir(); ASSERT_FALSE(dir.empty()); }
    void TearDown() override {
        eng::Prefs::Close();
        eng::Prefs::DeleteAll();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    std::filesystem::path dir;
};

TEST_F(PrefsSaveNow, TheNewestValueIsOnDiskWhenItReturns) {
    eng::Prefs::Open(dir);
    eng::Prefs::SetString("coins", "1");
    ASSERT_TRUE(eng::Prefs::SaveNow());
    EXPECT_EQ(ValueOnDisk(dir / eng::Prefs::kFileName, "coins"), "1");
    // Right after a write: a plain save would wait out the gap before writing this one.
    eng::Prefs::SetString("coins", "2");
    eng::Prefs::Save();
    eng::Prefs::SetString("coins", "3");
    ASSERT_TRUE(eng::Prefs::SaveNow());
    EXPECT_EQ(ValueOnDisk(dir / eng::Prefs::kFileName, "coins"), "3");
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.dat.tmp")) << "the temporary file was renamed over";
}

TEST_F(PrefsSaveNow, SaysSoWhenTheFileCannotBeWritten) {
    // The data folder's place is taken by a file: no folder, no write.
    const std::filesystem::path blocked = dir / "blocked";
    std::ofstream(blocked) << "not a folder";
    eng::Prefs::Open(blocked);
    eng::Prefs::SetString("coins", "1");
    EXPECT_FALSE(eng::Prefs::SaveNow());
    eng::Prefs::SetString("coins", "2");
    EXPECT_FALSE(eng::Prefs::SaveNow()) << "each try reports its own failure";
}

TEST_F(PrefsSaveNow, InMemoryOnlyThereIsNothingToWait) {
    eng::Prefs::SetString("coins", "1");
    EXPECT_TRUE(eng::Prefs::SaveNow());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
