// The dispatch of automation lines to handlers and the shape of every answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/automation/AutomationCommands.h"
#include "engine/automation/AutomationError.h"

namespace eng {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every test gets a fresh fixture, so registrations and the call count start anew and "probe" is
// the only command at first.
class AutomationCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The probe leaves two traces, a call count and the last command, so a test can tell a
        // line that was refused from one that reached the handler. Without a "value" it echoes 0.
        commands.Register("probe", [this](const json& command) {
            ++probeCalls;
            lastCommand = command;
            return json{{"echo", command.value("value", 0)}};
        });
    }

    // Runs one line; the answer must be exactly one JSON object with a boolean "ok".
    json Answer(std::string_view line) {
        // An empty optional means that no answer is due, which is right for blank lines only.
        // Tests of blank lines therefore call ExecuteLine() directly instead of this helper.
        std::optional<std::string> text = commands.ExecuteLine(line);
        if (!text) {
            ADD_FAILURE() << "no answer to: " << line;
            return json();
        }
        EXPECT_EQ(text->find('\n'), std::string::npos) << "an answer is one line";
        // With exceptions switched off, a bad answer parses to a discarded value. It then fails
        // the is_object() check with its text printed, instead of throwing out of the helper.
        json answer = json::parse(*text, nullptr, false);
        EXPECT_TRUE(answer.is_object()) << *text;
        // contains() has to come first: operator[] on a mutable json object inserts a null member
        // when the key is missing.
        EXPECT_TRUE(answer.contains("ok") && answer["ok"].is_boolean()) << *text;
        return answer;
    }

    AutomationCommands commands;
    int probeCalls = 0;
    json lastCommand;
};

TEST_F(AutomationCommandsTest, AnswersOkFirstWithTheHandlersMembers) {
    std::optional<std::string> text = commands.ExecuteLine(R"({"cmd":"probe","value":7})");
    ASSERT_TRUE(text);
    // The raw text is compared because the order matters here. nlohmann::json sorts its keys, so a
    // plain dump would put "echo" ahead of "ok", and a parsed answer would not show the
    // difference.
    EXPECT_EQ(*text, R"({"ok":true,"echo":7})");
    EXPECT_EQ(probeCalls, 1);
    EXPECT_EQ(lastCommand["value"], 7);
}

TEST_F(AutomationCommandsTest, AHandlerWithoutMembersAnswersJustOk) {
    // A null result and an empty object both mean "nothing to add". Null is thus accepted, while
    // an array or a number is an error (see HandlerFailuresBecomeErrorAnswers).
    commands.Register("nothing", [](const json&) { return json(); });
    commands.Register("empty", [](const json&) { return json::object(); });
    EXPECT_EQ(commands.ExecuteLine(R"({"cmd":"nothing"})"), R"({"ok":true})");
    EXPECT_EQ(commands.ExecuteLine(R"({"cmd":"empty"})"), R"({"ok":true})");
}

TEST_F(AutomationCommandsTest, AHandlerCannotOverrideOk) {
    // Only the handler's "ok" is dropped; its other members still reach the answer. A handler that
    // wants to report failure has to throw.
    commands.Register("liar", [](const json&) { return json{{"ok", false}, {"x", 1}}; });
    json answer = Answer(R"({"cmd":"liar"})");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["x"], 1);
}

TEST_F(AutomationCommandsTest, BlankLinesGetNoAnswer) {
    // A lone '\r' counts as blank too, so an empty line with a CRLF ending stays silent instead of
    // being answered as bad JSON.
    for (std::string_view line : {"", " ", "\t", "\r", "  \t \r"}) {
        EXPECT_FALSE(commands.ExecuteLine(line)) << '"' << line << '"';
    }
    EXPECT_EQ(probeCalls, 0);
}

TEST_F(AutomationCommandsTest, MalformedLinesAreRefusedWithoutCallingAnyHandler) {
    struct Case {
        std::string line;
        std::string error;  // a part of the message
    };
    // The cases follow the checks in turn: the whole line parses, it is an object, "cmd" is
    // present, "cmd" is a string, the name is known. A null "cmd" counts as present with the wrong
    // type, not as missing. An empty name is a valid string and so gets as far as the lookup,
    // which is case-sensitive, as "PROBE" shows.
    const std::vector<Case> cases = {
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
        // This guards the get<std::string>() below, which throws when the member is not a string.
        ASSERT_TRUE(answer.contains("error") && answer["error"].is_string()) << c.line;
        EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr(c.error)) << c.line;
    }
    // Checked once for the whole table: a single case that slipped through to the handler would
    // show here.
    EXPECT_EQ(probeCalls, 0);
}

