// A whole game in the real binary, headless, on a fixture map with a spawn area and a walled
// boss arena: the loop fills the map with 30 monsters around the creature while the areas sleep,
// a killed monster is replaced 60 s later, moisture and hunger drain, and the boss is beaten
// with the attack button after a teleport into its arena, whose doors shut behind the creature.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

class WorldAutomationTest : public ::testing::Test {
protected:
    WorldAutomationTest()
        : game({"--assets", FixtureAssets("fight").string(), "--scene", "WorldScene", "--ads", "instant"}) {}

    json Ok(const json& command) { return game.Ok(command); }
    // Steps and returns the game time reached.
    double Step(double seconds) { return game.Step(seconds); }
    json Player() { return Ok({{"cmd", "player"}})["player"]; }
    json Enemies() { return Ok({{"cmd", "enemies"}})["enemies"]; }
    json Save() { return Ok({{"cmd", "save"}})["save"]; }
    json Area(const std::string& name) {
        const json answer = Ok({{"cmd", "areas"}});
        for (const json& area : answer["areas"]) {
            if (area["name"] == name) return area;
        }
        ADD_FAILURE() << "no area " << name << ": " << answer.dump();
        return json::object();
    }
    // The living monsters of the spawn loop: those of the game manager's list that no spawn
    // area holds. Sent to a victim near an area, the creature wakes it, and its monsters are
    // the area's, not the loop's (where the wandering monsters stand after a few seconds
    // depends on the last bits of the physics and navigation arithmetic, which differ between
    // processors).
    int AliveCount() {
        int n = 0;
        for (const json& e : Enemies()) n += e["alive"].get<bool>();
        const json areas = Ok({{"cmd", "areas"}})["areas"];
        for (const json& area : areas) {
            for (const json& e : area["enemies"]) n -= e["state"] != "Die";
        }
        return n;
    }
    void Teleport(double x, double z) { Ok({{"cmd", "teleport"}, {"x", x}, {"z", z}}); }
    // Stands next to `position` and attacks until `isDead` holds (at most ten blows).
    template <typename F>
    bool StrikeUntil(const json& position, F isDead) {
        Teleport(position[0].get<double>() + 1.0, position[2].get<double>());
        for (int i = 0; i < 10; ++i) {
            Ok({{"cmd", "tap"}, {"name", "atkBtn"}});
            Step(0.6);
            if (isDead()) return true;
        }
        return false;
    }

    AutomationClient game;
};

