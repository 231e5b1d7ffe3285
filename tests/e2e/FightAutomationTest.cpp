// A fight in the real game binary, headless, on a small fixture map: the creature walks up to a
// monster with the joystick, attacks until it dies, is paid its genes as the icons land,
// devours the body for experience, and is then hurt by a second monster until it dies.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

class FightAutomationTest : public ::testing::Test {
protected:
    FightAutomationTest()
        : game({"--assets", FixtureAssets("fight").string(), "--scene", "FightScene", "--ads", "instant"}) {}

    json Ok(const json& command) { return game.Ok(command); }
    void Step(double seconds) { game.Step(seconds); }
    json Player() { return Ok({{"cmd", "player"}})["player"]; }
    json Enemy(std::size_t index) {
        const json list = Ok({{"cmd", "enemies"}})["enemies"];
        return list.is_array() && index < list.size() ? list[index] : json();
    }
    json Saved() { return Ok({{"cmd", "save"}})["save"]["playerData"]; }
    int Coins() { return Ok({{"cmd", "save"}})["save"].value("coins", -1); }
    bool IsOpen(const std::string& view) {
        const json views = Ok({{"cmd", "views"}})["views"];
        return views.is_array() && std::find(views.begin(), views.end(), view) != views.end();
    }

    AutomationClient game;
};

TEST_F(FightAutomationTest, WalkKillGetPaidDevourAndDie) {
    Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
    Step(0.2);
    const json start = Saved();
    ASSERT_EQ(start.value("exValue", -1), 100) << "a fresh Fuzhu starts at its kind's first step";
    Ok({{"cmd", "spawn"}, {"kind", "DaXie"}, {"x", 0}, {"z", 8}});

    // Walk up the map towards it until it is within the creature's reach (2 m for Fuzhu).
    Ok({{"cmd", "joystick"}, {"x", 0}, {"y", 1}});
    double distance = 100;
    for (int i = 0; i < 60 && distance >= 1.8; ++i) {
        Step(0.1);
        distance = FlatDistance(Player()["position"], Enemy(0)["position"]);
        if (i == 2) {
            EXPECT_EQ(Player()["state"], "Walk");
        }
    }
    Ok({{"cmd", "joystick"}, {"x", 0}, {"y", 0}});
    ASSERT_LT(distance, 1.8) << "the creature never reached the monster";

    // Attack until it dies: its genes (kind 1 pays 2) arrive with the icons 1.2 s later.
    const int coinsBefore = Coins();
    for (int i = 0; i < 10 && Enemy(0)["state"] != "Die"; ++i) {
        Ok({{"cmd", "tap"}, {"name", "atkBtn"}});
        Step(0.6);
    }
    const json body = Enemy(0);
    ASSERT_EQ(body["state"], "Die");
    EXPECT_EQ(body["hp"], 0);
    EXPECT_FALSE(body["alive"].get<bool>()) << "a dead monster leaves the game manager's list";
    Step(0.3);
    EXPECT_EQ(Coins(), coinsBefore) << "not before the icons land";
    Step(1.0);
    EXPECT_EQ(Coins(), coinsBefore + 2);

    // The body is offered to the devour button; three seconds of eating pay one level step.
    const json eat = Ok({{"cmd", "find"}, {"name", "eatBtn"}});
    ASSERT_TRUE(eat["active"].get<bool>()) << "the body in reach brings up the devour button";
    Ok({{"cmd", "tap"}, {"name", "eatBtn"}});
    Step(1.0);
    EXPECT_EQ(Player()["state"], "Eat");
    Step(2.5);
    const json fed = Saved();
    EXPECT_EQ(fed.value("exValue", -1), 200) << "one gain adds at most one step (100)";
    EXPECT_EQ(fed.value("Level", -1), 2);
    EXPECT_FALSE(Ok({{"cmd", "find"}, {"name", "eatBtn"}})["active"].get<bool>());

    // The level-up ends on the buff cards and the summary, which pause the game until closed.
    Step(1.2);
    ASSERT_TRUE(IsOpen("BuffView"));
    Step(1.2);   // the cards turn over
    Ok({{"cmd", "tap"}, {"name", "card_1"}});
    Step(1.2);
    ASSERT_TRUE(IsOpen("UpgradeView"));
    Ok({{"cmd", "tap"}, {"name", "closeBtn"}});
    Step(0.5);
    ASSERT_FALSE(IsOpen("UpgradeView"));

    // A second monster comes for the creature and bites until its health is gone.
    const int maxHP = Saved().value("maxHP", 0);
    Ok({{"cmd", "spawn"}, {"kind", "DaXie"}, {"x", 0}, {"z", 9}});
    bool wasHurt = false;
    for (int i = 0; i < 80 && Player()["state"] != "Die"; ++i) {
        Step(0.25);
        wasHurt = wasHurt || Saved().value("HP", 0) < maxHP;
    }
    EXPECT_TRUE(wasHurt);
    EXPECT_EQ(Player()["state"], "Die");
    EXPECT_EQ(Saved().value("HP", -1), 0);
    Ok({{"cmd", "quit"}});
}

