// The engine's own automation commands, driven through the dispatcher against a test world.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/AdCommands.h"
#include "engine/automation/AutomationCommands.h"
#include "engine/automation/BuiltinCommands.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiCommands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Counts the frames its object was updated in, and can act within a chosen frame.
class CountsUpdates : public Component {
public:
    void Update() override {
        // Counted before the callback runs, so the callback sees 1 in the first frame.
        ++updates;
        if (onUpdate) onUpdate(updates);
    }
    int updates = 0;
    std::function<void(int)> onUpdate;
};

// Gives each test a new world with the built-in commands at 60 frames a second. Tests talk to them
// in JSON through Ask and compare the answers with the world itself.
class AutomationBuiltinsTest : public ::testing::Test {
protected:
    // The callbacks capture this, so the commands must not be run after the fixture is gone. Both
    // use one flag: "quit" sets it, and "step" sees it and stops, whoever set it.
    void Install(int fps) {
        BuiltinCommands::Host host;
        host.world = &world;
        host.fps = fps;
        host.quit = [this] { isQuitting = true; };
        host.isQuitting = [this] { return isQuitting; };
        BuiltinCommands::Install(commands, std::move(host));
    }
    void SetUp() override { Install(60); }

    json Ask(const json& command) {
        // Parsing without exceptions turns a malformed answer into a discarded value, which is not
        // an object, so the check below fails and names the command.
        json answer = json::parse(commands.Execute(command), nullptr, false);
        EXPECT_TRUE(answer.is_object() && answer.contains("ok")) << command.dump();
        return answer;
    }

    // GameObject::Create is given no world, yet the commands find and update what it makes here: a
    // live World is enough for objects to join it.
    World world;
    AutomationCommands commands;
    bool isQuitting = false;
};

// ---- step

TEST(AutomationStep, RunsTheNearestWholeNumberOfFramesAndAtLeastOne) {
    struct Case {
        int fps;
        double seconds;
        long frames;
    };
    // The product of seconds and fps is rounded, halves upwards: 0.024 s at 60 is 1.44 and gives
    // 1, 0.026 s is 1.56 and gives 2, 0.0125 s at 1000 is 12.5 and gives 13. A positive time that
    // would round to 0 still runs one frame, as 0.0001 s does, but exactly 0 runs none.
    const std::vector<Case> cases = {
        {60, 0.0, 0},      {60, 0.0001, 1},   {60, 1.0 / 60, 1}, {60, 0.024, 1},
        {60, 0.026, 2},    {60, 1.0, 60},     {60, 10, 600},     {30, 1.0, 30},
        {30, 0.05, 2},     {1, 0.4, 1},       {1, 2.6, 3},       {1000, 0.0125, 13},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that the frame number and the time in the answer both
        // count from 0.
        World caseWorld;
        AutomationCommands caseCommands;
        // The quit callbacks are left unset here, so "step" has to work without them.
        BuiltinCommands::Host host;
        host.world = &caseWorld;
        host.fps = c.fps;
        BuiltinCommands::Install(caseCommands, host);
        json answer = json::parse(caseCommands.Execute({{"cmd", "step"}, {"seconds", c.seconds}}));
        EXPECT_EQ(answer["frame"], c.frames) << c.seconds << " s at " << c.fps << " fps";
        // Time moves by whole frames and not by the seconds asked for: 0.026 s at 60 fps advances
        // 2 / 60, about 0.033 s.
        EXPECT_NEAR(answer["realTime"].get<double>(), static_cast<double>(c.frames) / c.fps, 1e-9);
    }
}


