// The game's command line: the parser on its own, then the binary's exit codes and output.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Options.h"
#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Tests the command line at two levels: argument lists go straight into the parser in this
// process, and a few runs start the real binary through RunGame to look at its exit status,
// standard output and standard error. The parser answers with an optional result plus an error
// string that the caller owns. Accepted and refused inputs sit in two tables, and a limit is often
// shown by a pair of rows, one in each.
std::optional<Options> Parse(const std::vector<std::string_view>& args, std::string& error) {
    return Options::Parse(args, error);
}

TEST(CommandLine, DefaultsWithoutArguments) {
    std::string error;
    std::optional<Options> o = Parse({}, error);
    // An empty result has to end the test here, since the checks below dereference it.
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->isHeadless);
    EXPECT_FALSE(o->hasAutomation);
    // No seed is an empty optional, not 0: the next test accepts 0 as a seed in its own right.
    EXPECT_FALSE(o->seed);
    EXPECT_EQ(o->fps, 60);
    EXPECT_FALSE(o->isFpsGiven);
    EXPECT_DOUBLE_EQ(o->frameDelta(), 1.0 / 60);
    EXPECT_TRUE(o->dataDir.empty());
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
    EXPECT_FALSE(o->isFullscreen);
    EXPECT_THAT(o->assetRoots, IsEmpty());
    EXPECT_TRUE(o->scene.empty());
    EXPECT_EQ(o->ads, AdsMode::Sim);
    EXPECT_FALSE(o->frames);
    EXPECT_FALSE(o->wantsHelp);
}

