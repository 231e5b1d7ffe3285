// The app's life through the QA port on the real binary: away (the world holds, nothing is
// drawn, the saved game is on disk when the answer comes), back (the settings as the pause
// screen over a game, the screen as it was elsewhere), the system ending the app, low memory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/AutomationClient.h"
#include "tests/e2e/ChildProcess.h"

namespace eng::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// The saved game as the preference file on disk holds it: the header line, then a JSON object
// of strings, the record under "Json_GameData".
json RecordOnDisk(const std::filesystem::path& dataDir) {
    std::ifstream in(dataDir / "prefs.dat", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos) return nullptr;
    const json store = json::parse(text.substr(newline + 1), nullptr, false);
    if (!store.is_object() || !store.contains("Json_GameData")) return nullptr;
    return json::parse(store["Json_GameData"].get<std::string>(), nullptr, false);
}

// A session of the binary, windowed on SDL's offscreen driver or headless.
class Session {
public:
    Session(const std::filesystem::path& dataDir, bool isWindowed)
        : dataDir_(dataDir), process_(TARSUVO_BINARY, Args(dataDir, isWindowed)) {
        EXPECT_TRUE(process_.isRunning()) << process_.startError();
    }
    ~Session() {
        process_.CloseInput();
        process_.Wait();
    }

    json Ask(const json& command) {
        EXPECT_TRUE(process_.WriteLine(command.dump())) << process_.ErrorOutput();
        const std::optional<std::string> line = process_.ReadLine();
        if (!line) {
            ADD_FAILURE() << "no answer to " << command.dump() << "; errors:\n" << process_.ErrorOutput();
            return json::object();
        }
        json answer = json::parse(*line, nullptr, false);
        return answer.is_object() ? answer : json::object();
    }
    json Ok(const json& command) {
        json answer = Ask(command);
        EXPECT_EQ(answer.value("ok", false), true) << command.dump() << " → " << answer.dump();
        return answer;
    }
    json State() { return Ok({{"cmd", "state"}}); }
    json App(const char* event) { return Ok({{"cmd", "app"}, {"event", event}}); }
    double Step(double seconds) { return Ok({{"cmd", "step"}, {"seconds", seconds}}).value("gameTime", -1.0); }
    json Save() { return Ok({{"cmd", "save"}})["save"]; }
    std::vector<std::string> Views() {
        const json views = Ok({{"cmd", "views"}})["views"];
        return views.is_array() ? views.get<std::vector<std::string>>() : std::vector<std::string>{};
    }
    bool IsOpen(const std::string& view) {
        const std::vector<std::string> views = Views();
        return std::find(views.begin(), views.end(), view) != views.end();
    }
    // Steps a tenth of a second at a time until the view is open (or closed), for a few seconds.
    bool WaitView(const std::string& view, bool isOpen) {
        for (int i = 0; i < 60; ++i) {
            if (IsOpen(view) == isOpen) return true;
            Step(0.1);
        }
        return IsOpen(view) == isOpen;
    }
    // A button that may still be coming up takes its tap a little later.
    void Tap(const std::string& name) {
        for (int i = 0; i < 40; ++i) {
            if (Ask({{"cmd", "tap"}, {"name", name}}).value("ok", false)) return;
            Step(0.1);
        }
        ADD_FAILURE() << "the button " << name << " never took a tap";
    }
    // Past the loading screen, then a game of the first kind begun and a blow taken: the
    // second change comes within the store's gap between writes, so only a write through puts
    // it on disk at once. The record as the game holds it.
    json BeginAndGetHurt() {
        EXPECT_TRUE(WaitView("StartView", true));
        Ok({{"cmd", "begin"}, {"kind", 0}});
        Step(0.2);
        Ok({{"cmd", "hurt"}, {"amount", 7}});
        return Save();
    }

    ChildProcess& process() { return process_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    static std::vector<std::string> Args(const std::filesystem::path& dataDir, bool isWindowed) {
        // Adverts granted at once: none stands over the pause screen's buttons.
        std::vector<std::string> args = {"--automation", "--seed", "1", "--ads", "instant",
                                         "--data-dir", dataDir.string()};
        if (isWindowed) {
            args.insert(args.end(), {"--width", "320", "--height", "240"});
        } else {
            args.push_back("--headless");
        }
        return args;
    }

    std::filesystem::path dataDir_;
    ChildProcess process_;
};

class AppLifecycleRun : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dataDir = MakeTempDir();
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(dataDir, error);
    }

    std::filesystem::path dataDir;
};