TEST_F(AutomationBuiltinsTest, StepAdvancesBothClocksByExactlyTheSteppedTime) {
    auto* counter = GameObject::Create("counter")->AddComponent<CountsUpdates>();
    // 2.5 s at 60 frames a second is 150 frames, and the component must be updated once in each.
    json answer = Ask({{"cmd", "step"}, {"seconds", 2.5}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_NEAR(answer["realTime"].get<double>(), 2.5, 1e-9);
    EXPECT_NEAR(answer["gameTime"].get<double>(), 2.5, 1e-9);
    EXPECT_EQ(answer["frame"], 150);
    EXPECT_EQ(counter->updates, 150);
    EXPECT_EQ(world.clock().frameCount(), 150);

    // The answer gives totals since the world began and not the length of this step: 30 more
    // frames bring the count to 180 and the time to 3 s.
    answer = Ask({{"cmd", "step"}, {"seconds", 0.5}});
    EXPECT_NEAR(answer["realTime"].get<double>(), 3.0, 1e-9);
    EXPECT_EQ(counter->updates, 180);
}

TEST_F(AutomationBuiltinsTest, BadStepsAreRefusedAndRunNoFrame) {
    // Values of the wrong type are not converted, so "1" and true are refused like a missing
    // member. 600.5 lies just above the limit of 600, and 1e300 is finite but far out of range.
    const std::vector<json> commandsToRefuse = {
        {{"cmd", "step"}},
        {{"cmd", "step"}, {"seconds", -0.5}},
        {{"cmd", "step"}, {"seconds", "1"}},
        {{"cmd", "step"}, {"seconds", nullptr}},
        {{"cmd", "step"}, {"seconds", true}},
        {{"cmd", "step"}, {"seconds", json::array({1})}},
        {{"cmd", "step"}, {"seconds", 600.5}},
        {{"cmd", "step"}, {"seconds", 1e300}},
    };
    for (const json& command : commandsToRefuse) {
        json answer = Ask(command);
        EXPECT_EQ(answer["ok"], false) << command.dump();
        // Looking up the error with an empty default makes an answer without one fail the match
        // instead of throwing.
        EXPECT_THAT(answer.value("error", ""), HasSubstr("\"seconds\"")) << command.dump();
    }
    // Checked once after the loop, since the cases share one world and a frame run by any of them
    // would still show.
    EXPECT_EQ(world.clock().frameCount(), 0);
    EXPECT_EQ(world.clock().unscaledTime(), 0.0);
}

TEST_F(AutomationBuiltinsTest, StepFollowsTheTimeScaleForGameTimeOnly) {
    world.clock().SetTimeScale(0.5f);
    json answer = Ask({{"cmd", "step"}, {"seconds", 2}});
    EXPECT_NEAR(answer["realTime"].get<double>(), 2.0, 1e-9);
    EXPECT_NEAR(answer["gameTime"].get<double>(), 1.0, 1e-6);

    // At a scale of 0 frames still run and real time goes on from 2 s to 3 s, while game time
    // stays at the 1 s reached before.
    world.clock().SetTimeScale(0.f);
    answer = Ask({{"cmd", "step"}, {"seconds", 1}});
    EXPECT_NEAR(answer["realTime"].get<double>(), 3.0, 1e-9);
    EXPECT_NEAR(answer["gameTime"].get<double>(), 1.0, 1e-6);
}

TEST_F(AutomationBuiltinsTest, StepStopsAtTheFrameThatAskedToQuit) {
    auto* counter = GameObject::Create("quitter")->AddComponent<CountsUpdates>();
    // The flag is raised in the middle of the tenth of 300 frames. That frame is finished and
    // counted, no other follows, and the shortened step still answers ok.
    counter->onUpdate = [this](int updates) {
        if (updates == 10) isQuitting = true;
    };
    json answer = Ask({{"cmd", "step"}, {"seconds", 5}});
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["frame"], 10);
    EXPECT_EQ(counter->updates, 10);
}

// ---- find

TEST_F(AutomationBuiltinsTest, FindReportsActiveAndInactiveObjectsWithTheirPosition) {
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition({1.f, 2.f, 3.f});
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    hidden->transform()->SetPosition({-4.f, 0.f, 0.5f});
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    // The child is never deactivated itself; only its parent is, and that must be enough to report
    // it inactive.
    child->transform()->SetParent(parent->transform());
    parent->SetActive(false);

    struct Case {
        std::string name;
        bool exists;
        bool active;
        // Left empty for objects that do not exist, where it is not compared.
        std::vector<float> position;
    };
    const std::vector<Case> cases = {
        {"Player", true, true, {1.f, 2.f, 3.f}},
        {"Hidden", true, false, {-4.f, 0.f, 0.5f}},
        {"Child", true, false, {0.f, 0.f, 0.f}},   // active itself, but under an inactive parent
        {"Nobody", false, false, {}},
        {"player", false, false, {}},              // names are case-sensitive
    };
    for (const Case& c : cases) {
        json answer = Ask({{"cmd", "find"}, {"name", c.name}});
        // Finding nothing is a valid answer and not an error: ok stays true, with "exists" and
        // "active" both false.
        EXPECT_EQ(answer["ok"], true) << c.name;
        EXPECT_EQ(answer["exists"], c.exists) << c.name;
        EXPECT_EQ(answer["active"], c.active) << c.name;
        if (c.exists) {
            // The coordinates are exactly representable in binary, so they can be compared for
            // equality after the trip through JSON.
            EXPECT_EQ(answer["position"].get<std::vector<float>>(), c.position) << c.name;
        } else {
            EXPECT_FALSE(answer.contains("position")) << c.name;
        }
    }
}

TEST_F(AutomationBuiltinsTest, FindPrefersAnActiveObjectAmongNamesakes) {
    for (int i = 0; i < 3; ++i) {
        GameObject* go = GameObject::Create("Enemy");
        go->transform()->SetPosition({static_cast<float>(i), 0.f, 0.f});
        // The active one is the second of three, so picking simply the first or the last namesake
        // would fail. Its x of 1 identifies it below.
        go->SetActive(i == 1);
    }
    json answer = Ask({{"cmd", "find"}, {"name", "Enemy"}});
    EXPECT_EQ(answer["active"], true);
    EXPECT_EQ(answer["position"][0], 1.0);
}

TEST_F(AutomationBuiltinsTest, FindNoLongerSeesADestroyedObject) {
    GameObject* go = GameObject::Create("Doomed");
    EXPECT_EQ(Ask({{"cmd", "find"}, {"name", "Doomed"}})["exists"], true);
    // Destroying only marks the object, and the sweep comes while frames run. "find" must skip
    // marked objects, or it would report one that is about to go.
    Destroy(go);
    EXPECT_EQ(Ask({{"cmd", "find"}, {"name", "Doomed"}})["exists"], false);  // marked, not yet swept
    // Six frames at 60 fps, enough for the sweep; go must not be used from here on.
    Ask({{"cmd", "step"}, {"seconds", 0.1}});
    EXPECT_EQ(Ask({{"cmd", "find"}, {"name", "Doomed"}})["exists"], false);
}

TEST_F(AutomationBuiltinsTest, FindNeedsAStringName) {
    for (const json& command : {json{{"cmd", "find"}}, json{{"cmd", "find"}, {"name", 3}},
                                json{{"cmd", "find"}, {"name", nullptr}}}) {
        json answer = Ask(command);
        EXPECT_EQ(answer["ok"], false) << command.dump();
        EXPECT_THAT(answer.value("error", ""), HasSubstr("\"name\"")) << command.dump();
    }
}

// ---- state

TEST_F(AutomationBuiltinsTest, StateReportsTheClocksAndTimeScale) {
    json answer = Ask({{"cmd", "state"}});
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["timeScale"], 1.0);
    EXPECT_EQ(answer["frame"], 0);
    EXPECT_EQ(answer["realTime"], 0.0);

    // A quarter is exact in float and in double, so the scale can be compared for equality below,
    // and 60 frames add 0.25 s of game time.
    world.clock().SetTimeScale(0.25f);
    Ask({{"cmd", "step"}, {"seconds", 1}});
    answer = Ask({{"cmd", "state"}});
    EXPECT_EQ(answer["timeScale"], 0.25);
    EXPECT_EQ(answer["frame"], 60);
    EXPECT_NEAR(answer["realTime"].get<double>(), 1.0, 1e-9);
    EXPECT_NEAR(answer["gameTime"].get<double>(), 0.25, 1e-6);
}

