// The real binary on the real content, headless: it opens in the loading scene, switches to the
// game scene, and a game started there fills the map with monsters of the kinds around the
// creature's own, moves the creature with the joystick over the real terrain, and pays and
// shows genes for a watched video.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

class RealContentTest : public ::testing::Test {
protected:
    RealContentTest() : game({"--ads", "instant"}) {}

    json Ok(const json& command) { return game.Ok(command); }
    void Step(double seconds) { game.Step(seconds); }

    AutomationClient game;
};

TEST_F(RealContentTest, AGameOnTheRealMap) {
    EXPECT_TRUE(Ok({{"cmd", "find"}, {"name", "HitImg"}})["exists"].get<bool>()) << "the loading scene's canvas";
    // The loading screen has made the canvas survive the switch, as in the game.
    Ok({{"cmd", "scene"}, {"name", "GameScene"}});
    Step(0.5);
    ASSERT_TRUE(Ok({{"cmd", "find"}, {"name", "BigScene"}})["exists"].get<bool>());

    Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
    Step(16.0);
    const json enemies = Ok({{"cmd", "enemies"}})["enemies"];
    std::set<std::string> kinds;
    int spawned = 0;
    for (const json& e : enemies) {
        if (!e.value("alive", false)) continue;
        ++spawned;
        kinds.insert(e.value("kind", ""));
    }
    EXPECT_GE(spawned, 30) << "the loop's 30, and the areas' when awake";
    for (const std::string& kind : kinds) {
        EXPECT_TRUE(kind == "Fuzhu" || kind == "DaXie" || kind == "PingFeng" || kind == "DiMianEr" ||
                    kind == "PaoXiao" || kind.rfind("NPC", 0) == 0)
            << kind << " is outside a newborn's window";
    }

    const json before = Ok({{"cmd", "player"}})["player"]["position"];
    Ok({{"cmd", "joystick"}, {"x", 0}, {"y", 1}});
    Step(1.0);
    Ok({{"cmd", "joystick"}, {"x", 0}, {"y", 0}});
    const json after = Ok({{"cmd", "player"}})["player"]["position"];
    EXPECT_GT(std::hypot(after[0].get<double>() - before[0].get<double>(), after[2].get<double>() - before[2].get<double>()),
              1.0)
        << "the creature walks on the terrain";

    const int coins = Ok({{"cmd", "save"}})["save"].value("coins", -1);
    Ok({{"cmd", "tap"}, {"name", "addBtn"}});
    Step(1.5);
    EXPECT_EQ(Ok({{"cmd", "save"}})["save"].value("coins", -1), coins + 300);
    Ok({{"cmd", "quit"}});
}

}  // namespace
}  // namespace eng::test
