// One whole game of the real binary on the real content, headless, played through the QA port
// the way a player taps: the loading screen, the start screen, a new game with a creature bought
// for genes and another unlocked by a video, a fight with a kill, its genes and its body eaten,
// a food prop, level-ups with their buff cards and summaries, the evolution, the map, the
// settings, two deaths (one revived by a video, one restarted for free), and a second start of
// the binary on the same saved game that continues where the first left off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

// A session of the binary with the helpers a player's hands need.
class Player {
public:
    explicit Player(const std::filesystem::path& dataDir) : game(dataDir, {"--ads", "instant"}) {}

    json Ok(const json& command) { return game.Ok(command); }
    void Step(double seconds) { game.Step(seconds); }
    json Save() { return Ok({{"cmd", "save"}})["save"]; }
    json Me() { return Ok({{"cmd", "player"}})["player"]; }
    std::string State() { return Ok({{"cmd", "state"}}).value("gameState", ""); }
    bool IsOpen(const std::string& view) {
        const json views = Ok({{"cmd", "views"}})["views"];
        return views.is_array() && std::find(views.begin(), views.end(), view) != views.end();
    }
    bool IsActive(const std::string& name) { return Ok({{"cmd", "find"}, {"name", name}}).value("active", false); }
    std::string Text(const std::string& name) { return Ok({{"cmd", "text"}, {"name", name}}).value("text", ""); }

    // Steps a tenth of a second at a time until `done` holds, for at most `seconds`.
    template <typename Done>
    bool StepUntil(Done done, double seconds) {
        for (double t = 0.0; t < seconds; t += 0.1) {
            if (done()) return true;
            Step(0.1);
        }
        return done();
    }
    bool WaitOpen(const std::string& view, double seconds = 3.0) {
        return StepUntil([&] { return IsOpen(view); }, seconds);
    }
    bool WaitClosed(const std::string& view, double seconds = 3.0) {
        return StepUntil([&] { return !IsOpen(view); }, seconds);
    }
    // A tap on a button that may still be coming up (a dialog blocks touches while it opens):
    // tries again for a few seconds before it counts as refused.
    void Tap(const std::string& name) {
        for (int i = 0; i < 40; ++i) {
            if (game.Ask({{"cmd", "tap"}, {"name", name}}).value("ok", false)) return;
            Step(0.1);
        }
        ADD_FAILURE() << "the button " << name << " never took a tap";
    }
    // Through the buff cards to the summary and back to the game.
    void TakeFirstCard() {
        ASSERT_TRUE(WaitOpen("BuffView"));
        EXPECT_EQ(State(), "Stop");
        Step(1.2);   // a card taps only once all three have turned over
        Tap("card_1");
        ASSERT_TRUE(WaitOpen("UpgradeView"));
        EXPECT_FALSE(IsOpen("BuffView"));
        Tap("closeBtn");
        ASSERT_TRUE(WaitClosed("UpgradeView"));
        EXPECT_EQ(State(), "Play");
    }

    AutomationClient game;
};

int Count(const json& list, bool value) {
    return static_cast<int>(std::count(list.begin(), list.end(), value));
}

