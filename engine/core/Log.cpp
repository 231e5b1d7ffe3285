/*
 * Formats log messages, echoes them to the platform's output and keeps the recent ones in memory
 * under running indexes. All calls share one LogState, guarded by its mutex. A reader takes
 * NextIndex as a bookmark, lets work happen, then passes it to LinesSince to get what was written
 * in between.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace eng {
namespace {

// Enough for any test or QA session; older lines are dropped, their indexes stay taken.
constexpr std::size_t kMaxBufferedLines = 20000;

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::size_t firstIndex = 0;
    bool echo = true;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: hooks may log during exit
    return *state;
}

const char* LevelTag(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view module, std::string_view message) {
    std::string line;
    // The 12 covers the ": " (2) plus the longest tag, "warning: " (9), so the appends need no
    // second allocation.
    line.reserve(module.size() + message.size() + 12);
    line.append(module).append(": ").append(LevelTag(level)).append(message);
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.echo) {
#if defined(__ANDROID__)
        // A phone app's standard error goes nowhere: its lines go to the system log (adb logcat -s tarsuvo).
        const int priority = level == LogLevel::Error     ? ANDROID_LOG_ERROR
                             : level == LogLevel::Warning ? ANDROID_LOG_WARN
                                                          : ANDROID_LOG_INFO;
        __android_log_write(priority, "tarsuvo", line.c_str());
#else
        std::fprintf(stderr, "%s\n", line.c_str());
#endif
    }
    // Moves the text out, so it has to come after the echo above, which still reads `line`.
    state.lines.push_back(std::move(line));
    if (state.lines.size() > kMaxBufferedLines) {
        state.lines.pop_front();
        // Keeps the rule that lines[i] has index firstIndex + i: each drop at the front shifts the
        // base by one.
        ++state.firstIndex;
    }
}

std::size_t Log::NextIndex() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.firstIndex + state.lines.size();
}

std::vector<std::string> Log::LinesSince(std::size_t since) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::vector<std::string> out;
    // Turns an index into a buffer position: with firstIndex 100, 105 gives 5, while 40 was
    // dropped and gives 0. The comparison comes first because the unsigned subtraction would wrap.
    // An index past the end yields an empty result.
    std::size_t start = since < state.firstIndex ? 0 : since - state.firstIndex;
    for (std::size_t i = start; i < state.lines.size(); ++i) {
        out.push_back(state.lines[i]);
    }
    return out;
}

void Log::SetEcho(bool echo) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

}  // namespace eng
