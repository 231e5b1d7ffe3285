/*
 * Reads lines from a descriptor on a thread of its own and hands them to the caller of Next
 * through a bounded queue; Answer writes directly on the caller's thread. One condition variable
 * serves both directions: items arriving and room becoming free. A pipe lets Stop wake the reader
 * out of poll. The end of input travels as a queue item, so it comes after the lines read before
 * it.
 */
#include "engine/automation/AutomationPort.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/automation/AutomationCommands.h"
#include "engine/core/Log.h"

namespace eng {

AutomationPort::AutomationPort(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

AutomationPort::~AutomationPort() { Stop(); }

void AutomationPort::Start() {
    if (reader_.joinable()) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        Log::Error("Automation", Str("cannot create the reader's wake pipe: ", std::strerror(errno)));
        std::lock_guard lock(mutex_);
        // With no reader thread, this End item is what tells the caller of Next that nothing will
        // come.
        queue_.push_back({Input::Kind::End, {}, 0});
        changed_.notify_all();
        return;
    }
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    // Cleared before the thread starts, because Push gives up at once while it is set; this also
    // allows a Start after Stop.
    isStopping_ = false;
    reader_ = std::thread([this] { ReadLoop(); });
}

void AutomationPort::Stop() {
    {
        std::lock_guard lock(mutex_);
        isStopping_ = true;
    }
    // The reader can block in two places: this wakes it in Push, waiting for room, and the byte
    // below wakes it in poll.
    changed_.notify_all();
    if (wakeWrite_ >= 0) {
        const char byte = 1;
        while (::write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
        }
    }
    // Joined before the pipe is closed, so the reader never polls a closed or reused descriptor.
    if (reader_.joinable()) reader_.join();
    for (int* fd : {&wakeRead_, &wakeWrite_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool AutomationPort::Push(Input input) {
    std::unique_lock lock(mutex_);
    // A full queue holds the reader here, so further input stays unread instead of piling up in
    // memory.
    changed_.wait(lock, [this] { return isStopping_ || queue_.size() < kMaxQueuedLines; });
    if (isStopping_) return false;
    queue_.push_back(std::move(input));
    changed_.notify_all();
    return true;
}

std::optional<AutomationPort::Input> AutomationPort::Next(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Once End has been taken, later calls return it again without waiting.
    if (hasEnded_) return Input{Input::Kind::End, {}, 0};
    if (!changed_.wait_for(lock, timeout, [this] { return !queue_.empty(); })) return std::nullopt;
    Input input = std::move(queue_.front());
    queue_.pop_front();
    if (input.kind == Input::Kind::End) hasEnded_ = true;
    changed_.notify_all();  // the reader may be waiting for room
    return input;
}

void AutomationPort::ReadLoop() {
    constexpr std::size_t kMax = AutomationCommands::kMaxLineBytes;
    std::string line;
    bool isDiscarding = false;     // inside a line that is already too long
    std::size_t discarded = 0;
    char buffer[64 * 1024];

    auto endLine = [&]() {
        if (isDiscarding) {
            isDiscarding = false;
            return Push({Input::Kind::TooLong, {}, discarded});
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool pushed = Push({Input::Kind::Line, std::move(line), 0});
        // A moved-from string has an unspecified value, so the next line starts from a fresh one.
        line = std::string();
        return pushed;
    };
    auto append = [&](const char* data, std::size_t size) {
        if (isDiscarding) {
            discarded += size;
            return;
        }
        // With 1048570 bytes held, a piece of 10 makes 1048580, over the limit of 1048576, and
        // discarded starts at that sum.
        if (line.size() + size > kMax) {
            // Keep nothing of it: the line is refused whole, and memory stays bounded.
            isDiscarding = true;
            discarded = line.size() + size;
            line = std::string();
            return;
        }
        line.append(data, size);
    };

    for (;;) {
        pollfd fds[2] = {{inputFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            Log::Error("Automation", Str("waiting for input failed: ", std::strerror(errno)));
            break;
        }
        // Tested before the input, so stopping wins over pending data; no End is queued on this
        // path.
        if (fds[1].revents != 0) return;  // Stop
        // Hang-up and error events go on to read as well, which tells the end of input from a
        // failure.
        if (fds[0].revents == 0) continue;
        ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            Log::Error("Automation", Str("reading input failed: ", std::strerror(errno)));
            break;
        }
        if (n == 0) {
            // A last line without a newline still counts.
            if ((isDiscarding || !line.empty()) && !endLine()) return;
            break;
        }
        const char* p = buffer;
        const char* end = buffer + n;
        while (p < end) {
            const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!newline) {
                append(p, static_cast<std::size_t>(end - p));
                break;
            }
            // A line may span several reads: earlier pieces are already in it, and this adds the
            // part up to the newline.
            append(p, static_cast<std::size_t>(newline - p));
            if (!endLine()) return;
            p = newline + 1;
        }
    }
    Push({Input::Kind::End, {}, 0});
}

bool AutomationPort::Answer(std::string_view line) {
    std::string out;
    out.reserve(line.size() + 1);
    out.append(line).push_back('\n');
    std::size_t written = 0;
    while (written < out.size()) {
        // A write may take only part of the answer, so the loop goes on from the first byte not
        // yet written.
        ssize_t n = ::write(outputFd_, out.data() + written, out.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                // A non-blocking output is full: wait up to a second for room, then try again
                // whatever poll said.
                pollfd fd{outputFd_, POLLOUT, 0};
                ::poll(&fd, 1, 1000);
                continue;
            }
            Log::Error("Automation", Str("writing an answer failed: ", std::strerror(errno)));
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace eng