TEST_F(AutomationBuiltinsTest, StateCanBeExtendedByLaterCode) {
    // The extension is handed the answer being built and adds to it, so the built-in members must
    // still be there afterwards, as the time scale check shows.
    commands.Extend("state", [](const json&, json& answer) {
        answer["gameState"] = "Playing";
        answer["preState"] = "Start";
    });
    json answer = Ask({{"cmd", "state"}});
    EXPECT_EQ(answer["gameState"], "Playing");
    EXPECT_EQ(answer["preState"], "Start");
    EXPECT_EQ(answer["timeScale"], 1.0);
}

// ---- log

TEST_F(AutomationBuiltinsTest, LogReturnsTheLinesFromAnIndexAndTheNextIndex) {
    // The log is shared by the whole process and may already hold lines from other tests, so the
    // indices here are relative to its present end.
    const std::size_t start = Log::NextIndex();
    Log::Info("Probe", "first");
    Log::Warning("Probe", "second");
    json answer = Ask({{"cmd", "log"}, {"since", start}});
    EXPECT_EQ(answer["ok"], true);
    EXPECT_THAT(answer["lines"].get<std::vector<std::string>>(),
                ElementsAre("Probe: first", "Probe: warning: second"));
    // "next" is the index just after the last line: passing it as the next "since" continues
    // without a gap or a repeat.
    EXPECT_EQ(answer["next"], start + 2);

    answer = Ask({{"cmd", "log"}, {"since", start + 1}});
    EXPECT_THAT(answer["lines"].get<std::vector<std::string>>(), ElementsAre("Probe: warning: second"));

    answer = Ask({{"cmd", "log"}, {"since", start + 2}});
    EXPECT_THAT(answer["lines"].get<std::vector<std::string>>(), IsEmpty());
    // An index past the end is no error. The answer has no lines, and "next" comes back to the
    // real end instead of repeating the index asked for.
    answer = Ask({{"cmd", "log"}, {"since", start + 1000}});
    EXPECT_THAT(answer["lines"].get<std::vector<std::string>>(), IsEmpty());
    EXPECT_EQ(answer["next"], start + 2);
}

