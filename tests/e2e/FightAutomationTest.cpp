// A fight in the real game binary, headless, on a small fixture map: the creature walks up to a
// monster with the joystick, attacks until it dies, is paid its genes as the icons land,
// devours the body for experience, and is then hurt by a second monster until it dies.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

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

}  // namespace
}  // namespace eng::test
