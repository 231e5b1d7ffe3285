// The UI commands against the real game binary, headless, on a small scene with a HUD: a
// button, a locked button, a toggle, a caption, a scroll view and the virtual joystick.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Googletest builds a new fixture for each test, so each one talks to the game through a client of
// its own and starts from the scene as loaded.
class UiAutomationTest : public ::testing::Test {
protected:
    UiAutomationTest() : game({"--assets", FixtureAssets("ui").string(), "--scene", "UiScene"}) {}
    json Ok(const json& command) { return game.Ok(command); }
    AutomationClient game;
};

TEST_F(UiAutomationTest, ButtonsTogglesAndTextsAnswerAsAPlayerWouldSeeThem) {
    Ok({{"cmd", "tap"}, {"name", "atkBtn"}});
    // Ask hands back the answer as it is, so the refusal and its reason can be checked.
    json refused = game.Ask({{"cmd", "tap"}, {"name", "lockedBtn"}});
    EXPECT_EQ(refused["ok"], false);
    EXPECT_THAT(refused.value("error", ""), HasSubstr("not interactable"));

    // The toggle starts switched off, so setting it to true counts as a change.
    json toggled = Ok({{"cmd", "toggle"}, {"name", "soundToggle"}, {"value", true}});
    EXPECT_EQ(toggled["changed"], true);
    Ok({{"cmd", "tap"}, {"name", "soundToggle"}});   // a tap flips it back off
    // The tap has already put the toggle at false, so asking for false again reports no change.
    // This is what proves that the tap flipped it.
    toggled = Ok({{"cmd", "toggle"}, {"name", "soundToggle"}, {"value", false}});
    EXPECT_EQ(toggled["changed"], false);

    EXPECT_EQ(Ok({{"cmd", "text"}, {"name", "lvText"}})["text"], "等级 12");
    EXPECT_EQ(Ok({{"cmd", "text"}, {"name", "atkBtn"}})["text"], "攻击");

    // The command names no object; the answer tells which one took the drag.
    json dragged = Ok({{"cmd", "drag"}, {"dx", 0}, {"dy", 150}});
    EXPECT_EQ(dragged["target"], "ScrollView");
    EXPECT_EQ(dragged["isDragged"], true);
}

TEST_F(UiAutomationTest, TheJoystickAndTheArrowKeysWalkThePlayer) {
    json pushed = Ok({{"cmd", "joystick"}, {"x", 0}, {"y", 1}});
    EXPECT_NEAR(pushed["thumbDistance"].get<double>(), 1.0, 1e-4);
    Ok({{"cmd", "step"}, {"seconds", 1}});
    json player = Ok({{"cmd", "find"}, {"name", "Player"}});
    EXPECT_NEAR(player["position"][2].get<double>(), 5.0, 0.1) << "5 m/s straight ahead of the camera";
    EXPECT_NEAR(player["position"][0].get<double>(), 0.0, 1e-3);
    // The stick is centred again so that the sideways distance checked below comes from the key
    // alone.
    Ok({{"cmd", "joystick"}, {"x", 0}, {"y", 0}});

    Ok({{"cmd", "key"}, {"key", "RightArrow"}, {"action", "down"}});
    Ok({{"cmd", "step"}, {"seconds", 0.5}});
    Ok({{"cmd", "key"}, {"key", "RightArrow"}, {"action", "up"}});
    // The key was down for 0.5 s, which at 5 m/s is 2.5 m. This further half second runs with the
    // key up, and a player who kept walking would end near 5 m and fail the check.
    Ok({{"cmd", "step"}, {"seconds", 0.5}});
    player = Ok({{"cmd", "find"}, {"name", "Player"}});
    EXPECT_NEAR(player["position"][0].get<double>(), 2.5, 0.15) << "half a second to the right";
}

}  // namespace
}  // namespace eng::test