TEST_F(AutomationBuiltinsTest, LogWithoutSinceStartsAtTheBeginning) {
    Log::Info("Probe", "somewhere");
    json answer = Ask({{"cmd", "log"}});
    EXPECT_EQ(answer["ok"], true);
    // Other lines may surround this one, as reading starts from the oldest, so only its presence
    // is checked.
    EXPECT_THAT(answer["lines"].get<std::vector<std::string>>(), ::testing::Contains("Probe: somewhere"));
}

TEST_F(AutomationBuiltinsTest, LogNeedsAWholeNonNegativeIndex) {
    // An explicit null is refused, although leaving the member out is allowed.
    for (const json& since : {json(-1), json(1.5), json("3"), json(nullptr), json(true)}) {
        json answer = Ask({{"cmd", "log"}, {"since", since}});
        EXPECT_EQ(answer["ok"], false) << since.dump();
        EXPECT_THAT(answer.value("error", ""), HasSubstr("\"since\"")) << since.dump();
    }
}

// ---- quit

TEST_F(AutomationBuiltinsTest, QuitAsksTheHostAndAnswersOk) {
    // Compared as raw text, so the answer may hold nothing besides ok. The command itself ends
    // nothing; it only calls the host, which sets the flag.
    EXPECT_EQ(commands.Execute({{"cmd", "quit"}}), R"({"ok":true})");
    EXPECT_TRUE(isQuitting);
}

// ---- every engine command refuses what it cannot do, and then nothing has changed