// Each row pairs an argument list with a predicate on the parsed options and a label for the
// failure text. A row looks only at the fields its predicate names, so a new option needs a row of
// its own.
TEST(CommandLine, EachOptionSetsItsField) {
    struct Case {
        std::vector<std::string_view> args;
        std::function<bool(const Options&)> check;
        const char* what;
    };
    // The largest seed is 2^64 - 1; one more is refused in the next table. The = form accepts a
    // value that starts with dashes, so --data-dir=--odd works. Repeating --fps replaces the value
    // (30 then 50 gives 50), while each --assets adds a root in the order given. With --help,
    // --frames passes although --headless is missing, which is otherwise an error.
    const std::vector<Case> cases = {
        {{"--headless"}, [](const Options& o) { return o.isHeadless; }, "headless"},
        {{"--automation"}, [](const Options& o) { return o.hasAutomation; }, "automation"},
        {{"--fullscreen"}, [](const Options& o) { return o.isFullscreen; }, "fullscreen"},
        {{"--gles"}, [](const Options& o) { return o.isGles; }, "gles"},
        {{"--help"}, [](const Options& o) { return o.wantsHelp; }, "help"},
        {{"--seed", "0"}, [](const Options& o) { return o.seed == 0u; }, "seed 0"},
        {{"--seed", "18446744073709551615"}, [](const Options& o) { return o.seed == UINT64_MAX; }, "largest seed"},
        {{"--seed=42"}, [](const Options& o) { return o.seed == 42u; }, "seed with ="},
        {{"--fps", "30"}, [](const Options& o) { return o.fps == 30 && o.isFpsGiven && o.frameDelta() == 1.0 / 30; }, "fps"},
        {{"--fps", "1"}, [](const Options& o) { return o.fps == 1; }, "lowest fps"},
        {{"--fps", "1000"}, [](const Options& o) { return o.fps == 1000; }, "highest fps"},
        {{"--data-dir", "/tmp/x y"}, [](const Options& o) { return o.dataDir == "/tmp/x y"; }, "data dir"},
        {{"--data-dir=--odd"}, [](const Options& o) { return o.dataDir == "--odd"; }, "data dir like an option"},
        {{"--width", "1920", "--height", "1080"},
         [](const Options& o) { return o.width == 1920 && o.height == 1080; }, "size"},
        {{"--assets", "a", "--assets", "b"},
         [](const Options& o) { return o.assetRoots == std::vector<std::filesystem::path>{"a", "b"}; },
         "asset roots in order"},
        {{"--scene", "GameScene"}, [](const Options& o) { return o.scene == "GameScene"; }, "scene"},
        {{"--ads", "instant"}, [](const Options& o) { return o.ads == AdsMode::Instant; }, "ads instant"},
        {{"--ads", "off"}, [](const Options& o) { return o.ads == AdsMode::Off; }, "ads off"},
        {{"--ads=sim"}, [](const Options& o) { return o.ads == AdsMode::Sim; }, "ads sim"},
        {{"--headless", "--frames", "5"}, [](const Options& o) { return o.frames == 5; }, "frames"},
        {{"--fps", "30", "--fps", "50"}, [](const Options& o) { return o.fps == 50; }, "the last one wins"},
        {{"--help", "--frames", "3"}, [](const Options& o) { return o.wantsHelp; }, "help ignores the rest"},
        {{"--headless", "--automation", "--seed", "1", "--data-dir", "/tmp/d"},
         [](const Options& o) {
             return o.isHeadless && o.hasAutomation && o.seed == 1u && o.dataDir == "/tmp/d";
         },
         "the test line"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<Options> o = Parse(c.args, error);
        ASSERT_TRUE(o) << c.what << ": " << error;
        EXPECT_TRUE(error.empty()) << c.what;
        EXPECT_TRUE(c.check(*o)) << c.what;
    }
}

// Each row holds a fragment of the expected message, not all of it: some pin the rule, some only
// that the offending text is quoted back.
TEST(CommandLine, BadArgumentsAreRefusedWithAMessageNamingTheProblem) {
    struct Case {
        std::vector<std::string_view> args;
        std::string error;
    };
    // The number 18446744073709551616 is 2^64, one past the largest seed. A following --headless
    // is not taken as a value, so --seed counts as having none, but -1 with its single dash is
    // taken and then refused as a number. For --fps, signs, spaces and decimals are refused too.
    // An empty value counts as missing. The row with --frames 0 and no --headless expects the
    // complaint about the number, so values are checked before combinations.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--Headless"}, "unknown option '--Headless'"},
        {{"-h"}, "unexpected argument '-h'"},
        {{"headless"}, "unexpected argument 'headless'"},
        {{"--"}, "unexpected argument '--'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "--headless"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "abc"}, "got 'abc'"},
        {{"--seed", "12x"}, "got '12x'"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--seed="}, "--seed needs a value"},
        {{"--fps", "0"}, "--fps needs a whole number from 1 to 1000, got '0'"},
        {{"--fps", "1001"}, "got '1001'"},
        {{"--fps", "-60"}, "got '-60'"},
        {{"--fps", "59.94"}, "got '59.94'"},
        {{"--fps", " 60"}, "got ' 60'"},
        {{"--fps", "+60"}, "got '+60'"},
        {{"--width", "0"}, "--width needs a whole number of pixels"},
        {{"--height", "99999"}, "--height needs a whole number of pixels"},
        {{"--width"}, "--width needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number"},
        {{"--headless", "--frames", "ten"}, "got 'ten'"},
        {{"--frames", "5"}, "--frames works only with --headless"},
        {{"--headless", "--automation", "--frames", "5"}, "cannot be used with --automation"},
        {{"--ads", "always"}, "--ads needs one of instant, off, sim, got 'always'"},
        {{"--ads"}, "--ads needs a value"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--assets"}, "--assets needs a value"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "--headless"}, "--scene needs a value"},
        {{"--headless", "extra"}, "unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.error;
        EXPECT_THAT(error, HasSubstr(c.error));
    }
}

TEST(CommandLine, ParseTakesArgvWithoutTheProgramName) {
    const char* argv[] = {"tarsuvo", "--headless", "--fps", "25"};
    std::string error;
    // The count of 4 includes the program name. This overload has to drop it, or tarsuvo would be
    // refused as an unexpected argument, as a bare headless is above.
    std::optional<Options> o = Options::Parse(4, argv, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->isHeadless);
    EXPECT_EQ(o->fps, 25);
}

TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = Options::Usage("tarsuvo");
    for (const char* option : {"--headless", "--automation", "--seed", "--fps", "--frames", "--data-dir", "--assets",
                               "--scene", "--width", "--height", "--fullscreen", "--gles", "--ads", "--help"}) {
        EXPECT_THAT(usage, HasSubstr(option));
    }
}

// ---- the binary

TEST(CommandLine, TheBinaryExitsWithCode2OnBadOptions) {
    // The third list shows that one bad value stops the run even after valid flags.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--fps", "0"}, {"--headless", "--automation", "--ads", "maybe"}, {"stray"}}) {
        FinishedRun run = RunGame(args);
        EXPECT_EQ(run.exitStatus, 2) << args.front();
        // Refusals go to standard error alone; the help asked for in the next test goes to
        // standard output.
        EXPECT_EQ(run.output, "") << args.front();
        EXPECT_THAT(run.errors, HasSubstr("tarsuvo: ")) << args.front();
        EXPECT_THAT(run.errors, HasSubstr("--help")) << args.front();
    }
}

TEST(CommandLine, HelpPrintsUsageAndExits0) {
    FinishedRun run = RunGame({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.output, HasSubstr("Usage: "));
    EXPECT_THAT(run.output, HasSubstr("--automation"));
}

TEST(CommandLine, AHeadlessRunWithFramesEndsByItself) {
    std::filesystem::path dataDir = MakeTempDir();
    // Three frames at 200 a second are 0.015 seconds of game time, and the frame count ends the
    // run with no command or signal from the test.
    FinishedRun run = RunGame({"--headless", "--frames", "3", "--fps", "200", "--seed", "7", "--data-dir",
                               dataDir.string()});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    // The space after 7 keeps a seed such as 70 from matching.
    EXPECT_THAT(run.errors, HasSubstr("random seed 7 "));
    std::filesystem::remove_all(dataDir);
}

TEST(CommandLine, WithoutASeedTheSeedInUseIsLogged) {
    std::filesystem::path dataDir = MakeTempDir();
    FinishedRun run = RunGame({"--headless", "--automation", "--data-dir", dataDir.string()});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // The seed cannot be known beforehand, so the pattern checks the shape of the line: digits,
    // then the option that would bring the same run back. The doubled backslashes make the
    // parentheses literal.
    EXPECT_THAT(run.errors, ::testing::ContainsRegex("random seed [0-9]+ \\(--seed [0-9]+ repeats this run\\)"));
    std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace eng::test