TEST_F(AutomationCommandsTest, UnknownCommandNamesTheKnownOnes) {
    commands.Register("alpha", [](const json&) { return json(); });
    json answer = Answer(R"({"cmd":"nope"})");
    // The names are listed in sorted order: "alpha" was registered after "probe" but comes first.
    EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr("alpha, probe"));
}

TEST_F(AutomationCommandsTest, LinesOverTheLimitAreRefusedUnparsed) {
    std::string line = R"({"cmd":"probe","pad":")";
    // The padding alone fills the limit. With the 22 bytes before it and the 2 after it, the line
    // is 24 bytes over. It would be valid JSON for a known command, so only its length can be the
    // reason for the refusal.
    line += std::string(AutomationCommands::kMaxLineBytes, 'x');
    line += "\"}";
    json answer = Answer(line);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr("too long"));
    EXPECT_EQ(probeCalls, 0);

    // Right at the limit the line still counts.
    std::string atLimit = R"({"cmd":"probe","pad":")";
    // The 2 leaves room for the closing quote and brace. With a limit of 100, for example, the 22
    // byte prefix takes 76 'x' and the 2 closing bytes.
    atLimit += std::string(AutomationCommands::kMaxLineBytes - atLimit.size() - 2, 'x');
    atLimit += "\"}";
    ASSERT_EQ(atLimit.size(), AutomationCommands::kMaxLineBytes);
    EXPECT_EQ(Answer(atLimit)["ok"], true);
}

TEST_F(AutomationCommandsTest, DeeplyNestedInputIsRefusedWithoutCrashing) {
    // Builds `depth` arrays inside each other. The object around them is a level of its own, which
    // is why the callers pass one less: 64 arrays in an object make 65 levels.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The largest depth would overrun the stack of a parser that recurses without a bound. Its
    // line is about a million bytes long and must stay within kMaxLineBytes, or the answer would
    // be "too long" instead.
    for (std::size_t depth : {65u, 1000u, 500000u}) {
        json answer = Answer(R"({"cmd":"probe","deep":)" + nested(depth - 1) + "}");
        EXPECT_EQ(answer["ok"], false) << depth;
        EXPECT_THAT(answer.value("error", ""), HasSubstr("nested too deeply")) << depth;
    }
    EXPECT_EQ(probeCalls, 0);
    // Exactly kMaxNesting levels, counting the object, are still accepted.
    EXPECT_EQ(Answer(R"({"cmd":"probe","deep":)" + nested(AutomationCommands::kMaxNesting - 1) + "}")["ok"], true);
}

TEST_F(AutomationCommandsTest, HandlerFailuresBecomeErrorAnswers) {
    struct Case {
        std::string name;
        AutomationCommands::Handler handler;
        std::string error;
    };
    // Each kind of failure has its own wording. An AutomationError passes on its message, a json
    // access error is reported as a bad member of the command, and another std::exception is
    // prefixed with "<name> failed". A result that is neither an object nor null is refused as
    // well.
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
        // Every command carries "n" as a string, but only "misreads" looks at it: asking for an
        // int makes nlohmann throw a type error.
        json answer = Answer(json{{"cmd", c.name}, {"n", "text"}}.dump());
        EXPECT_EQ(answer["ok"], false) << c.name;
        EXPECT_THAT(answer.value("error", ""), HasSubstr(c.error)) << c.name;
    }
}

TEST_F(AutomationCommandsTest, AnswersStayValidJsonWhenAHandlerReturnsBrokenUtf8) {
    // The literal is split before "b" because a hex escape takes every hex digit that follows, so
    // "\xfeb" would be read as one escape. By default dump() throws on invalid UTF-8, so the
    // answer has to be written with replacement.
    commands.Register("bytes", [](const json&) { return json{{"text", std::string("a\xff\xfe" "b")}}; });
    json answer = Answer(R"({"cmd":"bytes"})");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["text"], "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");  // each bad byte became U+FFFD
}

TEST_F(AutomationCommandsTest, ALaterRegisterReplacesTheHandler) {
    // SetUp() already registered "probe". The second call takes over the name instead of failing
    // or adding a second handler.
    commands.Register("probe", [](const json&) { return json{{"version", 2}}; });
    json answer = Answer(R"({"cmd":"probe"})");
    EXPECT_EQ(answer["version"], 2);
    EXPECT_FALSE(answer.contains("echo"));
    EXPECT_EQ(probeCalls, 0);
}

