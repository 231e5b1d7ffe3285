// The dispatch of automation lines to handlers and the shape of every answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/automation/AutomationCommands.h"
#include "engine/automation/AutomationError.h"
#include "engine/automation/CommandArgs.h"

namespace eng {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives the dispatcher as a client would: a text line goes into ExecuteLine and the answer comes
// back as text, which Answer parses and checks for shape. SetUp registers the single command
// "probe", whose handler counts its calls and keeps the last command. A test can thus prove both
// what reached a handler and, with a count of zero, that a refused line reached none.
class AutomationCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Capturing this is sound because the dispatcher is a member of the same fixture as the
        // counters. A command without "value" echoes 0.
        commands.Register("probe", [this](const json& command) {
            ++probeCalls;
            lastCommand = command;
            return json{{"echo", command.value("value", 0)}};
        });
    }

    // Runs one line; the answer must be exactly one JSON object with a boolean "ok".
    json Answer(std::string_view line) {
        // A missing answer fails the expectation but does not stop the helper. The empty text used
        // in its place then fails the object check below, so an empty optional is never
        // dereferenced.
        const std::optional<std::string> answered = commands.ExecuteLine(line);
        EXPECT_TRUE(answered) << "every line is answered: " << line;
        const std::string text = answered.value_or("");
        EXPECT_EQ(text.find('\n'), std::string::npos) << "an answer is one line";
        // The last argument turns off parse exceptions: bad text yields a discarded value, which
        // is_object() reports as a plain test failure with the text attached.
        json answer = json::parse(text, nullptr, false);
        EXPECT_TRUE(answer.is_object()) << text;
        EXPECT_TRUE(answer.contains("ok") && answer["ok"].is_boolean()) << text;
        return answer;
    }

    AutomationCommands commands;
    int probeCalls = 0;
    json lastCommand;
};

TEST_F(AutomationCommandsTest, AnswersOkFirstWithTheHandlersMembers) {
    // Comparing raw text pins the member order, which a parsed answer would lose. A plain nlohmann
    // object sorts its keys and would print "echo" before "ok", so the dispatcher has to put "ok"
    // in front itself.
    EXPECT_EQ(commands.ExecuteLine(R"({"cmd":"probe","value":7})"), R"({"ok":true,"echo":7})");
    EXPECT_EQ(probeCalls, 1);
    EXPECT_EQ(lastCommand["value"], 7);
}

TEST_F(AutomationCommandsTest, AHandlerWithoutMembersAnswersJustOk) {
    // json() is null and json::object() is {}. Both count as "no members", while other values that
    // are not objects are refused, as HandlerFailuresBecomeErrorAnswers checks.
    commands.Register("nothing", [](const json&) { return json(); });
    commands.Register("empty", [](const json&) { return json::object(); });
    EXPECT_EQ(commands.ExecuteLine(R"({"cmd":"nothing"})"), R"({"ok":true})");
    EXPECT_EQ(commands.ExecuteLine(R"({"cmd":"empty"})"), R"({"ok":true})");
}

TEST_F(AutomationCommandsTest, AHandlerCannotOverrideOk) {
    // The dispatcher's own "ok" wins over the handler's, and the remaining members still pass
    // through. A handler reports failure by throwing, not by returning "ok": false.
    commands.Register("liar", [](const json&) { return json{{"ok", false}, {"x", 1}}; });
    json answer = Answer(R"({"cmd":"liar"})");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["x"], 1);
}

