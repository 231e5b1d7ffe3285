// The captions' language through the real binary and its QA port: a first start follows the
// system locale, the choice is saved and wins over the locale afterwards, the loading screen
// already speaks it, and "lang" switches the open screens.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/AutomationClient.h"
#include "tests/fixtures/game/EnvGuard.h"

namespace {

using eng::test::AutomationClient;
using eng::test::MakeTempDir;
using nlohmann::json;
using tarsuvo_test::EnvGuard;

// A system in British English, and nothing pinning the run.
EnvGuard EnglishSystem() {
    return EnvGuard({{"TARSUVO_LANG", nullptr}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", "en_GB.UTF-8"},
                     {"LANGUAGE", nullptr}});
}

// Polls before each step, up to 40 times 0.1 s apart, so about four game seconds in all. An answer
// without a views list yields null, which the inner loop runs over zero times, so it counts as not
// open yet. Running out only returns false; the caller has to assert on it.
bool WaitForStartScreen(AutomationClient& game) {
    for (int i = 0; i < 40; ++i) {
        const json views = game.Ask({{"cmd", "views"}})["views"];
        for (const json& name : views) {
            if (name == "StartView") return true;
        }
        game.Step(0.1);
    }
    return false;
}

// A missing text member reads as an empty string, so the comparison fails with a readable mismatch
// instead of throwing.
std::string Caption(AutomationClient& game, const char* object) {
    return game.Ok({{"cmd", "text"}, {"name", object}}).value("text", "");
}

TEST(LanguageRun, AFirstStartFollowsTheLocaleAndTheSavedChoiceWinsAfterwards) {
    const EnvGuard env = EnglishSystem();
    const std::filesystem::path dataDir = MakeTempDir();
    {
        AutomationClient game(dataDir, {});
        // One short step only: the hint has to be read while the loading screen is still up.
        game.Step(0.05);
        EXPECT_EQ(Caption(game, "hint"), "Loading...") << "the loading screen before the saved game is read";
        ASSERT_TRUE(WaitForStartScreen(game));
        EXPECT_EQ(Caption(game, "newGameBtn"), "New Game");
        // Without a value, "lang" only reports the current language; with one, as below, it
        // switches.
        EXPECT_EQ(game.Ok({{"cmd", "lang"}}).value("language", ""), "en");
        EXPECT_EQ(game.Ok({{"cmd", "save"}})["save"].value("language", ""), "en");

        EXPECT_EQ(game.Ok({{"cmd", "lang"}, {"value", "zh"}}).value("language", ""), "zh");
        EXPECT_EQ(Caption(game, "newGameBtn"), "新游戏") << "the open screen switches at once";
        EXPECT_EQ(game.Ok({{"cmd", "save"}})["save"].value("language", ""), "zh");
        // Ask, because a refusal is expected here. The default of true makes an answer without
        // "ok" fail the check too.
        EXPECT_FALSE(game.Ask({{"cmd", "lang"}, {"value", "fr"}}).value("ok", true));
        EXPECT_FALSE(game.Ask({{"cmd", "lang"}, {"value", 1}}).value("ok", true));
        game.Ok({{"cmd", "quit"}});
    }
    // The English environment is still in force, so Chinese captions here can only come from the
    // saved choice.
    AutomationClient again(dataDir, {});
    again.Step(0.05);
    EXPECT_EQ(Caption(again, "hint"), "正在加载...") << "the saved choice, not the locale";
    ASSERT_TRUE(WaitForStartScreen(again));
    EXPECT_EQ(Caption(again, "newGameBtn"), "新游戏");
    again.Ok({{"cmd", "quit"}});
}

TEST(LanguageRun, APinnedRunSpeaksItsLanguageAndLeavesTheSavedChoice) {
    const std::filesystem::path dataDir = MakeTempDir();
    {
        // Scoped to the first run, which stores "en" from the locale, and gone before the pinned
        // environment is set up.
        const EnvGuard env = EnglishSystem();
        AutomationClient game(dataDir, {});
        ASSERT_TRUE(WaitForStartScreen(game));
        game.Ok({{"cmd", "quit"}});
    }
    // The pin disagrees with both the locale and the saved "en", so a Chinese caption proves it
    // wins over both.
    const EnvGuard pinned({{"TARSUVO_LANG", "zh"}, {"LANG", "en_GB.UTF-8"}});
    AutomationClient game(dataDir, {});
    ASSERT_TRUE(WaitForStartScreen(game));
    EXPECT_EQ(Caption(game, "newGameBtn"), "新游戏");
    EXPECT_EQ(game.Ok({{"cmd", "save"}})["save"].value("language", ""), "en");
    game.Ok({{"cmd", "quit"}});
}

}  // namespace