TEST_F(WorldAutomationTest, SpawnReplaceDrainAndBeatTheBoss) {
    Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
    const double startTime = Step(0.2);
    const json start = Save()["playerData"];
    ASSERT_TRUE(Ok({{"cmd", "find"}, {"name", "atkBtn"}})["active"].get<bool>()) << "the game opened its HUD";

    // A monster every half second up to 30; the areas are far away and sleep.
    Step(7.5);
    const int halfway = AliveCount();
    EXPECT_GE(halfway, 14);
    EXPECT_LE(halfway, 16);
    Step(9.0);
    ASSERT_EQ(AliveCount(), 30);
    Step(2.0);
    EXPECT_EQ(AliveCount(), 30) << "the loop stops at 30";
    EXPECT_FALSE(Area("BornArea")["isVisible"].get<bool>());
    EXPECT_FALSE(Area("BossArea")["isVisible"].get<bool>());
    ASSERT_NE(Player()["state"], "Die");

    // Kill a Fuzhu (it dies at one blow) that stands clear of the kinds that hunt: one of them
    // would take up the chase and follow the creature anywhere.
    const json here = Player()["position"];
    const json crowd = Enemies();
    json victim;
    double nearest = std::numeric_limits<double>::infinity();
    for (const json& e : crowd) {
        if (e["kind"] != "Fuzhu" || !e["alive"].get<bool>()) continue;
        bool isClear = true;
        for (const json& other : crowd) {
            const bool hunts = other["kind"] == "DaXie" || other["kind"] == "PaoXiao";
            isClear = isClear && !(hunts && FlatDistance(other["position"], e["position"]) < 16.0);
        }
        if (isClear && FlatDistance(e["position"], here) < nearest) {
            nearest = FlatDistance(e["position"], here);
            victim = e;
        }
    }
    ASSERT_FALSE(victim.is_null()) << "no Fuzhu clear of the hunters among the 30";
    const auto deadCount = [this] {
        int n = 0;
        for (const json& e : Enemies()) n += e["state"] == "Die";
        return n;
    };
    ASSERT_TRUE(StrikeUntil(victim["position"], [&] { return deadCount() == 1; })) << "the Fuzhu never died";
    EXPECT_EQ(AliveCount(), 29);

    // Wait far from the crowd; sixty seconds after its death the body goes and a successor comes.
    Teleport(-115, -115);
    Step(55.0);
    EXPECT_EQ(deadCount(), 1) << "the body stays a minute";
    EXPECT_EQ(AliveCount(), 29);
    const double drainTime = Step(6.0);
    EXPECT_EQ(deadCount(), 0) << "the body is gone";
    EXPECT_EQ(AliveCount(), 30) << "and replaced";

    // Moisture drops every 2 s and hunger every 3 s of game time (the map sets the periods).
    const json drained = Save()["playerData"];
    const int played = static_cast<int>(drainTime - startTime);
    ASSERT_GT(played, 75);
    const int moistrueDrops = start.value("moistrue", 0) - drained.value("moistrue", 0);
    const int hungryDrops = start.value("hungry", 0) - drained.value("hungry", 0);
    EXPECT_GE(moistrueDrops, played / 2 - 1);
    EXPECT_LE(moistrueDrops, played / 2 + 1);
    EXPECT_GE(hungryDrops, played / 3 - 1);
    EXPECT_LE(hungryDrops, played / 3 + 1);
    EXPECT_GT(drained.value("moistrue", 0), 9) << "the reserves are not yet low enough to cost health";
    ASSERT_NE(Player()["state"], "Die") << "the creature did not survive the wait";

    // Into the arena: the doors shut behind the creature and the boss appears.
    json boss = Area("BossArea");
    ASSERT_FALSE(boss["isVisible"].get<bool>());
    for (const json& height : boss["doors"]["panels"]) EXPECT_EQ(height, 0.0) << "lowered before";
    const json centre = boss["position"];
    Teleport(centre[0].get<double>(), centre[2].get<double>() - 5.0);
    Step(0.5);
    boss = Area("BossArea");
    EXPECT_TRUE(boss["isVisible"].get<bool>());
    EXPECT_TRUE(boss["doors"]["isShutIn"].get<bool>());
    for (const json& height : boss["doors"]["panels"]) EXPECT_EQ(height, 3.75) << "raised once inside";
    ASSERT_EQ(boss["enemies"].size(), 1u) << boss.dump();
    const int bossCountBefore = Save().value("bossCount", -1);

    // Beat it with the attack button.
    const bool isBeaten =
        StrikeUntil(boss["enemies"][0]["position"], [this] { return !Area("BossArea")["active"].get<bool>(); });
    ASSERT_TRUE(isBeaten) << Area("BossArea").dump();
    EXPECT_EQ(Save().value("bossCount", -1), bossCountBefore + 1);
    EXPECT_EQ(Ok({{"cmd", "text"}, {"name", "UI/Toast"}})["text"], "已击败区域BOSS");
    EXPECT_FALSE(Ok({{"cmd", "find"}, {"name", "boss_1"}})["active"].get<bool>()) << "the first boss marker is hidden";
    EXPECT_TRUE(Ok({{"cmd", "find"}, {"name", "boss_2"}})["active"].get<bool>());
    boss = Area("BossArea");
    EXPECT_FALSE(boss["doors"]["isShutIn"].get<bool>());
    for (const json& height : boss["doors"]["panels"]) EXPECT_EQ(height, 0.0) << "lowered at the defeat";

    // The announcement holds the world a moment; once the alarm sounds it goes on, and the
    // alarm ends a few seconds later.
    EXPECT_EQ(Ok({{"cmd", "state"}})["timeScale"], 0.0);
    Step(1.2);
    EXPECT_TRUE(Area("BossArea")["doors"]["isAlarmOn"].get<bool>()) << "the alarm sounds a second after the toast";
    EXPECT_EQ(Ok({{"cmd", "state"}})["timeScale"], 1.0);
    const double gameTime = Step(0.5);
    EXPECT_GT(Step(0.5), gameTime + 0.4) << "the world goes on";
    Step(3.0);
    EXPECT_FALSE(Area("BossArea")["doors"]["isAlarmOn"].get<bool>()) << "the alarm ends";
    Ok({{"cmd", "quit"}});
}

}  // namespace
}  // namespace eng::test