TEST_F(AutomationCommandsTest, MalformedLinesAreRefusedWithoutCallingAnyHandler) {
    struct Case {
        std::string line;
        std::string error;  // a part of the message
    };
    // The rows follow the stages a line must pass: not blank, valid JSON, an object, has "cmd",
    // "cmd" is a string, the name is known. For example {"cmd":42} passes the first four and fails
    // on the type. The "PROBE" row shows that names are case-sensitive, and the empty name is
    // treated as unknown, not as missing.
    const std::vector<Case> cases = {
        {"", "blank line"},
        {" ", "blank line"},
        {"\t\r", "blank line"},
        {"probe", "not JSON"},
        {"{\"cmd\":\"probe\"", "not JSON"},
        {"{\"cmd\":\"probe\"} trailing", "not JSON"},
        {"{'cmd':'probe'}", "not JSON"},
        {"[\"probe\"]", "JSON object"},
        {"\"probe\"", "JSON object"},
        {"42", "JSON object"},
        {"null", "JSON object"},
        {"{}", "no \"cmd\""},
        {"{\"command\":\"probe\"}", "no \"cmd\""},
        {"{\"cmd\":42}", "\"cmd\" must be a string"},
        {"{\"cmd\":null}", "\"cmd\" must be a string"},
        {"{\"cmd\":[\"probe\"]}", "\"cmd\" must be a string"},
        {"{\"cmd\":\"PROBE\"}", "unknown command 'PROBE'"},
        {"{\"cmd\":\"\"}", "unknown command ''"},
    };
    for (const Case& c : cases) {
        json answer = Answer(c.line);
        EXPECT_EQ(answer["ok"], false) << c.line;
        // Stops the test here if there is no error text, because get<std::string>() on the next
        // line would throw on a missing or non-string member.
        ASSERT_TRUE(answer.contains("error") && answer["error"].is_string()) << c.line;
        EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr(c.error)) << c.line;
    }
    EXPECT_EQ(probeCalls, 0);
}

TEST_F(AutomationCommandsTest, UnknownCommandNamesTheKnownOnes) {
    // Registered after "probe" yet expected before it, so the known names are not listed in order
    // of registration.
    commands.Register("alpha", [](const json&) { return json(); });
    json answer = Answer(R"({"cmd":"nope"})");
    EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr("alpha, probe"));
}

TEST_F(AutomationCommandsTest, LinesOverTheLimitAreRefusedUnparsed) {
    std::string line = R"({"cmd":"probe","pad":")";
    line += std::string(AutomationCommands::kMaxLineBytes, 'x');
    line += "\"}";
    json answer = Answer(line);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr("too long"));
    EXPECT_EQ(probeCalls, 0);

    // Right at the limit the line still counts.
    std::string atLimit = R"({"cmd":"probe","pad":")";
    // The 2 reserves room for the closing quote and brace. With the 22-byte opening the sum is 22
    // + (limit - 24) + 2, exactly the limit; the ASSERT below guards this arithmetic.
    atLimit += std::string(AutomationCommands::kMaxLineBytes - atLimit.size() - 2, 'x');
    atLimit += "\"}";
    ASSERT_EQ(atLimit.size(), AutomationCommands::kMaxLineBytes);
    EXPECT_EQ(Answer(atLimit)["ok"], true);
}

TEST_F(AutomationCommandsTest, DeeplyNestedInputIsRefusedWithoutCrashing) {
    // Brackets are balanced, so the text is valid JSON at any depth and is refused for its
    // nesting, not its syntax.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The enclosing object is a level of its own, hence depth - 1 arrays: 64 arrays inside the
    // object make 65 levels. These depths are literals, so raising kMaxNesting to 65 or more would
    // make the first one acceptable and fail this test.
    for (std::size_t depth : {65u, 1000u, 500000u}) {
        json answer = Answer(R"({"cmd":"probe","deep":)" + nested(depth - 1) + "}");
        EXPECT_EQ(answer["ok"], false) << depth;
        EXPECT_THAT(answer.value("error", ""), HasSubstr("nested too deeply")) << depth;
    }
    EXPECT_EQ(probeCalls, 0);
    // The same count at the boundary: kMaxNesting - 1 arrays plus the object make exactly
    // kMaxNesting levels, which is still accepted.
    EXPECT_EQ(Answer(R"({"cmd":"probe","deep":)" + nested(AutomationCommands::kMaxNesting - 1) + "}")["ok"], true);
}

