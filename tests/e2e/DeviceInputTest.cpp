// Real device input in the game binary, headless, on the small fight map: fingers posted as SDL
// touch events (several at once, as a phone's screen sends them) and a game controller that SDL
// sees as a real one (plugged in and out), both through the QA port's touch and pad commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

// Plays the real game through touch and controller commands and reads the outcome back with
// queries such as player, views, find and focus. The tests post an input, step the game, and then
// look. The fixture starts a fight and checks that the HUD is up before each test. Fingers and
// stick values stay as last posted until a test changes them, which several tests rely on. Touches
// count pixels from the top-left corner while object positions count upwards, so the fixture
// converts between the two.
constexpr double kScreenHeight = 720;   // the headless screen
constexpr double kFrame = 1.0 / 60.0;

// GoogleTest builds a new fixture for each test, so each has its own game client and no finger,
// controller or open screen carries over.
class DeviceInputTest : public ::testing::Test {
protected:
    DeviceInputTest()
        : game({"--assets", FixtureAssets("fight").string(), "--scene", "FightScene", "--ads", "instant"}) {}

    void SetUp() override {
        Ok({{"cmd", "begin"}, {"kind", "Fuzhu"}});
        Step(0.5);
        // A fatal failure in SetUp keeps the test body from running, so the bodies can take the
        // HUD for granted.
        ASSERT_TRUE(IsOpen("GameView"));
    }

    json Ok(const json& command) { return game.Ok(command); }
    void Step(double seconds) { game.Step(seconds); }
    json Player() { return Ok({{"cmd", "player"}})["player"]; }
    bool IsOpen(const std::string& view) {
        const json views = Ok({{"cmd", "views"}})["views"];
        return views.is_array() && std::find(views.begin(), views.end(), view) != views.end();
    }
    // Where an object is, in window pixels (origin top-left); UI objects sit at their pivot.
    std::pair<double, double> WindowPoint(const std::string& name) {
        // Only y is flipped: an object at height 167 is at 720 - 167 = 553 in window pixels, which
        // is kStickY.
        const json p = Ok({{"cmd", "find"}, {"name", name}})["position"];
        return {p[0].get<double>(), kScreenHeight - p[1].get<double>()};
    }
    json Touch(int id, const char* phase, double x, double y) {
        return Ok({{"cmd", "touch"}, {"id", id}, {"phase", phase}, {"x", x}, {"y", y}});
    }
    json Pad(const json& members) {
        json command = members;
        command["cmd"] = "pad";
        return Ok(command);
    }
    // Down and up each get a step of their own so that the two changes do not fall together. One
    // press therefore moves the game on by two frames, about 0.033 seconds.
    void PadPress(const char* button) {
        Pad({{"button", button}, {"phase", "down"}});
        Step(kFrame);
        Pad({{"button", button}, {"phase", "up"}});
        Step(kFrame);
    }
    // The camera's heading round the creature, in degrees.
    double CameraHeading() {
        const json camera = Ok({{"cmd", "find"}, {"name", "Camera"}})["position"];
        const json body = Player()["position"];
        // With x first and z second, a camera on the +z side of the creature reads 0 and one on
        // the +x side reads 90; height plays no part. Values run from -180 to 180, and the tests
        // compare the size of a change, not its direction.
        return std::atan2(camera[0].get<double>() - body[0].get<double>(), camera[2].get<double>() - body[2].get<double>()) *
               180.0 / 3.14159265358979;
    }
    std::string Focused() { return Ok({{"cmd", "focus"}}).value("focused", ""); }

    AutomationClient game;
};

// The stick's base and the middle of the screen (the HUD's free surface), in window pixels.
constexpr double kStickX = 193, kStickY = kScreenHeight - 167;
constexpr double kFreeX = 640, kFreeY = 360;