TEST_F(AutomationBuiltinsTest, RefusedArgumentsAreNamedWithTheirRangeAndChangeNothing) {
    // The drag ranges in the table follow from this size. Without a start point dx may go 640
    // either way, half the width; from x = 100 it may go from -100 to 1280 - 100 = 1180, which
    // keeps the end point on the screen.
    Screen::SetSize(1280, 720);
    UiCommands::Host ui;
    ui.world = &world;
    // The fixture installs only the built-in commands, so the interface and ad commands the table
    // uses are added to the same dispatcher here.
    UiCommands::Install(commands, ui);
    AdCommands::Install(commands);

    struct Case {
        std::string line;
        std::string error;  // a part of the refusal
    };
    // Most rows break a single rule: a wrong type, a value out of range, a missing partner or an
    // unknown member. For "since" the upper end is 2^63 - 1; 18446744073709551615 is 2^64 - 1,
    // which would become -1 if it were squeezed into a signed 64-bit number.
    const std::vector<Case> cases = {
        {"", "blank line"},
        {"  \t", "blank line"},
        {R"({"cmd":"step","seconds":600.5})", "step: \"seconds\" must be a finite number in [0, 600] (got 600.5)"},
        {R"({"cmd":"step","seconds":3600})", "\"seconds\" must be a finite number in [0, 600]"},
        {R"({"cmd":"step","seconds":1,"frames":2})", "step: unknown member \"frames\" (it takes \"seconds\")"},
        {R"({"cmd":"find","name":3})", "find: \"name\" must be a string (got 3)"},
        {R"({"cmd":"find","name":"Player","active":true})", "unknown member \"active\""},
        {R"({"cmd":"state","verbose":true})", "state: takes no members"},
        {R"({"cmd":"log","since":-1})", "log: \"since\" must be a whole number in [0, 9223372036854775807]"},
        {R"({"cmd":"log","since":1.5})", "\"since\" must be a whole number"},
        {R"({"cmd":"log","since":18446744073709551615})", "\"since\" must be a whole number"},
        {R"({"cmd":"quit","now":true})", "quit: takes no members"},
        {R"({"cmd":"tap","name":null})", "tap: \"name\" must be a string"},
        {R"({"cmd":"toggle","name":"music","value":"on"})", "toggle: \"value\" must be true or false (got \"on\")"},
        {R"({"cmd":"drag","dx":1e300,"dy":0})", "drag: \"dx\" must be a finite number in [-640, 640] (got 1e+300)"},
        {R"({"cmd":"drag","dx":700,"dy":0})", "\"dx\" must be a finite number in [-640, 640]"},
        {R"({"cmd":"drag","x":5000,"y":10,"dx":1,"dy":1})", "\"x\" must be a finite number in [0, 1280] (got 5000)"},
        {R"({"cmd":"drag","x":100,"y":-1e30,"dx":1,"dy":1})", "\"y\" must be a finite number in [0, 720]"},
        {R"({"cmd":"drag","x":100,"y":100,"dx":-101,"dy":0})", "\"dx\" must be a finite number in [-100, 1180]"},
        {R"({"cmd":"drag","x":100,"dx":1,"dy":1})", "needs both \"x\" and \"y\""},
        {R"({"cmd":"drag","dx":1,"dy":1,"frames":2.5})", "\"frames\" must be a whole number in [1, 600]"},
        {R"({"cmd":"drag","dx":1,"dy":1,"frames":601})", "\"frames\" must be a whole number in [1, 600]"},
        {R"({"cmd":"joystick","x":2,"y":0})", "joystick: \"x\" must be a finite number in [-1, 1] (got 2)"},
        {R"({"cmd":"joystick","x":0,"y":-1.01})", "\"y\" must be a finite number in [-1, 1]"},
        {R"({"cmd":"key","key":"A","action":"press"})", "key: \"action\" must be one of \"down\", \"up\" (got \"press\")"},
        {R"({"cmd":"key","key":"A","action":"down","repeat":3})", "unknown member \"repeat\""},
        {R"({"cmd":"text","name":[]})", "text: \"name\" must be a string"},
        {R"({"cmd":"ad","kind":"video"})", "ad: takes no members"},
    };
    for (const Case& c : cases) {
        // Blank lines must be answered too: a line with no answer would become an empty string,
        // which is not JSON, and the case could not pass.
        const json answer = json::parse(commands.ExecuteLine(c.line).value_or(""), nullptr, false);
        // The default is true, so an answer that lacks "ok" counts as a failure to refuse.
        EXPECT_EQ(answer.value("ok", true), false) << c.line;
        EXPECT_THAT(answer.value("error", ""), HasSubstr(c.error)) << c.line;
    }
    // No frame ran (step and drag run frames) and the host was not asked to quit.
    EXPECT_EQ(world.clock().frameCount(), 0);
    EXPECT_EQ(world.clock().unscaledTime(), 0.0);
    EXPECT_FALSE(isQuitting);
}

TEST_F(AutomationBuiltinsTest, InstallRegistersExactlyTheEngineCommands) {
    // The match is exact and ordered: the names come back alphabetically, and a sixth command
    // would fail it until it is listed here.
    EXPECT_THAT(commands.Names(), ElementsAre("find", "log", "quit", "state", "step"));
}

}  // namespace
}  // namespace eng