TEST_F(AutomationCommandsTest, HandlerFailuresBecomeErrorAnswers) {
    struct Case {
        std::string name;
        AutomationCommands::Handler handler;
        std::string error;
    };
    // The kind of failure decides the wording. An AutomationError's text is meant for the client
    // and is expected as thrown; a JSON access error is reported as "bad member" after the
    // command's name; any other std::exception reads "<name> failed: <what>". The last two
    // handlers succeed but return something that cannot hold "ok".
    const std::vector<Case> cases = {
        {"refuses", [](const json&) -> json { throw AutomationError("no such button 'Play'"); },
         "no such button 'Play'"},
        {"misreads", [](const json& c) -> json { return json{{"n", c.at("n").get<int>()}}; }, "misreads: bad member"},
        {"breaks", [](const json&) -> json { throw std::runtime_error("disk gone"); }, "breaks failed: disk gone"},
        {"array", [](const json&) { return json::array({1, 2}); }, "not an object"},
        {"number", [](const json&) { return json(3); }, "not an object"},
    };
    for (const Case& c : cases) {
        commands.Register(c.name, c.handler);
        // Each case is sent "n" as text. Just "misreads" looks at it, and its get<int>() throws
        // because "text" is not a number.
        json answer = Answer(json{{"cmd", c.name}, {"n", "text"}}.dump());
        EXPECT_EQ(answer["ok"], false) << c.name;
        EXPECT_THAT(answer.value("error", ""), HasSubstr(c.error)) << c.name;
    }
}

TEST_F(AutomationCommandsTest, AnswersStayValidJsonWhenAHandlerReturnsBrokenUtf8) {
    // The literal is split before "b" because a hex escape takes as many hex digits as follow, so
    // "\xfeb" would be read as one escape. By default nlohmann's dump throws on invalid UTF-8, so
    // the answer must be written with replacement turned on.
    commands.Register("bytes", [](const json&) { return json{{"text", std::string("a\xff\xfe" "b")}}; });
    json answer = Answer(R"({"cmd":"bytes"})");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["text"], "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");  // each bad byte became U+FFFD
}

TEST_F(AutomationCommandsTest, ALaterRegisterReplacesTheHandler) {
    // Replaces the handler from SetUp, so the count stays 0 and "echo" is gone.
    commands.Register("probe", [](const json&) { return json{{"version", 2}}; });
    json answer = Answer(R"({"cmd":"probe"})");
    EXPECT_EQ(answer["version"], 2);
    EXPECT_FALSE(answer.contains("echo"));
    EXPECT_EQ(probeCalls, 0);
}

TEST_F(AutomationCommandsTest, ExtensionsAddMembersInOrderAndSurviveAReplacement) {
    std::vector<std::string> order;
    // Extensions run after the handler and edit its answer in place. The second one copies
    // "gameState", which exists at that point because the first has already run.
    commands.Extend("probe", [&](const json&, json& answer) {
        order.push_back("first");
        answer["gameState"] = "Playing";
    });
    commands.Extend("probe", [&](const json& command, json& answer) {
        order.push_back("second");
        answer["seen"] = answer["gameState"];
        answer["value"] = command.value("value", -1);
    });
    json answer = Answer(R"({"cmd":"probe","value":3})");
    EXPECT_EQ(answer["echo"], 3);
    EXPECT_EQ(answer["gameState"], "Playing");
    EXPECT_EQ(answer["seen"], "Playing");
    EXPECT_EQ(answer["value"], 3);
    EXPECT_THAT(order, ElementsAre("first", "second"));

    // Register swaps the handler and leaves the extensions attached, so "gameState" appears in the
    // new handler's answer as well. Unregister is the call that drops them.
    commands.Register("probe", [](const json&) { return json{{"replaced", true}}; });
    answer = Answer(R"({"cmd":"probe"})");
    EXPECT_EQ(answer["replaced"], true);
    EXPECT_EQ(answer["gameState"], "Playing");
}