TEST_F(DeviceInputTest, ThreeFingersWalkTurnTheCameraAndAttackAtOnce) {
    Ok({{"cmd", "spawn"}, {"kind", "DaXie"}, {"x", 0}, {"z", 30}});   // something for the blow to aim at
    Step(0.1);
    const json start = Player()["position"];
    const double heading = CameraHeading();

    Touch(0, "down", kStickX, kStickY);
    Step(kFrame);
    Touch(0, "move", kStickX, kStickY - 80);   // pushed up
    Step(0.5);
    EXPECT_EQ(Player()["state"], "Walk");
    EXPECT_GT(FlatDistance(start, Player()["position"]), 0.5) << "the stick finger walks the creature";

    Touch(1, "down", kFreeX, kFreeY);
    Step(kFrame);
    // Six moves of 25 pixels, 150 in all, each with its own step, make this a drag and not one
    // jump.
    for (int i = 1; i <= 6; ++i) {
        Touch(1, "move", kFreeX + 25 * i, kFreeY);
        Step(kFrame);
    }
    EXPECT_GT(std::abs(CameraHeading() - heading), 5.0) << "the second finger turns the camera";
    // Taken after the turn, so the last check measures only the walking done during and after the
    // attack.
    const json walked = Player()["position"];

    const auto [atkX, atkY] = WindowPoint("atkBtn");
    // Fingers 0 and 1 were never lifted, so this is the third one down.
    EXPECT_EQ(Touch(2, "down", atkX, atkY)["fingers"], 3);
    Step(kFrame);
    Touch(2, "up", atkX, atkY);
    Step(kFrame);
    EXPECT_EQ(Player()["state"], "Atk") << "the third finger's tap attacks";
    Step(1.0);   // the blow over
    EXPECT_EQ(Player()["state"], "Walk") << "the stick finger still holds";
    EXPECT_GT(FlatDistance(walked, Player()["position"]), 0.5);
}

TEST_F(DeviceInputTest, AFingerThatSlidesOffAButtonDoesNotPressIt) {
    Ok({{"cmd", "spawn"}, {"kind", "DaXie"}, {"x", 0}, {"z", 30}});
    Step(0.1);
    const auto [atkX, atkY] = WindowPoint("atkBtn");
    Touch(0, "down", atkX, atkY);
    Step(kFrame);
    for (int i = 1; i <= 4; ++i) {
        Touch(0, "move", atkX - 100 * i, atkY - 40 * i);
        Step(kFrame);
    }
    Touch(0, "up", atkX - 400, atkY - 160);
    Step(kFrame);
    // Idle rules out Walk as well, so a slide that began on the button does not push the stick
    // either.
    EXPECT_EQ(Player()["state"], "Idle") << "no attack";

    Touch(0, "down", atkX, atkY);   // the same finger id, down and up in place, does press
    Step(kFrame);
    Touch(0, "up", atkX, atkY);
    Step(kFrame);
    EXPECT_EQ(Player()["state"], "Atk");
}

TEST_F(DeviceInputTest, AFingerLiftedOutsideTheWindowEndsItsDrag) {
    Touch(0, "down", kStickX, kStickY);
    Step(kFrame);
    Touch(0, "move", kStickX - 60, kStickY + 20);
    Step(0.3);
    ASSERT_EQ(Player()["state"], "Walk");
    Touch(0, "move", -40, kStickY + 40);   // off the left edge
    Step(kFrame);
    Touch(0, "up", -40, kStickY + 40);
    Step(0.3);
    // Read 0.3 seconds after the lift, when the walk has had time to end, so the next 0.3 seconds
    // must show practically no movement.
    const json stopped = Player()["position"];
    Step(0.3);
    EXPECT_EQ(Player()["state"], "Idle");
    EXPECT_LT(FlatDistance(stopped, Player()["position"]), 1e-3) << "the stick let go";
    EXPECT_EQ(Touch(0, "down", kStickX, kStickY)["fingers"], 1) << "the finger is free again";
}

