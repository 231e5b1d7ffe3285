/*
 * Reads typed members out of a JSON command and throws AutomationError with text that says what
 * was wanted. Construction checks that the command is an object and, given a member list, that it
 * has no unknown names. The getters use Require for presence and Wrong for type or range, and both
 * report through Refuse, which always throws, so code after such a call can rely on the value. The
 * Optional forms excuse only an absent member: one sent as null is refused like any other wrong
 * type.
 */
#include "engine/automation/CommandArgs.h"

#include <cmath>
#include <cstdio>

#include "engine/automation/AutomationError.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

using nlohmann::json;

// 600 rather than 6e+02, and 0.016667 rather than 0.016666666666666666.
std::string Format(double value) {
    // Handled first because printf's spelling of these values varies between platforms.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    char buffer[32];
    // A whole number below 1e15 has at most 15 digits, so it fits the buffer with its sign. Larger
    // ones take the other branch, where 1e20 prints as 1e+20.
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    } else {
        // Six significant digits: 1234.5678 prints as 1234.57.
        std::snprintf(buffer, sizeof buffer, "%.6g", value);
    }
    return buffer;
}

std::string Range(double lo, double hi) { return Str("[", Format(lo), ", ", Format(hi), "]"); }

// What was sent, short enough for an error line.
std::string Shown(const json& value) {
    // dump would print a float with all the digits needed to read it back.
    if (value.is_number_float()) return Format(value.get<double>());
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    constexpr std::size_t kMax = 40;
    // The cut counts bytes and may split a UTF-8 character; the replace handler used when
    // AutomationCommands dumps the error answer copes with that.
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

std::string Listed(std::span<const std::string_view> names) {
    std::string list;
    for (std::string_view n : names) list += Str(list.empty() ? "" : ", ", "\"", n, "\"");
    return list;
}

// Runs in the constructor's initializer list, before the object check in its body, so it has to
// accept any JSON value. "command" fills in when there is no usable name.
std::string NameOf(const json& command) {
    if (command.is_object()) {
        if (auto it = command.find("cmd"); it != command.end() && it->is_string()) return it->get<std::string>();
    }
    return "command";
}

}  // namespace

CommandArgs::CommandArgs(const json& command) : command_(command), name_(NameOf(command)) {
    if (!command_.is_object()) throw AutomationError("a command is a JSON object such as {\"cmd\":\"state\"}");
}

CommandArgs CommandArgs::Unchecked(const json& command) { return CommandArgs(command); }

CommandArgs::CommandArgs(const json& command, std::initializer_list<std::string_view> members)
    : CommandArgs(command) {
    // The delegated constructor has already thrown for anything but an object, so iterating by key
    // is valid here.
    for (auto it = command_.begin(); it != command_.end(); ++it) {
        const std::string& key = it.key();
        if (key == "cmd") continue;
        bool isKnown = false;
        for (std::string_view m : members) isKnown = isKnown || m == key;
        if (isKnown) continue;
        // Views the initializer list's array, which lives only as long as the constructor call's
        // full expression, so it must not be stored.
        const std::span<const std::string_view> known(members.begin(), members.size());
        // This throws, so the message below is reached only when there are names to list.
        if (known.empty()) Refuse(Str("takes no members besides \"cmd\" (got \"", key, "\")"));
        Refuse(Str("unknown member \"", key, "\" (it takes ", Listed(known), ")"));
    }
}

bool CommandArgs::Has(std::string_view member) const { return command_.contains(member); }

// Lets a handler choose by type without a refusal; a missing member gives false.
bool CommandArgs::IsString(std::string_view member) const {
    auto it = command_.find(member);
    return it != command_.end() && it->is_string();
}

void CommandArgs::Refuse(std::string_view member, std::string_view reason) const {
    throw AutomationError(Str(name_, ": \"", member, "\" ", reason));
}

void CommandArgs::Refuse(std::string_view reason) const { throw AutomationError(Str(name_, ": ", reason)); }

// `wanted` describes the value for the refusal, as in: step: needs "seconds" ([0, 600] appears
// here as part of the wanted text).
const json& CommandArgs::Require(std::string_view member, std::string_view wanted) const {
    auto it = command_.find(member);
    if (it == command_.end()) Refuse(Str("needs \"", member, "\" (", wanted, ")"));
    return *it;
}

// Sending 700 for a limit of 600 reads: step: "seconds" must be a finite number in [0, 600] (got
// 700).
void CommandArgs::Wrong(std::string_view member, std::string_view wanted, const json& value) const {
    Refuse(member, Str("must be ", wanted, " (got ", Shown(value), ")"));
}

