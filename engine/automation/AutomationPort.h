#pragma once
// The transport of the automation port: a reader thread splits the input into lines and
// queues them; the main thread takes them one at a time and writes one answer line each.
// Only the queue is shared; the reader never touches the game.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace eng {

class AutomationPort {
public:
    struct Input {
        enum class Kind {
            Line,     // `text` is the line without its newline (and without a trailing '\r')
            TooLong,  // a line longer than AutomationCommands::kMaxLineBytes; `length` says how long
            End,      // the input was closed; every later Next answers End as well
        };
        Kind kind = Kind::Line;
        std::string text;
        std::size_t length = 0;
    };

    static constexpr std::size_t kMaxQueuedLines = 256;  // the reader waits when this many are unread

    // Neither descriptor is owned: the caller keeps them open while the port runs.
    AutomationPort(int inputFd, int outputFd);
    ~AutomationPort();
    AutomationPort(const AutomationPort&) = delete;
    AutomationPort& operator=(const AutomationPort&) = delete;

    void Start();
    // Stops the reader even while it waits for input. Called by the destructor.
    void Stop();

    // The next input, waiting at most `timeout`; nothing when none arrived in that time.
    std::optional<Input> Next(std::chrono::milliseconds timeout);

    // Writes one answer line (the newline is added) and returns once it is all written; false
    // when the output is closed or fails.
    bool Answer(std::string_view line);

private:
    void ReadLoop();
    bool Push(Input input);

    int inputFd_;
    int outputFd_;
    int wakeRead_ = -1;   // a pipe that interrupts the reader's wait on Stop
    int wakeWrite_ = -1;
    std::thread reader_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Input> queue_;
    bool isStopping_ = false;
    bool hasEnded_ = false;  // End was handed out
};

}  // namespace eng