TEST_F(DeviceInputTest, TheLeftStickWalksAndAButtonDoesItsAction) {
    const json start = Player()["position"];
    EXPECT_EQ(Pad({{"axis", "lefty"}, {"value", -1}})["controllers"], 1) << "the first use plugs a controller in";
    Step(0.5);
    EXPECT_EQ(Player()["state"], "Walk");
    EXPECT_GT(FlatDistance(start, Player()["position"]), 0.5);
    // Axis values hold until the next one is posted, so this stands for letting the stick go, with
    // a small offset left over.
    Pad({{"axis", "lefty"}, {"value", 0.1}});   // within the dead zone
    Step(0.2);
    EXPECT_EQ(Player()["state"], "Idle");

    Ok({{"cmd", "spawn"}, {"kind", "DaXie"}, {"x", 0}, {"z", 30}});
    Step(0.1);
    PadPress("a");
    EXPECT_EQ(Player()["state"], "Atk") << "A is 攻击";

    const double heading = CameraHeading();
    Pad({{"axis", "rightx"}, {"value", 1}});
    Step(0.3);
    EXPECT_GT(std::abs(CameraHeading() - heading), 10.0) << "the right stick turns the camera";
}

TEST_F(DeviceInputTest, APulledOutControllerStopsAndOnePluggedInAgainWalks) {
    Pad({{"axis", "leftx"}, {"value", 1}});
    Step(0.3);
    ASSERT_EQ(Player()["state"], "Walk");
    // The stick is still at full push when the controller goes, so Idle shows that its last value
    // is dropped with it.
    const json out = Pad({{"connect", false}});
    EXPECT_EQ(out["connected"], false);
    EXPECT_EQ(out["controllers"], 0);
    Step(0.3);
    EXPECT_EQ(Player()["state"], "Idle");
    const json here = Player()["position"];

    EXPECT_EQ(Pad({{"connect", true}})["controllers"], 1);
    Step(0.3);
    EXPECT_LT(FlatDistance(here, Player()["position"]), 1e-3) << "a fresh controller pushes nothing";
    Pad({{"axis", "leftx"}, {"value", -1}});
    Step(0.3);
    EXPECT_EQ(Player()["state"], "Walk");
    EXPECT_GT(FlatDistance(here, Player()["position"]), 0.3);
}

TEST_F(DeviceInputTest, TheSettingsAreWorkedWithTheDpadAAndB) {
    PadPress("start");
    Step(1.2);   // open, and its opening shake over
    ASSERT_TRUE(IsOpen("SetView")) << "Start is 设置";
    const json focus = Ok({{"cmd", "focus"}});
    EXPECT_EQ(focus["screen"], "SetView");
    EXPECT_EQ(focus["focused"], "closeBtn") << "the top control first";
    EXPECT_EQ(Ok({{"cmd", "find"}, {"name", "FocusRing"}})["active"], true);
    EXPECT_NE(Ok({{"cmd", "text"}, {"name", "padMap"}}).value("text", "").find("A 攻击"), std::string::npos)
        << "the settings show the mapping";

    PadPress("dpdown");
    EXPECT_EQ(Focused(), "musicToggle");
    PadPress("dpdown");
    EXPECT_EQ(Focused(), "soundToggle");
    PadPress("dpup");
    EXPECT_EQ(Focused(), "musicToggle");
    // Reading the switch first lets the test work from either setting. The fallback in the later
    // check is the old value, so a save without this member fails it.
    const bool music = Ok({{"cmd", "save"}})["save"].value("isPlayMusic", true);
    PadPress("a");
    EXPECT_EQ(Ok({{"cmd", "save"}})["save"].value("isPlayMusic", music), !music) << "A pressed the ringed switch";
    EXPECT_NE(Player()["state"], "Atk") << "over a screen A does not attack";
    // Down the column to the frame rate, then across its two choices; A picks one.
    PadPress("dpdown");
    PadPress("dpdown");
    EXPECT_EQ(Focused(), "shakeToggle");
    PadPress("dpdown");
    EXPECT_EQ(Focused(), "fps30Toggle");
    PadPress("dpright");
    EXPECT_EQ(Focused(), "fps60Toggle");
    PadPress("dpleft");
    PadPress("a");
    EXPECT_EQ(Ok({{"cmd", "save"}})["save"].value("frameRate", 0), 30);

    PadPress("b");
    Step(0.5);
    EXPECT_FALSE(IsOpen("SetView")) << "B closed it";
    EXPECT_TRUE(Ok({{"cmd", "focus"}})["screen"].is_null()) << "no ring on the HUD";
}