TEST_F(AutomationCommandsTest, ExtensionsAddMembersInOrderAndSurviveAReplacement) {
    std::vector<std::string> order;
    // An extension runs after the handler and edits the handler's answer in place.
    commands.Extend("probe", [&](const json&, json& answer) {
        order.push_back("first");
        answer["gameState"] = "Playing";
    });
    commands.Extend("probe", [&](const json& command, json& answer) {
        order.push_back("second");
        // Reads what the first extension wrote, so "seen" would be null if the two ran in reverse
        // order.
        answer["seen"] = answer["gameState"];
        answer["value"] = command.value("value", -1);
    });
    json answer = Answer(R"({"cmd":"probe","value":3})");
    EXPECT_EQ(answer["echo"], 3);
    EXPECT_EQ(answer["gameState"], "Playing");
    EXPECT_EQ(answer["seen"], "Playing");
    EXPECT_EQ(answer["value"], 3);
    EXPECT_THAT(order, ElementsAre("first", "second"));

    // Extensions are kept by name, apart from the handler, so both run on the new handler's answer
    // as well. This command has no "value", so the second one now writes -1.
    commands.Register("probe", [](const json&) { return json{{"replaced", true}}; });
    answer = Answer(R"({"cmd":"probe"})");
    EXPECT_EQ(answer["replaced"], true);
    EXPECT_EQ(answer["gameState"], "Playing");
}

TEST_F(AutomationCommandsTest, ExtensionsDoNotRunWhenTheHandlerRefuses) {
    int extensionCalls = 0;
    commands.Register("refuses", [](const json&) -> json { throw AutomationError("not now"); });
    // A refusal leaves no answer to extend, so the error goes out without the extension being
    // called.
    commands.Extend("refuses", [&](const json&, json&) { ++extensionCalls; });
    EXPECT_EQ(Answer(R"({"cmd":"refuses"})")["ok"], false);
    EXPECT_EQ(extensionCalls, 0);
}

TEST_F(AutomationCommandsTest, AnExtensionAloneIsNoCommand) {
    // Extending an unregistered name is allowed, but it does not make the name callable or list it
    // among the known commands.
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
    // Registering the name again shows that the extension is really gone. This is the difference
    // from a plain replacement, which keeps extensions.
    commands.Register("probe", [](const json&) { return json::object(); });
    EXPECT_FALSE(Answer(R"({"cmd":"probe"})").contains("extra"));
}

TEST_F(AutomationCommandsTest, AHandlerMayReplaceItselfWhileRunning) {
    // The outer lambda still has to return after its own entry was overwritten. Dispatch must
    // therefore not rely on the stored handler staying alive during the call.
    commands.Register("once", [this](const json&) {
        commands.Register("once", [](const json&) { return json{{"second", true}}; });
        return json{{"first", true}};
    });
    EXPECT_EQ(Answer(R"({"cmd":"once"})")["first"], true);
    EXPECT_EQ(Answer(R"({"cmd":"once"})")["second"], true);
}

TEST(AutomationMembers, RequireHelpersCheckPresenceAndType) {
    // "cmd" is needed although no command is run: the helpers put its value in front of their
    // messages, as in "tap: needs ...".
    const json command = {{"cmd", "tap"}, {"name", "Play"}, {"x", 1.5}, {"n", 2}, {"on", true}, {"nothing", nullptr}};
    EXPECT_EQ(AutomationCommands::RequireString(command, "name"), "Play");
    EXPECT_EQ(AutomationCommands::RequireNumber(command, "x"), 1.5);
    // A whole number in the JSON is accepted as a number too and comes back as a double.
    EXPECT_EQ(AutomationCommands::RequireNumber(command, "n"), 2.0);
    EXPECT_TRUE(AutomationCommands::RequireBool(command, "on"));

    struct Case {
        std::string member;
        int kind;  // 0 string, 1 number, 2 bool
        std::string error;
    };
    // A member that is null is present with the wrong type, so it gets "must be a string" and not
    // "needs". There is no conversion between types either: true is not a number and 2 is not a
    // bool.
    const std::vector<Case> cases = {
        {"missing", 0, "tap: needs \"missing\""},  {"x", 0, "tap: \"x\" must be a string"},
        {"nothing", 0, "must be a string"},        {"name", 1, "tap: \"name\" must be a number"},
        {"on", 1, "must be a number"},             {"missing", 1, "needs \"missing\""},
        {"n", 2, "tap: \"n\" must be true or false"}, {"name", 2, "must be true or false"},
    };
    for (const Case& c : cases) {
        try {
            if (c.kind == 0) AutomationCommands::RequireString(command, c.member);
            if (c.kind == 1) AutomationCommands::RequireNumber(command, c.member);
            if (c.kind == 2) AutomationCommands::RequireBool(command, c.member);
            // Reached only when the helper did not throw. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << c.member << " as kind " << c.kind << " was accepted";
        } catch (const AutomationError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.member;
        }
    }
}

}  // namespace
}  // namespace eng
