/*
 * Turns one input line into one JSON answer line. ExecuteLine bounds and parses the text, then
 * Execute looks the name up in commands_ and runs its handler, followed by its extensions, over
 * one shared answer object. What the sender got wrong goes through Refuse, which logs a warning; a
 * fault in the handler itself is logged as an error. An entry may hold extensions alone, so a name
 * counts as a command only once it has a handler.
 */
#include "engine/automation/AutomationCommands.h"

#include "engine/automation/AutomationError.h"
#include "engine/automation/CommandArgs.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

using nlohmann::json;

// Log lines and names may hold bytes that are not UTF-8; an answer must still go out.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// nlohmann's messages start with "[json.exception.type_error.302] "; the user needs the rest.
std::string_view WithoutExceptionTag(std::string_view what) {
    // The result is a view into `what`, so it must be used while the exception that owns the text
    // is alive.
    if (what.starts_with("[json.exception.")) {
        if (std::size_t end = what.find("] "); end != std::string_view::npos) return what.substr(end + 2);
    }
    return what;
}

// Thrown from the parser callback to abandon the parse at once. It is not a json::exception, so
// ExecuteLine can tell too much depth from bad syntax.
struct NestedTooDeeply {};

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// the table

void AutomationCommands::Register(std::string name, Handler handler) {
    // Only the handler member is assigned, which is what leaves the extensions of an existing
    // entry in place.
    commands_[std::move(name)].handler = std::move(handler);
}

void AutomationCommands::Extend(std::string name, Extension extension) {
    // This may create the entry before there is a handler; the extension then waits for Register.
    // Extensions run in the order they were added.
    commands_[std::move(name)].extensions.push_back(std::move(extension));
}

void AutomationCommands::Unregister(std::string_view name) {
    // find takes the string_view directly through std::less<>, with no temporary std::string. An
    // unknown name is ignored.
    if (auto it = commands_.find(name); it != commands_.end()) commands_.erase(it);
}

bool AutomationCommands::Has(std::string_view name) const {
    auto it = commands_.find(name);
    return it != commands_.end() && it->second.handler;
}

std::vector<std::string> AutomationCommands::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, command] : commands_) {
        if (command.handler) names.push_back(name);
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// dispatch

std::string AutomationCommands::ErrorAnswer(std::string_view message) {
    // Dumping the message as a JSON string escapes quotes and newlines, so the answer stays valid
    // and on one line.
    return "{\"ok\":false,\"error\":" + Dump(json(std::string(message))) + "}";
}

std::string AutomationCommands::Refuse(std::string_view message) {
    Log::Warning("Automation", Str("refused: ", message));
    return ErrorAnswer(message);
}

std::string AutomationCommands::RefuseLongLine(std::size_t length) {
    return Refuse(Str("line too long (", length, " bytes; a command line has at most ", kMaxLineBytes, ")"));
}

std::optional<std::string> AutomationCommands::ExecuteLine(std::string_view line) {
    // Checked before parsing, so an oversized line costs no parse: 1048576 bytes pass, 1048577 do
    // not.
    if (line.size() > kMaxLineBytes) return RefuseLongLine(line.size());
    if (IsBlank(line)) return Refuse("a blank line is no command (send one JSON object a line, such as {\"cmd\":\"state\"})");
    json command;
    try {
        // Copying or printing a value is recursive, so nesting is bounded where it comes in.
        command = json::parse(line, [](int depth, json::parse_event_t, json&) {
            // The outermost object opens at depth 0, so a container opening inside 64 others is
            // refused. Returning false would only drop that value and parse on.
            if (depth >= kMaxNesting) throw NestedTooDeeply();
            return true;
        });
    } catch (const NestedTooDeeply&) {
        return Refuse(Str("nested too deeply (at most ", kMaxNesting, " levels)"));
    } catch (const json::exception& e) {
        return Refuse(Str("not JSON: ", WithoutExceptionTag(e.what())));
    }
    return Execute(command);
}

std::string AutomationCommands::Execute(const json& command) {
    // The parser also accepts a bare 42 or an array, which have no members to look up.
    if (!command.is_object()) {
        return Refuse("a command is a JSON object such as {\"cmd\":\"state\"}");
    }
    auto cmd = command.find("cmd");
    if (cmd == command.end()) return Refuse("the command has no \"cmd\" member");
    if (!cmd->is_string()) return Refuse("\"cmd\" must be a string");
    // Refers to the command's own text, not the table's key, so it stays valid for the messages
    // below even if the handler unregisters itself.
    const std::string& name = cmd->get_ref<const std::string&>();

    auto it = commands_.find(name);
    if (it == commands_.end() || !it->second.handler) {
        std::string known;
        for (const std::string& n : Names()) known += (known.empty() ? "" : ", ") + n;
        return Refuse(Str("unknown command '", name, "' (known: ", known, ")"));
    }
    // Copies: a handler may register or replace commands while it runs.
    Handler handler = it->second.handler;
    // An extension that the handler adds to its own name therefore first runs with the next
    // command.
    std::vector<Extension> extensions = it->second.extensions;

    json answer;
    try {
        answer = handler(command);
        // A handler with nothing to say may return null; extensions still get an object to add to.
        if (answer.is_null()) answer = json::object();
        if (!answer.is_object()) {
            Log::Error("Automation", Str("the handler of '", name, "' answered with a ", answer.type_name(),
                                         "; a handler returns a JSON object of answer members"));
            return ErrorAnswer(Str(name, ": internal error (the command's answer is not an object)"));
        }
        // An extension that throws turns the whole answer into an error, though what the handler
        // did stays done.
        for (const Extension& extend : extensions) extend(command, answer);
    } catch (const AutomationError& e) {
        // The order of the catches matters: both this type and json::exception derive from
        // std::exception, so the general one must come last.
        return Refuse(e.what());
    } catch (const json::exception& e) {
        return Refuse(Str(name, ": bad member: ", WithoutExceptionTag(e.what())));
    } catch (const std::exception& e) {
        Log::Error("Automation", Str("'", name, "' failed: ", e.what()));
        return ErrorAnswer(Str(name, " failed: ", e.what()));
    }

    // "ok" first, so a reader sees at once how it went.
    answer.erase("ok");
    // Splicing an empty object below would leave a stray comma: {"ok":true,}.
    if (answer.empty()) return "{\"ok\":true}";
    std::string members = Dump(answer);
    // Dropping the opening brace joins the two: {"frame":3} becomes {"ok":true,"frame":3}.
    return "{\"ok\":true," + members.substr(1);
}

// ---------------------------------------------------------------------------------------------
// reading members

const std::string& AutomationCommands::RequireString(const json& command, std::string_view member) {
    // Unchecked, because a helper that reads one member does not know the full list the command
    // takes.
    return CommandArgs::Unchecked(command).String(member);
}

bool AutomationCommands::RequireBool(const json& command, std::string_view member) {
    return CommandArgs::Unchecked(command).Bool(member);
}

}  // namespace eng