// Every game command refuses what it cannot do, with the reason, and the game is as it was.
TEST_F(FightAutomationTest, RefusedCommandsSayWhyAndChangeNothing) {
    Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
    Step(0.2);
    Ok({{"cmd", "spawn"}, {"kind", "DaXie"}, {"x", 0}, {"z", 8}});
    const json player = Player();
    const json enemies = Ok({{"cmd", "enemies"}})["enemies"];
    const json views = Ok({{"cmd", "views"}})["views"];
    const json saved = Saved();
    ASSERT_TRUE(player.is_object());
    ASSERT_EQ(enemies.size(), 1u);

    struct Case {
        std::string line;
        std::string error;  // a part of the refusal
    };
    const std::vector<Case> cases = {
        {"", "blank line"},
        {R"({"cmd":"begin","kind":4294967296})", "begin: \"kind\" must be a whole number in [0, "},
        {R"({"cmd":"begin","kind":-1})", "\"kind\" must be a whole number in [0, "},
        {R"({"cmd":"begin","kind":1.5})", "\"kind\" must be a whole number"},
        {R"({"cmd":"begin","kind":"Nessie"})", "\"kind\" must be one of \""},
        {R"({"cmd":"begin","kind":true})", "\"kind\" must be a whole number"},
        {R"({"cmd":"begin"})", "begin: needs \"kind\""},
        {R"({"cmd":"spawn","kind":4294967296,"x":0,"z":8})", "spawn: \"kind\" must be a whole number in [0, "},
        {R"({"cmd":"spawn","kind":"DaXie","x":1e300,"z":8})", "spawn: \"x\" must be a finite number in [-100000, 100000] (got 1e+300)"},
        {R"({"cmd":"spawn","kind":"DaXie","x":5000,"z":0})", "spawn: (5000, 0) is off the map"},
        {R"({"cmd":"spawn","kind":"DaXie","x":0,"y":1,"z":8})", "spawn: unknown member \"y\""},
        {R"({"cmd":"teleport","x":1e300,"z":0})", "teleport: \"x\" must be a finite number in [-100000, 100000]"},
        {R"({"cmd":"teleport","x":0,"z":-1e6})", "teleport: \"z\" must be a finite number"},
        {R"({"cmd":"teleport","x":5000,"z":0})", "teleport: (5000, 0) is off the map"},
        {R"({"cmd":"teleport","x":"1","z":0})", "teleport: \"x\" must be a finite number"},
        {R"({"cmd":"hurt","amount":1e30})", "hurt: \"amount\" must be a whole number in [1, 1000000000] (got 1e+30)"},
        {R"({"cmd":"hurt","amount":0})", "\"amount\" must be a whole number in [1, 1000000000]"},
        {R"({"cmd":"hurt","amount":2.5})", "\"amount\" must be a whole number"},
        {R"({"cmd":"show","view":"NoSuchView"})", "show: \"view\" names no view"},
        {R"({"cmd":"show","view":"LoadView"})", "\"LoadView\" belongs to the loading scene"},
        {R"({"cmd":"show","view":"../GameView"})", "show: \"view\" must be a name such as"},
        {R"({"cmd":"show","view":"MapView","win":true})", "show: \"win\" is taken by ResultView only"},
        {R"({"cmd":"show","view":"ResultView","win":"yes"})", "show: \"win\" must be true or false"},
        {R"({"cmd":"hide","view":3})", "hide: \"view\" must be a string"},
        {R"({"cmd":"scene","name":"NoSuchScene"})", "scene: \"name\" names no scene"},
        {R"({"cmd":"scene","name":""})", "scene: \"name\" must be a name such as"},
        {R"({"cmd":"player","all":true})", "player: takes no members"},
        {R"({"cmd":"enemies","kind":"DaXie"})", "enemies: takes no members"},
        {R"({"cmd":"areas","name":"a"})", "areas: takes no members"},
        {R"({"cmd":"grab","at":1})", "grab: takes no members"},
        {R"({"cmd":"views","open":true})", "views: takes no members"},
        {R"({"cmd":"save","key":"x"})", "save: takes no members"},
    };
    for (const Case& c : cases) {
        const json answer = game.AskLine(c.line);
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_THAT(answer.value("error", ""), HasSubstr(c.error)) << c.line;
    }

    // No frame ran in between: everything is exactly as it was.
    EXPECT_EQ(Player(), player) << "neither moved, changed kind nor hurt";
    EXPECT_EQ(Ok({{"cmd", "enemies"}})["enemies"], enemies) << "no monster came";
    EXPECT_EQ(Ok({{"cmd", "views"}})["views"], views) << "no view opened";
    EXPECT_EQ(Saved(), saved);
    // A scene switch would come after the next frame and take the fight map with it.
    Step(0.1);
    EXPECT_EQ(Ok({{"cmd", "enemies"}})["enemies"].size(), 1u);
    EXPECT_TRUE(Ok({{"cmd", "find"}, {"name", "Player"}})["exists"].get<bool>());
    const json moved = Player()["position"];
    EXPECT_LT(FlatDistance(moved, player["position"]), 0.5) << "the creature is where it stood";
    Ok({{"cmd", "quit"}});
}

}  // namespace
}  // namespace eng::test
