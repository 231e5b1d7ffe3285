// The real binary driven through its automation port, as QA and the game's own end-to-end
// tests drive it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::vector<std::string> Lines(const json& answer) {
    // A refusal carries no "lines" and gives an empty list, so the matcher reports the mismatch
    // instead of the JSON access failing.
    return answer.contains("lines") ? answer["lines"].get<std::vector<std::string>>() : std::vector<std::string>{};
}

TEST(AutomationSession, StepsTheClocksOnlyOnCommandAndAnswersEveryLine) {
    AutomationClient game;

    // Nothing runs between commands: the clocks are still at zero however long start-up took.
    json state = game.Ask({{"cmd", "state"}});
    EXPECT_EQ(state["ok"], true);
    EXPECT_EQ(state["frame"], 0);
    EXPECT_EQ(state["realTime"], 0.0);
    EXPECT_EQ(state["gameTime"], 0.0);
    EXPECT_EQ(state["timeScale"], 1.0);

    // (A second in, before the loading screen hands over to the start screen, which pauses the
    // game clock.)
    json step = game.Ask({{"cmd", "step"}, {"seconds", 1.0}});
    EXPECT_EQ(step["ok"], true);
    // A missing field reads as -1, a value the check cannot accept, so it shows as an ordinary
    // failure.
    EXPECT_NEAR(step.value("realTime", -1.0), 1.0, 1e-9);
    EXPECT_NEAR(step.value("gameTime", -1.0), 1.0, 1e-9);

    step = game.Ask({{"cmd", "step"}, {"seconds", 2.0}});
    // The clocks add up over steps: 1 s and then 2 s make 3 s.
    EXPECT_NEAR(step.value("realTime", -1.0), 3.0, 1e-9);

    state = game.Ask({{"cmd", "state"}});
    EXPECT_EQ(state["frame"], 180);  // 3 s at 60 fps
    EXPECT_NEAR(state.value("realTime", -1.0), 3.0, 1e-9);

    json find = game.Ask({{"cmd", "find"}, {"name", "NoSuchObject"}});
    // Looking for an object that is not there is a valid question: the command succeeds and
    // "exists" carries the answer.
    EXPECT_EQ(find["ok"], true);
    EXPECT_EQ(find["exists"], false);
    EXPECT_EQ(find["active"], false);

    json quit = game.Ask({{"cmd", "quit"}});
    EXPECT_EQ(quit, json({{"ok", true}}));
    // Reads until the game closes its output, so anything printed after the quit answer is caught
    // here, before the exit status is collected.
    EXPECT_EQ(game.process().ReadRest(), "") << "nothing but answers on standard output";
    EXPECT_EQ(game.process().Wait(), 0);
}

TEST(AutomationSession, AScreenshotOfAHeadlessRunIsRefused) {
    AutomationClient game;
    json shot = game.Ask({{"cmd", "screenshot"}, {"path", "/tmp/never-written.png"}});
    EXPECT_EQ(shot["ok"], false);
    EXPECT_THAT(shot.value("error", std::string()), HasSubstr("headless"));
    // Leaving out the path is refused as well; which of the two reasons is named is left open.
    json missing = game.Ask({{"cmd", "screenshot"}});
    EXPECT_EQ(missing["ok"], false);
    game.Ask({{"cmd", "quit"}});
    EXPECT_EQ(game.process().Wait(), 0);
}