TEST(PlaythroughTest, AWholeGameAndItsContinuation) {
    const std::filesystem::path dataDir = MakeTempDir();
    json kept;
    {
        Player p(dataDir);

        // ---- loading: the bar fills, the switch waits a second, then the start screen
        p.Step(0.05);
        EXPECT_TRUE(p.IsActive("LoadView"));
        p.Step(0.5);
        EXPECT_FALSE(p.IsOpen("StartView")) << "the loading screen shows for a whole second";
        ASSERT_TRUE(p.WaitOpen("StartView"));
        EXPECT_FALSE(p.IsActive("LoadView"));
        EXPECT_FALSE(p.IsActive("continueBtn")) << "nothing to continue on a first run";
        EXPECT_TRUE(p.IsActive("newGameBtn"));
        EXPECT_EQ(p.Ok({{"cmd", "state"}})["timeScale"], 0.0) << "the world waits behind the start screen";

        // ---- a new game: the selection, genes from a video, a purchase and a video unlock
        p.Tap("newGameBtn");
        ASSERT_TRUE(p.WaitOpen("ChoseView"));
        EXPECT_FALSE(p.IsOpen("StartView"));
        EXPECT_EQ(p.Save().value("coins", -1), 0) << "a new saved game has no genes";
        p.Tap("downBtn");
        p.Step(0.2);
        EXPECT_TRUE(p.IsActive("buyBtn")) << "the second kind is locked on a new saved game";
        EXPECT_EQ(p.Text("buyCount"), "100");
        // Too few genes: the purchase is refused, and a second later the coin offer comes.
        p.Tap("buyBtn");
        p.Step(0.5);
        EXPECT_FALSE(p.IsOpen("AddView"));
        ASSERT_TRUE(p.WaitOpen("AddView", 1.0));
        EXPECT_TRUE(p.IsOpen("ChoseView")) << "the selection stays under the offer";
        EXPECT_EQ(p.Text("countText"), "X300");
        p.Tap("getBtn");
        ASSERT_TRUE(p.WaitClosed("AddView"));
        const int coins1 = p.Save().value("coins", -1);
        EXPECT_EQ(coins1, 300);
        p.Tap("buyBtn");
        p.Step(0.2);
        json save = p.Save();
        EXPECT_EQ(save.value("coins", -1), coins1 - 100);
        EXPECT_TRUE(save["playerData"]["monsterUnclock"][1].get<bool>());
        EXPECT_TRUE(p.IsActive("startBtn"));

        p.Tap("downBtn");
        p.Step(0.2);
        p.Tap("videoBtn");
        p.Step(0.2);
        EXPECT_TRUE(p.Save()["playerData"]["monsterUnclock"][2].get<bool>()) << "unlocked by the video";
        p.Tap("upBtn");   // back to the bought kind
        p.Step(0.2);

        // ---- start on the bought kind
        p.Tap("startBtn");
        ASSERT_TRUE(p.WaitOpen("GameView"));
        EXPECT_TRUE(p.WaitClosed("ChoseView"));
        save = p.Save();
        EXPECT_EQ(save["playerData"]["modelType"], 1);
        EXPECT_EQ(p.Me()["monsterType"], "DaXie");
        EXPECT_EQ(p.State(), "Play");
        EXPECT_EQ(p.Ok({{"cmd", "state"}})["timeScale"], 1.0);
        const int level0 = save["playerData"]["Level"];

        // ---- a fight: a monster next to the creature, struck until it dies, its genes paid
        const json here = p.Me()["position"];
        p.Ok({{"cmd", "spawn"}, {"kind", "Fuzhu"}, {"x", here[0].get<double>() + 1.5}, {"z", here[2].get<double>()}});
        const int coinsBeforeKill = p.Save().value("coins", -1);
        bool isDead = false;
        for (int i = 0; i < 40 && !isDead; ++i) {
            p.game.Ask({{"cmd", "tap"}, {"name", "atkBtn"}});
            p.Step(0.5);
            const json enemies = p.Ok({{"cmd", "enemies"}})["enemies"];
            const json me = p.Me()["position"];
            for (const json& e : enemies) {
                if (e["state"] == "Die" && FlatDistance(e["position"], me) < 4.0) isDead = true;
            }
        }
        ASSERT_TRUE(isDead) << "the creature's blows kill the monster";
        ASSERT_TRUE(p.StepUntil([&] { return p.Save().value("coins", -1) > coinsBeforeKill; }, 3.0)) << "genes paid";
        EXPECT_FALSE(p.Save().value("isFirst", true)) << "a game has been started (stored with the payment)";

        // ---- the body eaten
        const int ex0 = p.Save()["playerData"]["exValue"];
        ASSERT_TRUE(p.StepUntil([&] { return p.IsActive("eatBtn"); }, 2.0)) << "the body lies within reach";
        p.Tap("eatBtn");
        ASSERT_TRUE(p.StepUntil([&] { return p.Save()["playerData"]["exValue"].get<int>() > ex0; }, 5.0));
        if (p.IsOpen("BuffView")) p.TakeFirstCard();   // the meal may have been worth a level

        // ---- a food prop: the creature walks up to a berry bush and eats from it
        const json bush = p.Ok({{"cmd", "find"}, {"name", "D_Berry_Tree"}})["position"];
        p.Ok({{"cmd", "teleport"}, {"x", bush[0].get<double>() + 0.8}, {"z", bush[2].get<double>()}});
        ASSERT_TRUE(p.StepUntil([&] { return p.IsActive("eatBtn"); }, 2.0)) << "the bush is within reach";
        p.Tap("eatBtn");
        ASSERT_TRUE(p.StepUntil([&] { return !p.IsActive("eatBtn"); }, 5.0)) << "the meal ends";
        if (p.IsOpen("BuffView")) p.TakeFirstCard();

        // ---- a level-up: the buff cards, a card taken, the summary
        const json before = p.Save()["playerData"];
        p.Tap("exBtn");
        ASSERT_TRUE(p.WaitOpen("BuffView"));
        p.Step(1.2);   // the cards turn over
        p.Tap("card_1");
        ASSERT_TRUE(p.WaitOpen("UpgradeView"));
        json after = p.Save()["playerData"];
        EXPECT_EQ(after["Level"].get<int>(), before["Level"].get<int>() + 1);
        EXPECT_EQ(after["extraDefense"].get<int>() >= before["extraDefense"].get<int>() + 1, true)
            << "the summary adds one defence a level";
        EXPECT_EQ(p.State(), "Stop");
        p.Tap("closeBtn");
        ASSERT_TRUE(p.WaitClosed("UpgradeView"));
        EXPECT_EQ(p.State(), "Play");

        // ---- every segment filled, and the evolution into the next kind
        for (int i = 0; i < 12 && !p.IsActive("upBtn"); ++i) {
            p.Tap("exBtn");
            p.TakeFirstCard();
        }
        ASSERT_TRUE(p.IsActive("upBtn")) << "all segments of the kind are full";
        p.Tap("upBtn");
        p.Step(8.0);
        EXPECT_EQ(p.Me()["monsterType"], "PingFeng");
        EXPECT_EQ(p.Save()["playerData"]["modelType"], 2);
        EXPECT_GT(p.Save()["playerData"]["Level"].get<int>(), level0);

        // ---- the map pauses the world until it is closed
        p.Tap("Map");
        ASSERT_TRUE(p.WaitOpen("MapView"));
        EXPECT_EQ(p.State(), "Stop");
        p.Tap("closeBtn");
        ASSERT_TRUE(p.WaitClosed("MapView"));
        EXPECT_EQ(p.State(), "Play");

        // ---- the settings: the sound switched off and stored
        p.Tap("setBtn");
        ASSERT_TRUE(p.WaitOpen("SetView"));
        EXPECT_EQ(p.State(), "Stop");
        p.Step(1.1);
        p.Ok({{"cmd", "toggle"}, {"name", "soundToggle"}, {"value", false}});
        EXPECT_FALSE(p.Save().value("isPlaySound", true));
        p.Tap("closeBtn");
        ASSERT_TRUE(p.WaitClosed("SetView"));
        EXPECT_EQ(p.State(), "Play");

        // ---- the shop: genes from its video, an attack level bought, a buff's card looked at
        p.Tap("shopBtn");
        ASSERT_TRUE(p.WaitOpen("ShopView"));
        EXPECT_EQ(p.State(), "Stop");
        const int price = p.Save()["playerData"]["extraAtkValue"].get<int>() * 100;
        EXPECT_EQ(p.Text("atkBuy"), std::to_string(price));
        for (int i = 0; i < 6 && p.Save().value("coins", -1) < price; ++i) {
            const int coinsShop = p.Save().value("coins", -1);
            p.Tap("addBtn");   // the shop's own, over the HUD's
            ASSERT_TRUE(p.StepUntil([&] { return p.Save().value("coins", -1) > coinsShop; }, 3.0));
        }
        const json beforeBuy = p.Save();
        ASSERT_GE(beforeBuy.value("coins", -1), price);
        p.Tap("atkBuy");
        p.Step(0.2);
        const json afterBuy = p.Save();
        EXPECT_EQ(afterBuy.value("coins", -1), beforeBuy.value("coins", -1) - price);
        EXPECT_EQ(afterBuy["playerData"]["extraAtkValue"].get<int>(), beforeBuy["playerData"]["extraAtkValue"].get<int>() + 5);
        p.Tap("iconBg");
        ASSERT_TRUE(p.WaitOpen("SingleBuffView"));
        EXPECT_EQ(p.State(), "Stop");
        p.Step(1.1);
        p.Tap("closeBtn");   // the card's, the first one up
        ASSERT_TRUE(p.WaitClosed("SingleBuffView"));
        EXPECT_TRUE(p.IsOpen("ShopView"));
        EXPECT_EQ(p.State(), "Stop") << "the shop still has the world paused";
        p.Tap("closeBtn");
        ASSERT_TRUE(p.WaitClosed("ShopView"));
        EXPECT_EQ(p.State(), "Play");

        // ---- a rampage for a video, counting down on the HUD
        p.Tap("rampageBtn");
        ASSERT_TRUE(p.WaitOpen("RampagefView"));
        p.Tap("getBtn");
        ASSERT_TRUE(p.WaitClosed("RampagefView"));
        EXPECT_EQ(p.State(), "Play");
        p.Step(0.1);
        const int rampage = std::atoi(p.Text("rampageTime").c_str());
        EXPECT_GE(rampage, 29);
        EXPECT_LE(rampage, 30);
        EXPECT_NE(p.Text("rampageTime").find("秒"), std::string::npos);
        p.Step(2.0);
        EXPECT_EQ(std::atoi(p.Text("rampageTime").c_str()), rampage - 2) << "the rampage counts down on the HUD";

        // ---- the hand of the third kind reaches for a monster within its range
        EXPECT_TRUE(p.IsActive("handBtn")) << "the evolved kind has the hand";
        const json me = p.Me()["position"];
        p.Ok({{"cmd", "spawn"}, {"kind", "DaXie"}, {"x", me[0].get<double>() + 6.0}, {"z", me[2].get<double>()}});
        p.Step(0.3);
        p.Tap("handBtn");
        p.Step(0.5);
        EXPECT_TRUE(p.IsActive("Prefabs/hand")) << "the hand is out";

        // ---- a death, revived by a video: full health, the level kept
        p.Ok({{"cmd", "hurt"}, {"amount", 100000}});
        EXPECT_EQ(p.Me()["state"], "Die");
        p.Step(0.5);
        EXPECT_FALSE(p.IsOpen("ResultView")) << "the result screen waits a second";
        ASSERT_TRUE(p.WaitOpen("ResultView"));
        EXPECT_EQ(p.State(), "Finsh");
        EXPECT_TRUE(p.IsActive("failView"));
        EXPECT_FALSE(p.IsActive("closeBtn")) << "no way to close the lost panel onto a dead creature";
        p.Tap("rebornBtn");
        ASSERT_TRUE(p.WaitClosed("ResultView"));
        json rec = p.Save()["playerData"];
        EXPECT_EQ(rec["HP"], rec["maxHP"]);
        EXPECT_EQ(rec["hungry"], 100);
        EXPECT_EQ(rec["moistrue"], 100);
        const int kindFirstLevel = rec["Level"];
        EXPECT_TRUE(p.Me()["isInvincible"].get<bool>());
        EXPECT_EQ(p.State(), "Play");
        EXPECT_NE(p.Me()["state"], "Die");

        // ---- a second death, restarted for free at the start point with half the health
        p.Step(3.5);   // the revival's protection runs out
        p.Ok({{"cmd", "hurt"}, {"amount", 100000}});
        ASSERT_TRUE(p.WaitOpen("ResultView"));
        p.Tap("restartBtn");
        ASSERT_TRUE(p.WaitClosed("ResultView"));
        rec = p.Save()["playerData"];
        EXPECT_EQ(rec["HP"].get<int>(), rec["maxHP"].get<int>() / 2);
        EXPECT_EQ(rec["hungry"], 20);
        EXPECT_EQ(rec["moistrue"], 20);
        EXPECT_EQ(rec["Level"], kindFirstLevel) << "a free restart keeps the level";
        EXPECT_EQ(p.State(), "Play");

        // ---- back to the start screen from the settings: the world is cleared and waits
        p.Tap("setBtn");
        ASSERT_TRUE(p.WaitOpen("SetView"));
        p.Step(1.1);
        p.Tap("backBtn");
        ASSERT_TRUE(p.WaitOpen("StartView"));
        EXPECT_TRUE(p.WaitClosed("SetView"));
        const json state = p.Ok({{"cmd", "state"}});
        EXPECT_EQ(state["gameState"], "Play");
        EXPECT_EQ(state["preState"], "Play");
        EXPECT_EQ(state["timeScale"], 0.0) << "nothing moves behind the start screen";
        int shown = 0;
        const json enemies = p.Ok({{"cmd", "enemies"}})["enemies"];
        for (const json& e : enemies) shown += e.value("active", false) ? 1 : 0;
        EXPECT_EQ(shown, 0) << "no monster of the left game stands on the map";
        const int hp = p.Save()["playerData"]["HP"];
        p.Step(5.0);
        EXPECT_EQ(p.Save()["playerData"]["HP"], hp) << "nothing reaches the creature there";
        EXPECT_TRUE(p.IsActive("continueBtn"));

        kept = p.Save();
        p.Ok({{"cmd", "quit"}});
    }

    // ---- the binary again, on the same saved game: continue
    {
        Player p(dataDir);
        ASSERT_TRUE(p.WaitOpen("StartView", 4.0));
        EXPECT_TRUE(p.IsActive("continueBtn")) << "a game was started before";
        p.Tap("continueBtn");
        ASSERT_TRUE(p.WaitOpen("GameView"));
        EXPECT_EQ(p.Me()["monsterType"], "PingFeng");
        const json save = p.Save();
        EXPECT_EQ(save["coins"], kept["coins"]);
        EXPECT_EQ(save["playerData"]["modelType"], kept["playerData"]["modelType"]);
        EXPECT_EQ(save["playerData"]["monsterUnclock"], kept["playerData"]["monsterUnclock"]);
        EXPECT_GE(Count(save["playerData"]["monsterUnclock"], true), 3);
        for (const char* buff : {"extraAtkValue", "extraHp", "extraDefense", "hpRecovery", "extraEx", "Speed"}) {
            EXPECT_EQ(save["playerData"][buff], kept["playerData"][buff]) << buff << " bought and taken are kept";
        }
        for (const char* progress : {"Level", "exValue", "HP", "maxHP"}) {
            EXPECT_EQ(save["playerData"][progress], kept["playerData"][progress]) << progress << " as it was saved";
        }
        EXPECT_FALSE(save.value("isPlaySound", true)) << "the settings are kept";
        EXPECT_EQ(save["bossCount"], 0) << "the boss areas stand again, and their count starts over";
        p.Ok({{"cmd", "quit"}});
    }
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
}

}  // namespace
}  // namespace eng::test
