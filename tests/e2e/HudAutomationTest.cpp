// The HUD in the real game binary, headless, over a small world with the scene's joystick:
// opened through the QA port, its minimap opening the full map that pauses the world until it
// is closed, and the video button paying genes into the saved game and onto the counter.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

class HudAutomationTest : public ::testing::Test {
protected:
    HudAutomationTest() : game({"--assets", FixtureAssets("hud").string(), "--scene", "HudScene", "--ads", "instant"}) {}

    json Ok(const json& command) { return game.Ok(command); }
    void Step(double seconds) { game.Step(seconds); }
    bool IsOpen(const std::string& view) {
        const json views = Ok({{"cmd", "views"}})["views"];
        return views.is_array() && std::find(views.begin(), views.end(), view) != views.end();
    }
    std::string Text(const std::string& name) { return Ok({{"cmd", "text"}, {"name", name}}).value("text", ""); }

    AutomationClient game;
};

TEST_F(HudAutomationTest, TheMinimapPausesTheWorldUntilTheMapIsClosed) {
    Ok({{"cmd", "show"}, {"view", "GameView"}});
    Step(0.2);
    ASSERT_TRUE(IsOpen("GameView"));
    EXPECT_EQ(Ok({{"cmd", "find"}, {"name", "Joystick"}})["active"], true) << "the scene's joystick stays";

    Ok({{"cmd", "tap"}, {"name", "Map"}});
    Step(0.2);
    ASSERT_TRUE(IsOpen("MapView"));
    json state = Ok({{"cmd", "state"}});
    EXPECT_EQ(state["gameState"], "Stop");
    EXPECT_EQ(state["preState"], "Play");
    EXPECT_EQ(state["timeScale"], 0.0);
    EXPECT_EQ(Text("closeBtn"), "关闭");

    Step(1.1);  // the opening shake blocks touches for a second
    Ok({{"cmd", "tap"}, {"name", "closeBtn"}});
    state = Ok({{"cmd", "state"}});
    EXPECT_EQ(state["gameState"], "Play");
    EXPECT_EQ(state["timeScale"], 1.0);
    Step(0.4);
    EXPECT_FALSE(IsOpen("MapView"));
    EXPECT_EQ(Ok({{"cmd", "find"}, {"name", "MapView"}})["exists"], false);
    EXPECT_TRUE(IsOpen("GameView")) << "the HUD stays up";
}

TEST_F(HudAutomationTest, AWatchedVideoPaysGenesOnceTheIconsHaveFlown) {
    Ok({{"cmd", "show"}, {"view", "GameView"}});
    Step(1.2);  // open, and the boot's coin announcement is over
    ASSERT_TRUE(IsOpen("GameView"));
    EXPECT_EQ(Text("coinText"), "0");

    Ok({{"cmd", "tap"}, {"name", "addBtn"}});
    Step(1.0);
    EXPECT_EQ(Text("coinText"), "0") << "the genes are paid when the icons arrive";
    Step(0.3);
    EXPECT_EQ(Text("coinText"), "300") << "a first-level creature gets 300";
    EXPECT_EQ(Ok({{"cmd", "save"}})["save"]["coins"], 300);

    Ok({{"cmd", "tap"}, {"name", "addBtn"}});
    Step(1.3);
    EXPECT_EQ(Text("coinText"), "600");
    EXPECT_EQ(Ok({{"cmd", "save"}})["save"]["coins"], 600);
}

}  // namespace
}  // namespace eng::test