TEST(AutomationSession, MalformedAndUnknownCommandsAreRefusedAndChangeNothing) {
    AutomationClient game;
    // Moves the clocks off zero first, so that a refused command which reset them would show up as
    // clearly as one that advanced them.
    game.Ask({{"cmd", "step"}, {"seconds", 1}});

    struct Case {
        std::string line;
        std::string error;
    };
    // The lines go from text that does not parse, through JSON of the wrong shape, to known
    // commands with bad arguments. Each expected error is only a part of the message, so the
    // wording around it may change.
    const std::vector<Case> cases = {
        {"hello", "not JSON"},
        {"{\"cmd\":\"step\",\"seconds\":1", "not JSON"},
        {"[1,2,3]", "JSON object"},
        {"{\"seconds\":1}", "no \"cmd\""},
        {"{\"cmd\":1}", "must be a string"},
        {"{\"cmd\":\"fly\"}", "unknown command 'fly'"},
        {"{\"cmd\":\"step\"}", "\"seconds\""},
        {"{\"cmd\":\"step\",\"seconds\":-1}", "in [0, 600] (got -1)"},
        {"{\"cmd\":\"step\",\"seconds\":\"2\"}", "must be a finite number"},
        {"{\"cmd\":\"step\",\"seconds\":100000}", "in [0, 600] (got 100000)"},
        {"{\"cmd\":\"find\"}", "\"name\""},
        {"{\"cmd\":\"find\",\"name\":7}", "must be a string"},
        {"{\"cmd\":\"log\",\"since\":-3}", "\"since\""},
        {"{\"cmd\":\"log\",\"since\":\"0\"}", "\"since\""},
    };
    // All cases share one session, so each answer also shows that the game survived the lines
    // before it.
    for (const Case& c : cases) {
        json answer = game.AskLine(c.line);
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_THAT(answer.value("error", ""), HasSubstr(c.error)) << c.line;
    }

    json state = game.Ask({{"cmd", "state"}});
    // The 60 frames come from the opening step of 1 s alone; none of the refused steps added to
    // them.
    EXPECT_EQ(state["frame"], 60);
    EXPECT_NEAR(state.value("realTime", -1.0), 1.0, 1e-9);

    EXPECT_EQ(game.Ask({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.process().Wait(), 0);
}

TEST(AutomationSession, BlankLinesAreRefusedOneAnswerEach) {
    AutomationClient game;
    // The last of these is what an empty line ending in carriage return and newline leaves once
    // the newline is taken off.
    for (std::string_view line : {"", "   ", "\r"}) {
        json answer = game.AskLine(line);
        EXPECT_EQ(answer["ok"], false) << '"' << line << '"';
        EXPECT_THAT(answer.value("error", ""), HasSubstr("blank line")) << '"' << line << '"';
    }
    json answer = game.Ask({{"cmd", "state"}});  // answers stay in step with the lines
    EXPECT_EQ(answer["ok"], true);
    // Only a state answer would carry this field, so a leftover refusal of a blank line cannot
    // pass for it.
    EXPECT_TRUE(answer.contains("timeScale"));
}

TEST(AutomationSession, AnOverlongLineIsRefusedAndTheGameGoesOn) {
    AutomationClient game;
    // 3 << 20 is 3,145,728 letters inside an otherwise well-formed command, so length is the only
    // reason to refuse it.
    std::string line = "{\"cmd\":\"find\",\"name\":\"" + std::string(3u << 20, 'a') + "\"}";
    json answer = game.AskLine(line);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_THAT(answer.value("error", ""), HasSubstr("too long"));
    // Half a second at 60 fps is 30 frames. Getting this answer next also shows that the rest of
    // the long line was not taken for further commands.
    EXPECT_EQ(game.Ask({{"cmd", "step"}, {"seconds", 0.5}})["frame"], 30);
}

TEST(AutomationSession, LogShowsTheRunsLinesByIndex) {
    AutomationClient game;
    json all = game.Ask({{"cmd", "log"}, {"since", 0}});
    EXPECT_EQ(all["ok"], true);
    // The space after the 1 keeps a seed such as 10 from matching.
    EXPECT_THAT(Lines(all), Contains(HasSubstr("random seed 1 ")));
    // Guards the conversion to an unsigned index on the next line.
    ASSERT_TRUE(all["next"].is_number_unsigned());
    const std::size_t next = all["next"];
    EXPECT_GE(next, Lines(all).size());

    // Asking from "next" gives no lines and the same index back, so a caller can poll by passing
    // each "next" into its following request.
    json none = game.Ask({{"cmd", "log"}, {"since", next}});
    EXPECT_THAT(Lines(none), IsEmpty());
    EXPECT_EQ(none["next"], next);

    // A refused command is logged, and shows up after the index we had.
    game.AskLine("{\"cmd\":\"dance\"}");
    json later = game.Ask({{"cmd", "log"}, {"since", next}});
    EXPECT_THAT(Lines(later), Contains(HasSubstr("unknown command 'dance'")));
    EXPECT_GT(later["next"].get<std::size_t>(), next);
}

TEST(AutomationSession, TheEndOfInputEndsTheRunCleanly) {
    AutomationClient game;
    // Both commands are sent without reading, so their answers are still due when the input
    // closes.
    game.Send(json({{"cmd", "step"}, {"seconds", 1}}).dump());
    game.Send(json({{"cmd", "state"}}).dump());
    game.process().CloseInput();
    // Lines sent before the end are still answered.
    EXPECT_EQ(game.ReadAnswer()["frame"], 60);
    // The state command runs no frames, so its answer repeats the frame the step reached.
    EXPECT_EQ(game.ReadAnswer()["frame"], 60);
    EXPECT_EQ(game.process().ReadRest(), "");
    EXPECT_EQ(game.process().Wait(), 0);
}

TEST(AutomationSession, StopSignalsEndTheRunCleanly) {
    for (int signal : {SIGTERM, SIGINT}) {
        AutomationClient game;
        EXPECT_EQ(game.Ask({{"cmd", "step"}, {"seconds", 0.1}})["ok"], true);  // it is up and waiting
        game.process().Signal(signal);
        // Wait gives a negative number for a process killed by a signal, -15 for SIGTERM, so 0
        // means the game caught it and left by itself.
        EXPECT_EQ(game.process().Wait(), 0) << "signal " << signal << "; errors:\n" << game.process().ErrorOutput();
        EXPECT_THAT(game.process().ErrorOutput(), HasSubstr("signal " + std::to_string(signal) + ": ending the run"));
    }
}

TEST(AutomationSession, TheFpsOptionSetsTheFrameDelta) {
    AutomationClient game({"--fps", "30"});
    json step = game.Ask({{"cmd", "step"}, {"seconds", 2}});
    // 2 s at 30 fps make 60 frames; at 60 fps they would be 120.
    EXPECT_EQ(step["frame"], 60);
    EXPECT_NEAR(step.value("realTime", -1.0), 2.0, 1e-9);
}

}  // namespace
}  // namespace eng::test