double CommandArgs::Number(std::string_view member, double lo, double hi) const {
    const std::string wanted = Str("a finite number in ", Range(lo, hi));
    const json& value = Require(member, wanted);
    if (!value.is_number()) Wrong(member, wanted, value);
    const double number = value.get<double>();
    // NaN compares false with both bounds, so without isfinite it would pass. JSON text cannot
    // spell NaN, but a json value built in code can hold it.
    if (!std::isfinite(number) || number < lo || number > hi) Wrong(member, wanted, value);
    return number;
}

std::optional<double> CommandArgs::OptionalNumber(std::string_view member, double lo, double hi) const {
    if (!Has(member)) return std::nullopt;
    return Number(member, lo, hi);
}

std::int64_t CommandArgs::Integer(std::string_view member, std::int64_t lo, std::int64_t hi) const {
    const std::string wanted = Str("a whole number in [", lo, ", ", hi, "]");
    const json& value = Require(member, wanted);
    // Must come before the is_number_integer test, which is true for unsigned values too. The
    // parser stores non-negative whole numbers as unsigned.
    if (value.is_number_unsigned()) {
        // Compared as unsigned: 2^64 - 1 must not wrap round to -1.
        const std::uint64_t n = value.get<std::uint64_t>();
        // hi < 0 is tested first because a cast of -1 would become the largest unsigned value and
        // let everything through. A negative lo needs no test, since an unsigned value is above
        // it.
        if (hi < 0 || n > static_cast<std::uint64_t>(hi) || (lo >= 0 && n < static_cast<std::uint64_t>(lo))) {
            Wrong(member, wanted, value);
        }
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer()) {
        const std::int64_t n = value.get<std::int64_t>();
        if (n < lo || n > hi) Wrong(member, wanted, value);
        return n;
    }
    // A whole value written as a float is accepted: 1e3 gives 1000, while 2.5 fails the floor
    // test.
    if (value.is_number_float()) {
        const double n = value.get<double>();
        // The bounds as doubles may round outwards; the range check of the whole value below
        // is exact once it is known to fit.
        if (!std::isfinite(n) || n != std::floor(n) || n < static_cast<double>(lo) || n > static_cast<double>(hi) ||
            std::abs(n) >= 9.2e18) {
            Wrong(member, wanted, value);
        }
        // The cast cannot overflow: 9.2e18 is below 2^63, about 9.223e18. That limit also stops
        // 2^63 itself, which equals the largest int64 bound once that is rounded to double.
        const auto whole = static_cast<std::int64_t>(n);
        if (whole < lo || whole > hi) Wrong(member, wanted, value);
        return whole;
    }
    // Strings, booleans, null, arrays and objects end here; "5" in quotes is not converted.
    Wrong(member, wanted, value);
}

std::optional<std::int64_t> CommandArgs::OptionalInteger(std::string_view member, std::int64_t lo,
                                                         std::int64_t hi) const {
    if (!Has(member)) return std::nullopt;
    return Integer(member, lo, hi);
}

const std::string& CommandArgs::String(std::string_view member) const {
    const json& value = Require(member, "a string");
    if (!value.is_string()) Wrong(member, "a string", value);
    // A reference to the text inside the JSON value, not a copy.
    return value.get_ref<const std::string&>();
}

const std::string& CommandArgs::OneOf(std::string_view member, std::span<const std::string_view> allowed) const {
    // Built before the checks, so a missing, mistyped or unlisted value is answered with the full
    // list of choices.
    const std::string wanted = Str("one of ", Listed(allowed));
    const json& value = Require(member, wanted);
    if (!value.is_string()) Wrong(member, wanted, value);
    const std::string& text = value.get_ref<const std::string&>();
    for (std::string_view a : allowed) {
        // The match is exact, including case, and the string returned is the command's, not the
        // list's.
        if (a == text) return text;
    }
    Wrong(member, wanted, value);
}

bool CommandArgs::Bool(std::string_view member) const {
    const json& value = Require(member, "true or false");
    // Only JSON true and false pass; 0, 1 and "true" are refused.
    if (!value.is_boolean()) Wrong(member, "true or false", value);
    return value.get<bool>();
}

std::optional<bool> CommandArgs::OptionalBool(std::string_view member) const {
    // Keeps a member that was not sent apart from one sent as false.
    if (!Has(member)) return std::nullopt;
    return Bool(member);
}

}  // namespace eng