TEST_F(AutomationCommandsTest, ExtensionsDoNotRunWhenTheHandlerRefuses) {
    int extensionCalls = 0;
    commands.Register("refuses", [](const json&) -> json { throw AutomationError("not now"); });
    // The handler throws before there is an answer to extend, so the extension must be skipped
    // along with it.
    commands.Extend("refuses", [&](const json&, json&) { ++extensionCalls; });
    EXPECT_EQ(Answer(R"({"cmd":"refuses"})")["ok"], false);
    EXPECT_EQ(extensionCalls, 0);
}

TEST_F(AutomationCommandsTest, AnExtensionAloneIsNoCommand) {
    // An extension may be added for a name that has no handler. It does not make the name
    // callable, and Has and Names do not report it.
    commands.Extend("ghost", [](const json&, json& answer) { answer["x"] = 1; });
    EXPECT_FALSE(commands.Has("ghost"));
    EXPECT_THAT(commands.Names(), ElementsAre("probe"));
    EXPECT_THAT(Answer(R"({"cmd":"ghost"})").value("error", ""), HasSubstr("unknown command"));
}

TEST_F(AutomationCommandsTest, UnregisterRemovesHandlerAndExtensions) {
    commands.Extend("probe", [](const json&, json& answer) { answer["extra"] = true; });
    commands.Unregister("probe");
    EXPECT_FALSE(commands.Has("probe"));
    EXPECT_EQ(Answer(R"({"cmd":"probe"})")["ok"], false);
    // Registering the name again with an empty handler is what exposes a leftover: had Unregister
    // kept the extension, "extra" would show up in this answer.
    commands.Register("probe", [](const json&) { return json::object(); });
    EXPECT_FALSE(Answer(R"({"cmd":"probe"})").contains("extra"));
}

TEST_F(AutomationCommandsTest, AHandlerMayReplaceItselfWhileRunning) {
    commands.Register("once", [this](const json&) {
        // This replaces the handler that is executing right now. The dispatcher must keep the
        // running one alive until it returns, for example by calling a copy; otherwise its closure
        // would be destroyed mid-call. The new handler takes effect from the next line.
        commands.Register("once", [](const json&) { return json{{"second", true}}; });
        return json{{"first", true}};
    });
    EXPECT_EQ(Answer(R"({"cmd":"once"})")["first"], true);
    EXPECT_EQ(Answer(R"({"cmd":"once"})")["second"], true);
}