TEST_F(DeviceInputTest, TheShopIsWorkedWithTheDpadAndTheStickWaitsUntilBClosesIt) {
    // The same button opens the shop from the HUD and moves the ring once a screen is up.
    PadPress("dpup");
    Step(1.2);
    ASSERT_TRUE(IsOpen("ShopView")) << "D-pad up is 商店";
    EXPECT_EQ(Ok({{"cmd", "focus"}})["screen"], "ShopView");
    const std::string first = Focused();
    ASSERT_FALSE(first.empty());
    // The thumb's place with the stick at rest, kept for both checks below: unchanged while the
    // shop is open, lower once it has closed.
    const json thumb = Ok({{"cmd", "find"}, {"name", "Handle"}})["position"];
    PadPress("dpdown");
    const std::string second = Focused();
    EXPECT_NE(second, first) << "the D-pad moved the ring";
    PadPress("dpup");
    EXPECT_EQ(Focused(), first) << "and back";
    Pad({{"axis", "lefty"}, {"value", 1}});   // the stick pulled down works the ring as the D-pad does
    Step(0.2);
    EXPECT_EQ(Focused(), second) << "one step for one push";
    EXPECT_EQ(Ok({{"cmd", "find"}, {"name", "Handle"}})["position"], thumb) << "behind a screen the stick pushes nothing";

    PadPress("b");
    Step(0.5);
    EXPECT_FALSE(IsOpen("ShopView")) << "B closed it";
    ASSERT_TRUE(IsOpen("GameView"));
    Step(0.2);
    // The stick has been held since before B was pressed, and no new value is posted. Positions
    // count upwards, so lower on the screen means a smaller y.
    EXPECT_LT(Ok({{"cmd", "find"}, {"name", "Handle"}})["position"][1].get<double>(), thumb[1].get<double>() - 10)
        << "back on the HUD the held stick pushes the thumb down";
    EXPECT_EQ(Player()["state"], "Walk");
}

// Each row goes through Ask, because a refusal is the expected answer, and holds a fragment of the
// reason. The rows share one game, so their order matters: taking out a controller is expected to
// fail because none is plugged in, which means the refused pad commands before it must not have
// plugged one in.
TEST_F(DeviceInputTest, RefusedDeviceCommandsSayWhy) {
    struct Case {
        json command;
        const char* says;
    };
    const Case cases[] = {
        {{{"cmd", "touch"}, {"id", 0}, {"phase", "move"}, {"x", 1}, {"y", 1}}, "finger 0 is not down"},
        {{{"cmd", "touch"}, {"id", 10}, {"phase", "down"}, {"x", 1}, {"y", 1}}, "\"id\""},
        {{{"cmd", "touch"}, {"id", 0}, {"phase", "tap"}, {"x", 1}, {"y", 1}}, "\"phase\""},
        {{{"cmd", "pad"}, {"button", "jump"}, {"phase", "down"}}, "is no controller button"},
        {{{"cmd", "pad"}, {"axis", "leftx"}, {"value", 2}}, "\"value\""},
        {{{"cmd", "pad"}, {"axis", "lefttrigger"}, {"value", -0.5}}, "\"value\""},
        {{{"cmd", "pad"}, {"connect", false}}, "no controller of the port"},
        {{{"cmd", "pad"}}, "needs"},
    };
    for (const Case& c : cases) {
        const json answer = game.Ask(c.command);
        EXPECT_EQ(answer["ok"], false) << c.command.dump();
        EXPECT_NE(answer.value("error", "").find(c.says), std::string::npos) << answer.dump();
    }
    // This first touch has to succeed, so the refused touches above must have left finger 0 free.
    // The second down with the same id is the one refused.
    Touch(0, "down", 10, 10);
    const json again = game.Ask({{"cmd", "touch"}, {"id", 0}, {"phase", "down"}, {"x", 10}, {"y", 10}});
    EXPECT_NE(again.value("error", "").find("already down"), std::string::npos) << again.dump();
}

}  // namespace
}  // namespace eng::test
