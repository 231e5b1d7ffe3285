// The advertising service of the real binary: --ads picks it (the simulated one unless told
// otherwise), and the automation port reports it with "ad".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

TEST(AdServiceRun, TheAdsOptionPicksTheServiceTheGameTalksTo) {
    const struct {
        std::vector<std::string> args;
        const char* mode;
    } cases[] = {{{}, "sim"}, {{"--ads", "sim"}, "sim"}, {{"--ads", "instant"}, "instant"}, {{"--ads", "off"}, "off"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        AutomationClient game(c.args);
        const json answer = game.Ask({{"cmd", "ad"}});
        EXPECT_EQ(answer["ok"], true) << answer.dump();
        EXPECT_EQ(answer["mode"], c.mode);
        EXPECT_EQ(answer["showing"], false);
        EXPECT_EQ(answer["kind"], "none");
        EXPECT_EQ(game.Ask({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.process().Wait(), 0);
    }
}

// The settings screen, opened from the HUD by a tap, asks for an interstitial as it comes up.
// The advert waits for the screen to be left alone and never comes in the first three minutes.
TEST(AdServiceRun, AnInterstitialNeverComesEarlyNorUnderTheFingerThatOpenedAScreen) {
    AutomationClient game({"--assets", FixtureAssets("hud").string(), "--scene", "HudScene", "--ads", "sim"});
    const auto ad = [&] { return game.Ok({{"cmd", "ad"}}); };
    const auto openSettings = [&] {
        game.Ok({{"cmd", "tap"}, {"name", "setBtn"}});
        game.Step(0.3);
        ASSERT_EQ(ad()["showing"], false) << "not as the screen comes up under the finger";
    };
    const auto closeSettings = [&] {
        game.Ok({{"cmd", "tap"}, {"name", "closeBtn"}});
        game.Step(0.5);
    };
    game.Ok({{"cmd", "show"}, {"view", "GameView"}});
    game.Step(0.2);

    // Early in the run: the request is not even kept.
    openSettings();
    EXPECT_EQ(ad()["interstitialWaiting"], false);
    game.Step(3.0);
    EXPECT_EQ(ad()["showing"], false);
    closeSettings();

    // Later: a tap while the advert waits drops it ...
    game.Step(181.0);
    openSettings();
    EXPECT_EQ(ad()["interstitialWaiting"], true);
    game.Step(1.0);   // the opening's shake
    closeSettings();
    game.Step(3.0);
    EXPECT_EQ(ad()["showing"], false) << "dropped by the tap that closed the screen";

    // ... and hands kept off bring it up over the screen.
    openSettings();
    game.Step(1.8);
    EXPECT_EQ(ad()["kind"], "interstitial");
    EXPECT_EQ(game.Ask({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.process().Wait(), 0);
}

}  // namespace
}  // namespace eng::test
