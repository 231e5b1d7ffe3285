// Damaged asset files a player could have, planted in an asset folder searched before the
// game's own (--assets), through the real binary: the game starts and says what it left out,
// or stops with the failure message of a game that cannot go on; it never crashes or hangs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game's own copy of an asset, from the source tree or the generated folder.
std::string Original(const std::string& relative) {
    for (const fs::path& root : {fs::path(TARSUVO_SOURCE_DIR) / "assets", fs::path(TARSUVO_GENERATED_ASSET_DIR)}) {
        if (fs::exists(root / relative)) return ReadAll(root / relative);
    }
    ADD_FAILURE() << relative << " is in neither asset folder";
    return {};
}

std::string FirstHalfOf(const std::string& relative) {
    const std::string whole = Original(relative);
    return whole.substr(0, whole.size() / 2);
}

// An object entry with 50,000 children inside each other.
std::string EndlessChildren() {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += R"({"name": "N", "children": [)";
    text += "{}";
    for (int i = 0; i < 50000; ++i) text += "]}";
    return text;
}

// An uncompressed 32-bit TGA header claiming 20000 x 20000 pixels (1.6 GB), and 7 bytes of them.
std::string TgaHeader() {
    std::string header(18, '\0');
    header[2] = 2;
    header[12] = header[14] = static_cast<char>(20000 & 0xFF);
    header[13] = header[15] = static_cast<char>(20000 >> 8);
    header[16] = 32;
    return header + std::string(7, '\x7f');
}

enum class Outcome { Starts, Stops };

struct Case {
    const char* what;
    std::string file;                       // under the asset folder
    std::function<std::string()> bytes;
    Outcome outcome;
    std::vector<std::string> errorLines;    // parts of the game's error output
    bool startsAGame = false;               // plays a little once the start screen is up
};

bool Has(const json& views, const char* name) {
    return views.is_array() && std::find(views.begin(), views.end(), name) != views.end();
}

// Steps until the start screen opens or the game ends, at most 20 s of game time.
// nullopt: the game ended; otherwise whether the start screen is up.
std::optional<bool> WaitForTheStartScreen(ChildProcess& game) {
    for (int i = 0; i < 200; ++i) {
        if (!game.WriteLine(R"({"cmd":"views"})")) return std::nullopt;
        const std::optional<std::string> views = game.ReadLine();
        if (!views) return std::nullopt;
        if (Has(json::parse(*views, nullptr, false).value("views", json()), "StartView")) return true;
        if (!game.WriteLine(R"({"cmd":"step","seconds":0.1})") || !game.ReadLine()) return std::nullopt;
    }
    return false;
}

TEST(BadAssetFilesTest, TheGameStartsOrStopsWithAMessageButNeverCrashesOrHangs) {
    const std::string kUnreadable = "tarsuvo: 游戏场景无法读取，无法开始游戏。'Scenes/GameScene': not valid JSON";
    const std::vector<Case> cases = {
        {"a game scene cut in half", "Scenes/GameScene.scene.json", [] { return FirstHalfOf("Scenes/GameScene.scene.json"); },
         Outcome::Stops, {kUnreadable}},
        {"a game scene of garbage", "Scenes/GameScene.scene.json", [] { return std::string("\x7f\xff\x00garbage", 10); },
         Outcome::Stops, {kUnreadable}},
        {"a game scene of 50,000 nested children", "Scenes/GameScene.scene.json",
         [] { return R"({"name": "GameScene", "objects": [)" + EndlessChildren() + "]}"; }, Outcome::Stops,
         {kUnreadable, "nested more than 128 levels"}},
        {"a loading scene cut in half", "Scenes/LoadScene.scene.json", [] { return FirstHalfOf("Scenes/LoadScene.scene.json"); },
         Outcome::Stops, {"cannot load the first scene 'LoadScene'"}},
        {"a prefab cut in half", "Prefabs/Monster/Fuzhu.prefab.json",
         [] { return FirstHalfOf("Prefabs/Monster/Fuzhu.prefab.json"); }, Outcome::Starts,
         {"cannot read Prefab at 'Prefabs/Monster/Fuzhu': not valid JSON"}, true},
        {"a prefab of 50,000 nested children", "Prefabs/Monster/Fuzhu.prefab.json", EndlessChildren, Outcome::Starts,
         {"cannot read Prefab at 'Prefabs/Monster/Fuzhu'", "nested more than 128 levels"}, true},
        {"a picture cut in half", "Map/map.png", [] { return FirstHalfOf("Map/map.png"); }, Outcome::Starts,
         {"cannot read Sprite at 'Map/map': the file is cut short"}, true},
        {"a TGA header saved as a PNG", "Map/map.png", TgaHeader, Outcome::Starts,
         {"cannot read Sprite at 'Map/map': not a PNG file"}, true},
        {"a sound cut in half", "Sound/bgm.wav", [] { return FirstHalfOf("Sound/bgm.wav"); }, Outcome::Starts,
         {"cannot read AudioClip at 'Sound/bgm': the data chunk claims"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path assets = MakeTempDir();
        fs::create_directories((assets / c.file).parent_path());
        std::ofstream(assets / c.file, std::ios::binary) << c.bytes();

        AutomationClient client({"--assets", assets.string()});
        ChildProcess& game = client.process();
        const std::optional<bool> started = WaitForTheStartScreen(game);
        if (c.outcome == Outcome::Starts) {
            ASSERT_EQ(started, true) << game.ErrorOutput();
            if (c.startsAGame) {
                client.Ok({{"cmd", "begin"}, {"kind", 0}});
                client.Step(2.0);
                EXPECT_TRUE(Has(client.Ok({{"cmd", "views"}})["views"], "GameView"));
            }
            client.Ok({{"cmd", "quit"}});
            EXPECT_EQ(game.Wait(), 0);
        } else {
            EXPECT_EQ(started, std::nullopt) << "the game runs on";
            const std::optional<int> status = game.Wait();
            ASSERT_TRUE(status.has_value()) << "the game hangs";
            EXPECT_GT(*status, 0) << "a clean failure, not a signal";
        }
        for (const std::string& line : c.errorLines) {
            EXPECT_NE(game.ErrorOutput().find(line), std::string::npos) << line << " is not in:\n" << game.ErrorOutput();
        }
        fs::remove_all(assets);
    }
}

}  // namespace
}  // namespace eng::test
