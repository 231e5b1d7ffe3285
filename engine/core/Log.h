#pragma once
// The engine's logger: one line per event, with a module prefix ("Resources: no asset at ...").
// Lines go to standard error and into an in-memory buffer that the automation port and the
// tests read by index. Safe to call from any thread.

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Write(LogLevel level, std::string_view module, std::string_view message);

    static void Info(std::string_view module, std::string_view message) { Write(LogLevel::Info, module, message); }
    static void Warning(std::string_view module, std::string_view message) { Write(LogLevel::Warning, module, message); }
    static void Error(std::string_view module, std::string_view message) { Write(LogLevel::Error, module, message); }

    // Index of the next line to be written; lines keep their index for the life of the process.
    static std::size_t NextIndex();
    // Lines from index `since` on (fewer when old lines were dropped from the buffer).
    static std::vector<std::string> LinesSince(std::size_t since);
    // Whether lines are echoed to standard error (on by default).
    static void SetEcho(bool echo);
};

// Builds a message from pieces: Str("loaded ", count, " objects").
template <typename... Parts>
std::string Str(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

}  // namespace eng