// The readers every handler uses: what they accept, and refusals that name the command, the
// member and what it may be.
TEST(AutomationMembers, ReadersCheckPresenceTypeAndRange) {
    // Several values are picked to catch narrowing. "big" is 2^32, whose low 32 bits are 0, so a
    // cast to 32 bits would slip into [0, 5]. "top" is 2^64-1, which turns into -1 as a signed
    // number and would slip into [-1, 5]. The NaN can be built here in code, though JSON text
    // cannot express it.
    const json command = {{"cmd", "tap"},       {"name", "Play"},   {"x", 1.5},         {"n", 2},
                          {"two", 2.0},         {"on", true},       {"nothing", nullptr}, {"big", 4294967296ll},
                          {"huge", 1e300},      {"top", std::numeric_limits<std::uint64_t>::max()},
                          {"nan", std::nan("")}, {"minus", -3}};
    // Skips the check for unknown members, which the public constructor makes; most of the members
    // here would fail it in any single read.
    const CommandArgs args = CommandArgs::Unchecked(command);
    EXPECT_EQ(AutomationCommands::RequireString(command, "name"), "Play");
    EXPECT_TRUE(AutomationCommands::RequireBool(command, "on"));
    EXPECT_EQ(args.Number("x", 0, 2), 1.5);
    EXPECT_EQ(args.Integer("n", 0, 5), 2);
    EXPECT_EQ(args.Integer("two", 0, 5), 2) << "a whole number sent as 2.0";
    EXPECT_EQ(args.Integer("minus", -5, 0), -3);
    EXPECT_EQ(args.OneOf("name", {"Stop", "Play"}), "Play");
    // A missing member gives nullopt, but one that is present is still checked: OptionalBool("n")
    // in the table below refuses the 2.
    EXPECT_EQ(args.OptionalNumber("missing", 0, 1), std::nullopt);
    EXPECT_EQ(args.OptionalInteger("n", 0, 5), 2);

    struct Case {
        std::string what;
        std::function<void()> read;
        std::string error;
    };
    // An absent member reads "needs ..." and a wrong one "must be ... (got ...)", both with the
    // same description of what is allowed. In the "unknown member" row "big" is the one named
    // because the object iterates in key order and "big" sorts first.
    const std::vector<Case> cases = {
        {"missing string", [&] { AutomationCommands::RequireString(command, "missing"); }, "tap: needs \"missing\" (a string)"},
        {"number as string", [&] { args.String("x"); }, "tap: \"x\" must be a string (got 1.5)"},
        {"null as string", [&] { args.String("nothing"); }, "\"nothing\" must be a string (got null)"},
        {"string as bool", [&] { AutomationCommands::RequireBool(command, "name"); }, "tap: \"name\" must be true or false (got \"Play\")"},
        {"string as number", [&] { args.Number("name", 0, 1); }, "tap: \"name\" must be a finite number in [0, 1] (got \"Play\")"},
        {"bool as number", [&] { args.Number("on", 0, 1); }, "\"on\" must be a finite number in [0, 1]"},
        {"above the range", [&] { args.Number("x", 0, 1); }, "\"x\" must be a finite number in [0, 1] (got 1.5)"},
        {"below the range", [&] { args.Number("minus", 0, 600); }, "\"minus\" must be a finite number in [0, 600] (got -3)"},
        {"huge", [&] { args.Number("huge", -1e5, 1e5); }, "in [-100000, 100000] (got 1e+300)"},
        {"NaN", [&] { args.Number("nan", -1, 1); }, "\"nan\" must be a finite number in [-1, 1]"},
        {"missing number", [&] { args.Number("missing", 0, 1); }, "tap: needs \"missing\" (a finite number in [0, 1])"},
        {"fraction as whole", [&] { args.Integer("x", 0, 5); }, "\"x\" must be a whole number in [0, 5] (got 1.5)"},
        {"2^32 as a kind", [&] { args.Integer("big", 0, 5); }, "\"big\" must be a whole number in [0, 5] (got 4294967296)"},
        {"2^64-1 does not wrap", [&] { args.Integer("top", -1, 5); }, "\"top\" must be a whole number in [-1, 5]"},
        {"huge as whole", [&] { args.Integer("huge", 0, 1000000000); }, "\"huge\" must be a whole number"},
        {"NaN as whole", [&] { args.Integer("nan", 0, 5); }, "\"nan\" must be a whole number"},
        {"unknown word", [&] { args.OneOf("name", {"down", "up"}); }, "\"name\" must be one of \"down\", \"up\" (got \"Play\")"},
        {"number as bool", [&] { args.OptionalBool("n"); }, "\"n\" must be true or false (got 2)"},
        {"unknown member", [&] { CommandArgs(command, {"name"}); }, "tap: unknown member \"big\" (it takes \"name\")"},
        {"no members", [&] { CommandArgs(json{{"cmd", "state"}, {"x", 1}}, {}); }, "state: takes no members besides \"cmd\" (got \"x\")"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            // Reached when the read did not throw. ADD_FAILURE records the failure without
            // throwing, so the loop goes on to the next case.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const AutomationError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.what;
        }
    }
}

}  // namespace
}  // namespace eng
