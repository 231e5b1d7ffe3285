// The real binary's game boot through the QA port: a broken configuration ends the run with
// one message and a failure status, and leaves an existing saved game as it was.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/AutomationClient.h"

namespace {

using eng::test::MakeTempDir;
using eng::test::RunGame;
using nlohmann::json;

// Binary mode keeps the bytes as they are on disk, which the comparison of saved games relies on.
// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An ofstream does not create folders, so the parents are made first.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The data folder after a first run that saved a game.
std::filesystem::path DataDirWithASavedGame() {
    // The caller owns the folder and has to remove it. The checks are EXPECT rather than ASSERT
    // because a fatal assertion cannot be used in a function that returns a value.
    const std::filesystem::path dataDir = MakeTempDir();
    const auto run = RunGame({"--headless", "--automation", "--data-dir", dataDir.string()},
                             "{\"cmd\":\"show\",\"view\":\"GameView\"}\n{\"cmd\":\"step\",\"seconds\":1}\n"
                             "{\"cmd\":\"save\"}\n{\"cmd\":\"quit\"}\n");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_NE(run.output.find("\"coins\""), std::string::npos) << run.output;
    return dataDir;
}

TEST(GameBootTest, AGoodBootSavesAGameAndAnswersTheGameState) {
    const std::filesystem::path dataDir = MakeTempDir();
    const auto run = RunGame({"--headless", "--automation", "--data-dir", dataDir.string()},
                             "{\"cmd\":\"state\"}\n{\"cmd\":\"show\",\"view\":\"GameView\"}\n{\"cmd\":\"state\"}\n"
                             "{\"cmd\":\"show\",\"view\":\"../Data/GameSystemData\"}\n{\"cmd\":\"quit\"}\n");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // Answers come one to a line in the order of the commands, so index 0 and 2 are the states
    // before and after GameView is shown, and 3 is the refused view. A line that is not JSON
    // becomes a discarded value instead of throwing.
    std::istringstream lines(run.output);
    std::string line;
    std::vector<json> answers;
    while (std::getline(lines, line)) answers.push_back(json::parse(line, nullptr, false));
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(answers.size(), 5u) << run.output;
    EXPECT_FALSE(answers[0].contains("gameState")) << "no game manager before a view needs one";
    EXPECT_EQ(answers[2].value("gameState", ""), "Play");
    EXPECT_EQ(answers[2].value("preState", ""), "Play");
    // The default of true makes an answer without "ok" fail as well.
    EXPECT_FALSE(answers[3].value("ok", true)) << "a view name never leaves the View folder";
}

TEST(GameBootTest, ABrokenConfigurationEndsTheRunAndKeepsTheSavedGame) {
    const std::filesystem::path dataDir = DataDirWithASavedGame();
    // Holds the contents of the files, without their names. A changed byte shows up in the
    // comparison, and an added or missing file changes the length.
    std::vector<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) before.push_back(ReadAll(entry.path()));

    struct Case {
        const char* what;
        const char* text;  // nullptr: no configuration file at all in the added root
    };
    // The added asset root is searched first, so its configuration stands in for the game's.
    const Case cases[] = {{"not JSON", "{\"MonsterData\": ["}, {"a table missing", "{\"MonsterData\": [], \"PropData\": []}"}};
    // Both cases run on the same data folder and are compared with the one snapshot taken before
    // the loop, so damage from the first would still show in the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path assets = MakeTempDir();
        WriteFile(assets / "Data/GameSystemData.json", c.text);
        // No quit is sent, so the failure status is not the result of a requested end.
        const auto run = RunGame({"--headless", "--automation", "--data-dir", dataDir.string(), "--assets", assets.string()},
                                 "{\"cmd\":\"show\",\"view\":\"GameView\"}\n{\"cmd\":\"step\",\"seconds\":1}\n");
        // The status is optional and must hold a value before it is dereferenced below, hence the
        // fatal check.
        ASSERT_TRUE(run.exitStatus.has_value());
        EXPECT_NE(*run.exitStatus, 0);
        // The failure is reported twice: the message goes to the error stream, while the QA port's
        // output carries a refused answer.
        EXPECT_NE(run.errors.find("tarsuvo: 游戏配置无法读取"), std::string::npos) << run.errors;
        EXPECT_NE(run.output.find("\"ok\":false"), std::string::npos) << run.output;

        std::vector<std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir)) after.push_back(ReadAll(entry.path()));
        EXPECT_EQ(after, before) << "the saved game is untouched";
        std::filesystem::remove_all(assets);
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace
