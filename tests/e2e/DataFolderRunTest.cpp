// The real binary and its data folder: a second copy on the folder of a running one stops
// without touching the store, a killed copy never blocks the next start, a save that fails is
// told to the player and written once the cause is gone, and a damaged store file is kept aside
// while the game starts on a fresh record.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kSaveFailed = "保存失败，请检查存储空间";

std::vector<std::string> FightArgs() {
    return {"--assets", FixtureAssets("fight").string(), "--scene", "FightScene", "--ads", "instant"};
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The saved game record in the store file of `dataDir`, as the next start would read it.
json RecordOnDisk(const std::filesystem::path& dataDir) {
    PrefsStore store(dataDir / "prefs.dat");
    if (!store.HasKey("Json_GameData")) return nullptr;
    return json::parse(store.GetString("Json_GameData"), nullptr, false);
}

std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) files.push_back(entry.path());
    }
    return files;
}

// Asks "prefs" between short steps until `done` holds of its answer. The writer works on its
// own thread on real time (at least a quarter second between two writes), so the wait is
// bounded in wall time, not in tries: a busy machine only makes it longer, a writer that never
// acts fails the test.
template <typename Done>
json PrefsOnceDone(AutomationClient& game, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    json answer;
    while (std::chrono::steady_clock::now() < deadline) {
        answer = game.Ok({{"cmd", "prefs"}});
        if (done(answer)) return answer;
        game.Step(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the store never got there: " << answer.dump();
    return answer;
}

bool IsToastShowing(AutomationClient& game) {
    return game.Ok({{"cmd", "find"}, {"name", "UI/Toast"}}).value("active", false);
}

// ---- one copy per data folder

TEST(DataFolderRunTest, ASecondCopyStopsAndTheFirstKeepsSaving) {
    const std::filesystem::path dataDir = MakeTempDir();
    {
        AutomationClient first(dataDir, FightArgs());
        first.Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
        first.Step(0.2);

        std::vector<std::string> args = {"--headless", "--automation", "--data-dir", dataDir.string()};
        for (const std::string& a : FightArgs()) args.push_back(a);
        const FinishedRun second = RunGame(args, "{\"cmd\":\"state\"}\n");
        EXPECT_EQ(second.exitStatus, DataDirLock::kExitCodeHeldElsewhere);
        EXPECT_THAT(second.errors, HasSubstr("游戏已在运行中"));
        EXPECT_THAT(second.errors, HasSubstr(dataDir.string()));
        EXPECT_EQ(second.output, "") << "no command is taken";
        {
            // In English too: the copy that stops has its words before it says why.
            const std::string pin = std::getenv("TARSUVO_LANG") ? std::getenv("TARSUVO_LANG") : "";
            setenv("TARSUVO_LANG", "en", 1);
            const FinishedRun english = RunGame(args, "");
            pin.empty() ? unsetenv("TARSUVO_LANG") : setenv("TARSUVO_LANG", pin.c_str(), 1);
            EXPECT_EQ(english.exitStatus, DataDirLock::kExitCodeHeldElsewhere);
            EXPECT_THAT(english.errors, HasSubstr("The game is already running: its data folder " + dataDir.string()));
            EXPECT_THAT(english.errors, Not(HasSubstr("游戏已在运行中")));
        }

        first.Ok({{"cmd", "begin"}, {"kind", "DaXie"}});
        first.Step(0.2);
        const json kept = first.Ok({{"cmd", "save"}})["save"];
        ASSERT_EQ(kept["playerData"]["modelType"], 1);
        first.Ok({{"cmd", "quit"}});
        EXPECT_EQ(first.process().Wait(), 0);
        EXPECT_EQ(RecordOnDisk(dataDir), kept) << "the first copy's last change is what is stored";
    }
    std::filesystem::remove_all(dataDir);
}

TEST(DataFolderRunTest, AKilledCopyDoesNotBlockTheNextStart) {
    const std::filesystem::path dataDir = MakeTempDir();
    json saved;
    {
        AutomationClient first(dataDir, FightArgs());
        first.Ok({{"cmd", "begin"}, {"kind", "DaXie"}});
        saved = first.Ok({{"cmd", "save"}})["save"];
        PrefsOnceDone(first, [](const json& p) { return p["written"] == p["handed"]; });
        first.process().Signal(SIGKILL);
        EXPECT_EQ(first.process().Wait(), -SIGKILL);
    }
    AutomationClient next(dataDir, FightArgs());
    EXPECT_EQ(next.Ok({{"cmd", "save"}})["save"], saved);
    next.Ok({{"cmd", "quit"}});
    EXPECT_EQ(next.process().Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

// ---- a save that fails

TEST(DataFolderRunTest, AFailedSaveIsToldOncePerStreakAndTheGameGoesOn) {
    const std::filesystem::path root = MakeTempDir();
    const std::filesystem::path blocker = root / "blocker";
    const std::filesystem::path dataDir = blocker / "data";  // cannot be made while blocker is a file
    std::ofstream(blocker) << "in the way";
    AutomationClient game(dataDir, FightArgs());

    game.Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
    PrefsOnceDone(game, [](const json& p) { return p["failedWrites"].get<int>() >= 1; });
    game.Step(0.1);
    EXPECT_EQ(game.Ok({{"cmd", "text"}, {"name", "UI/Toast"}})["text"], kSaveFailed);

    // The game goes on: the creature moves and fights, more saves fail, no second toast.
    game.Step(6.0);
    ASSERT_FALSE(IsToastShowing(game)) << "the toast has run its course (about four seconds)";
    game.Ok({{"cmd", "begin"}, {"kind", "DaXie"}});
    PrefsOnceDone(game, [](const json& p) { return p["failedWrites"].get<int>() >= 2; });
    game.Step(0.3);
    EXPECT_FALSE(IsToastShowing(game)) << "one toast for a streak of failures";
    EXPECT_EQ(game.Ok({{"cmd", "player"}})["player"]["monsterType"], "DaXie");

    // The cause gone, the next save is written and ends the streak.
    std::filesystem::remove(blocker);
    game.Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
    const json written =
        PrefsOnceDone(game, [](const json& p) { return p["written"].get<int>() >= 1 && p["written"] == p["handed"]; });
    game.Step(0.3);
    EXPECT_FALSE(IsToastShowing(game));
    EXPECT_TRUE(std::filesystem::is_regular_file(dataDir / "prefs.dat"));

    // A new failure after that is a new streak, told again.
    const int failedBefore = written["failedWrites"].get<int>();
    std::filesystem::remove_all(blocker);
    std::ofstream(blocker) << "in the way again";
    game.Ok({{"cmd", "begin"}, {"kind", "DaXie"}});
    PrefsOnceDone(game, [&](const json& p) { return p["failedWrites"].get<int>() > failedBefore; });
    game.Step(0.1);
    EXPECT_TRUE(IsToastShowing(game));
    EXPECT_EQ(game.Ok({{"cmd", "text"}, {"name", "UI/Toast"}})["text"], kSaveFailed);

    game.Ok({{"cmd", "quit"}});
    EXPECT_EQ(game.process().Wait(), 0);
    std::filesystem::remove_all(root);
}

// ---- damaged store files

TEST(DataFolderRunTest, ADamagedStoreFileIsKeptAsideAndTheGameStarts) {
    const std::string whole = PrefsStore::Encode({{"Json_GameData", R"({"coins":1234,"isFirst":false})"}});
    std::string flipped = whole;
    flipped[flipped.size() - 5] ^= 0x08;  // one bit in the body: the CRC no longer matches
    std::string huge = whole.substr(0, whole.find('\n') + 1);
    huge.append(50u * 1024u * 1024u, '{');

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"zero-length", ""},
        {"bit-flipped", flipped},
        {"50 MB", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path dataDir = MakeTempDir();
        std::ofstream(dataDir / "prefs.dat", std::ios::binary) << c.bytes;
        {
            AutomationClient game(dataDir, FightArgs());
            game.Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
            game.Step(0.5);
            const json save = game.Ok({{"cmd", "save"}})["save"];
            EXPECT_EQ(save.value("coins", -1), 0) << "a fresh record, not the damaged one";
            EXPECT_EQ(save["playerData"]["modelType"], 0);
            game.Ok({{"cmd", "quit"}});
            EXPECT_EQ(game.process().Wait(), 0) << game.process().ErrorOutput();
        }
        const std::vector<std::filesystem::path> aside = KeptAside(dataDir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadAll(aside.front()) == c.bytes) << "kept byte for byte";
        EXPECT_EQ(RecordOnDisk(dataDir)["playerData"]["modelType"], 0) << "a fresh record is saved";
        std::filesystem::remove_all(dataDir);
    }
}

}  // namespace
}  // namespace eng::test
