// The real map's food props and pick-ups lie still, so their triggers are static (they skip the
// terrain and rocks beneath them); the creature walking onto one must still meet it: a pick-up
// is taken at once, a ripe food prop is offered to the devour button.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

class StaticTriggerRunTest : public ::testing::Test {
protected:
    StaticTriggerRunTest() : game({"--ads", "instant"}) {
        game.Ok({{"cmd", "scene"}, {"name", "GameScene"}});
        game.Step(0.5);
        game.Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
        game.Step(0.2);
    }

    json Find(const std::string& name) { return game.Ok({{"cmd", "find"}, {"name", name}}); }
    void StandOn(const json& found) {
        game.Ok({{"cmd", "teleport"}, {"x", found["position"][0]}, {"z", found["position"][2]}});
        game.Step(0.2);
    }

    AutomationClient game;
};

TEST_F(StaticTriggerRunTest, APickUpIsTakenWhenTheCreatureStepsOnIt) {
    const json pickUp = Find("AtkProp_1");
    ASSERT_TRUE(pickUp["active"].get<bool>());
    const int atkBefore = game.Ok({{"cmd", "player"}})["player"]["atkValue"].get<int>();
    StandOn(pickUp);
    EXPECT_FALSE(Find("AtkProp_1")["active"].get<bool>()) << "taken";
    EXPECT_GT(game.Ok({{"cmd", "player"}})["player"]["atkValue"].get<int>(), atkBefore);
}

TEST_F(StaticTriggerRunTest, ARipeFoodPropIsOfferedWhenTheCreatureReachesIt) {
    ASSERT_FALSE(Find("eatBtn")["active"].get<bool>());
    const json bush = Find("D_Berry_Tree");
    ASSERT_TRUE(bush["exists"].get<bool>());
    StandOn(bush);
    EXPECT_TRUE(Find("eatBtn")["active"].get<bool>()) << "offered to the devour button";
}

}  // namespace
}  // namespace eng::test
