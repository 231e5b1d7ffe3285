#pragma once
// The members of one automation command, read for its handler. Every reader checks that the
// member is there (or, for the Optional ones, absent), of the right JSON type and within its
// range, and otherwise throws AutomationError with the whole reason, naming the command, the
// member and what it may be:
//
//   CommandArgs args(command, {"x", "z"});            // any other member is refused
//   const double x = args.Number("x", -100, 100);     // teleport: "x" must be a finite number
//                                                     //   in [-100, 100] (got 1e+300)
//   const std::int64_t n = args.Integer("frames", 1, 600);
//   const std::string& action = args.OneOf("action", {"down", "up"});
//
// A handler reads all its members before it changes anything, so a refused command leaves the
// game as it was.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class CommandArgs {
public:
    // `members` are the members the command takes besides "cmd"; any other one is refused.
    CommandArgs(const nlohmann::json& command, std::initializer_list<std::string_view> members);
    // Reads members without checking which ones the command holds.
    static CommandArgs Unchecked(const nlohmann::json& command);

    // The command's "cmd", or "command" when there is none.
    const std::string& name() const { return name_; }
    bool Has(std::string_view member) const;
    bool IsString(std::string_view member) const;

    // A finite number in [lo, hi].
    double Number(std::string_view member, double lo, double hi) const;
    std::optional<double> OptionalNumber(std::string_view member, double lo, double hi) const;
    // A whole number in [lo, hi] (2.0 counts as 2; 2.5 and 4294967296 for [0, 10] do not).
    std::int64_t Integer(std::string_view member, std::int64_t lo, std::int64_t hi) const;
    std::optional<std::int64_t> OptionalInteger(std::string_view member, std::int64_t lo, std::int64_t hi) const;
    const std::string& String(std::string_view member) const;
    // One of `allowed`, spelt exactly.
    const std::string& OneOf(std::string_view member, std::span<const std::string_view> allowed) const;
    const std::string& OneOf(std::string_view member, std::initializer_list<std::string_view> allowed) const {
        return OneOf(member, std::span<const std::string_view>(allowed.begin(), allowed.size()));
    }
    bool Bool(std::string_view member) const;
    std::optional<bool> OptionalBool(std::string_view member) const;

    // Refuses the command for a reason of the handler's own about `member`:
    // Refuse("kind", "must name a row ...") → "spawn: \"kind\" must name a row ...".
    [[noreturn]] void Refuse(std::string_view member, std::string_view reason) const;
    // Refuses the command: "<cmd>: <reason>".
    [[noreturn]] void Refuse(std::string_view reason) const;

private:
    explicit CommandArgs(const nlohmann::json& command);
    const nlohmann::json& Require(std::string_view member, std::string_view wanted) const;
    [[noreturn]] void Wrong(std::string_view member, std::string_view wanted, const nlohmann::json& value) const;

    const nlohmann::json& command_;
    std::string name_;
};

}  // namespace eng