// In a window: away the world holds and nothing is drawn, and the saved game is on disk when
// the answer comes; back over a game, the settings hold it until the player closes them.
TEST_F(AppLifecycleRun, AwayHoldsAndSavesBackOverAGameTheSettingsPauseIt) {
    // Mesa keeps small allocations until exit; a sanitizer build would call them leaks.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    Session game(dataDir, true);
    const json record = game.BeginAndGetHurt();
    ASSERT_TRUE(record.is_object());

    const json away = game.App("background");
    EXPECT_EQ(away.value("appPaused", false), true);
    EXPECT_EQ(RecordOnDisk(dataDir), record) << "the newest record is on disk when the answer arrives";

    const json held = game.State();
    EXPECT_EQ(held.value("appPaused", false), true);
    EXPECT_EQ(held.value("timeScale", -1.0), 0.0);
    const long drawn = held.value("framesDrawn", -1L);
    EXPECT_GT(drawn, 0) << "the frames before went to the window";
    const double gameTime = held.value("gameTime", -1.0);
    EXPECT_EQ(game.Step(1.0), gameTime) << "game time ran while away";
    const json later = game.State();
    EXPECT_EQ(later.value("framesDrawn", -1L), drawn) << "a frame was drawn while away";
    EXPECT_NEAR(later.value("realTime", 0.0), held.value("realTime", 0.0) + 1.0, 1e-6);

    const json back = game.App("foreground");
    EXPECT_EQ(back.value("appPaused", true), false);
    ASSERT_TRUE(game.WaitView("SetView", true)) << "the settings open as the pause screen";
    const json paused = game.State();
    EXPECT_EQ(paused.value("gameState", ""), "Stop");
    EXPECT_EQ(paused.value("timeScale", -1.0), 0.0);
    EXPECT_EQ(game.Step(1.0), paused.value("gameTime", -1.0)) << "the world ran under the pause screen";
    EXPECT_GT(game.State().value("framesDrawn", -1L), drawn) << "the window draws again";

    game.Tap("closeBtn");
    ASSERT_TRUE(game.WaitView("SetView", false));
    const json playing = game.State();
    EXPECT_EQ(playing.value("gameState", ""), "Play");
    EXPECT_EQ(playing.value("timeScale", -1.0), 1.0);
    EXPECT_GT(game.Step(0.5), playing.value("gameTime", 0.0)) << "time runs once the settings are closed";
}

// Back anywhere but a game being played: the screen is as it was, whichever way the app went.
TEST_F(AppLifecycleRun, BackOnTheStartScreenItIsAsItWas) {
    struct Way {
        const char* away;
        const char* back;
    };
    for (const Way way : {Way{"background", "foreground"}, Way{"focus_lost", "focus_gained"}}) {
        SCOPED_TRACE(way.away);
        const std::filesystem::path folder = MakeTempDir();
        {
            Session game(folder, false);
            ASSERT_TRUE(game.WaitView("StartView", true));
            const std::vector<std::string> views = game.Views();
            const json before = game.State();
            EXPECT_EQ(game.App(way.away).value("appPaused", false), true);
            game.Step(0.5);
            EXPECT_EQ(game.App(way.back).value("appPaused", true), false);
            game.Step(0.5);
            EXPECT_EQ(game.Views(), views);
            const json after = game.State();
            EXPECT_EQ(after.value("timeScale", -1.0), before.value("timeScale", -2.0));
            EXPECT_EQ(after.value("gameState", ""), before.value("gameState", "-"));
            EXPECT_EQ(after.value("framesDrawn", -1L), 0) << "a run without a window draws nothing";
        }
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
}

// The system ends the app: the newest record is on disk and the run ends cleanly.
TEST_F(AppLifecycleRun, TerminatingWritesTheLastChangeAndExitsCleanly) {
    Session game(dataDir, false);
    const json record = game.BeginAndGetHurt();
    ASSERT_TRUE(record.is_object());
    game.App("terminate");
    EXPECT_EQ(game.process().Wait(), 0) << game.process().ErrorOutput();
    EXPECT_EQ(RecordOnDisk(dataDir), record);
}

TEST_F(AppLifecycleRun, LowMemoryDropsTheCachesInOneLineAndTheGamePlaysOn) {
    Session game(dataDir, false);
    game.BeginAndGetHurt();
    game.Step(2.0);  // monsters come through the pool
    const std::size_t since = game.Ok({{"cmd", "log"}}).value("next", std::size_t{0});
    game.App("low_memory");
    const json log = game.Ok({{"cmd", "log"}, {"since", since}});
    int lines = 0;
    for (const json& line : log["lines"]) {
        if (line.get<std::string>().find("low memory") == std::string::npos) continue;
        ++lines;
        EXPECT_THAT(line.get<std::string>(), HasSubstr("pooled objects"));
        EXPECT_THAT(line.get<std::string>(), HasSubstr("unused resources"));
    }
    EXPECT_EQ(lines, 1) << log.dump();

    const json state = game.State();
    EXPECT_EQ(state.value("gameState", ""), "Play");
    EXPECT_EQ(state.value("appPaused", true), false);
    EXPECT_GT(game.Step(1.0), state.value("gameTime", 0.0));
    EXPECT_TRUE(game.Ok({{"cmd", "player"}})["player"].is_object());
}

TEST_F(AppLifecycleRun, AnEventThePlatformHasNoneForIsRefused) {
    Session game(dataDir, false);
    for (const json& command : {json{{"cmd", "app"}, {"event", "sleep"}}, json{{"cmd", "app"}, {"event", ""}},
                                json{{"cmd", "app"}, {"event", 1}}, json{{"cmd", "app"}}}) {
        const json answer = game.Ask(command);
        EXPECT_EQ(answer.value("ok", true), false) << command.dump();
    }
    EXPECT_EQ(game.State().value("appPaused", true), false);
}

}  // namespace
}  // namespace eng::test
