#pragma once
// The command table of the automation port and the dispatch of one input line to one answer
// line. It knows nothing of standard input, so tests drive it directly. Main thread only.
//
// A handler gets the whole command object and returns the members of its answer besides "ok"
// (a JSON object, or null for none). It refuses by throwing AutomationError("message"); the
// answer is then {"ok":false,"error":"message"}. nlohmann type errors from reading a member of
// the wrong type are refused the same way. Handlers read their members through CommandArgs,
// which checks type and range and builds the refusal's text.
//
// Later code changes a command in one of two ways:
//   Register(name, handler)   replaces the handler (extensions of the name stay);
//   Extend(name, extension)   adds members to its answer after the handler succeeded.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class AutomationCommands {
public:
    using Handler = std::function<nlohmann::json(const nlohmann::json& command)>;
    using Extension = std::function<void(const nlohmann::json& command, nlohmann::json& answer)>;

    static constexpr std::size_t kMaxLineBytes = 1u << 20;  // longer lines are refused unread
    static constexpr int kMaxNesting = 64;                   // arrays and objects inside each other

    // ---- the table
    void Register(std::string name, Handler handler);
    void Extend(std::string name, Extension extension);
    // Removes the handler and the extensions of the name.
    void Unregister(std::string_view name);
    void Clear() { commands_.clear(); }
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;  // commands with a handler, sorted

    // ---- dispatch
    // The answer line (no newline) for one input line. There is always one: a blank line is
    // refused too, so every line sent gets exactly one answer.
    std::optional<std::string> ExecuteLine(std::string_view line);
    // The answer line for a parsed command.
    std::string Execute(const nlohmann::json& command);
    // The answer to a line of `length` bytes, over kMaxLineBytes, that was not kept.
    std::string RefuseLongLine(std::size_t length);
    static std::string ErrorAnswer(std::string_view message);

    // ---- reading members, for handlers (short forms of CommandArgs::Unchecked(command)...):
    // each throws AutomationError naming the command and the member when it is missing or of
    // the wrong type. Numbers are read through CommandArgs, with their range.
    static const std::string& RequireString(const nlohmann::json& command, std::string_view member);
    static bool RequireBool(const nlohmann::json& command, std::string_view member);

private:
    struct Command {
        Handler handler;
        std::vector<Extension> extensions;
    };
    std::string Refuse(std::string_view message);  // logs it too

    std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace eng
