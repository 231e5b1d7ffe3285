/*
 * Starts a program on three pipes and lets a test write to it, read from it, signal it and collect
 * its exit status. Output is read on the caller's thread: FillOutput adds to one buffer, from
 * which ReadLine and ReadRest take what is there. Error output is drained by a background thread
 * into text under a mutex, so a child that writes a lot of it cannot block on a full pipe. Wait
 * alone reaps the child and records its status, which Signal, ErrorOutput and the destructor then
 * go by.
 */
#include "tests/e2e/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace eng::test {
namespace {

// Resetting to -1 lets this be called twice without closing a number the system has since given to
// another file.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Never negative, because poll takes a negative timeout as waiting without end.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A sanitizer build runs the game several times slower (a windowed run of the real scene most of
// all), and a loaded machine slower still: only a hung game may reach the deadline.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kBuildScale = 3;
#else
constexpr long kBuildScale = 1;
#endif

ChildProcess::Duration ScaledDefaultTimeout() {
    long scale = 1;
    if (const char* text = std::getenv("TARSUVO_TEST_TIMEOUT_SCALE")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        // The whole text must be a number in range; "5x" stops at the x and leaves the scale at 1.
        // With "2" in a sanitizer build the limit is 60 * 2 * 3 = 360 s.
        if (end != text && *end == '\0' && value >= 1 && value <= 100) scale = value;
    }
    return std::chrono::seconds(60) * scale * kBuildScale;
}

}  // namespace

const ChildProcess::Duration ChildProcess::kDefaultTimeout = ScaledDefaultTimeout();

ChildProcess::ChildProcess(std::string program, std::vector<std::string> args) {
    // A child that dies while we write to it must fail the write, not kill the test.
    ::signal(SIGPIPE, SIG_IGN);

    // Close-on-exec keeps the parent's ends out of the child. If the child inherited the write end
    // of its own input, it would never see that input end.
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        startError_ = std::string("pipe2: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

    std::vector<char*> argv;
    argv.push_back(program.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int result = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends were closed above: while the parent held a write end of output or errors,
    // reading them would never reach the end.
    inFd_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    // posix_spawn returns its error number, so the message is made from the result and not from
    // errno.
    if (result != 0) {
        startError_ = "posix_spawn " + program + ": " + std::strerror(result);
        pid_ = -1;
        CloseFd(inFd_);
        CloseFd(outFd_);
        CloseFd(errFd_);
        return;
    }
    // Started last, once errFd_ is set and the child exists; on the failure paths there is no
    // thread to join.
    errorReader_ = std::thread([this] { DrainErrors(); });
}

ChildProcess::~ChildProcess() {
    CloseInput();
    if (pid_ > 0 && !exitStatus_) {
        ::kill(pid_, SIGKILL);
        Wait(std::chrono::seconds(10));
    }
    CloseFd(outFd_);
    if (errorReader_.joinable()) errorReader_.join();  // ends with the child's last copy of stderr
    CloseFd(errFd_);
}

bool ChildProcess::Write(std::string_view data) {
    while (!data.empty()) {
        if (inFd_ < 0) return false;
        // A pipe may take only part of the data, so the loop goes on with what is left.
        ssize_t n = ::write(inFd_, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void ChildProcess::CloseInput() { CloseFd(inFd_); }

// True means look at the buffer again, even if an interrupted call added nothing. False means
// timeout, end or error; after a timeout the descriptor stays open, so a later read can go on.
bool ChildProcess::FillOutput(std::chrono::steady_clock::time_point deadline) {
    if (outFd_ < 0) return false;
    pollfd fd{outFd_, POLLIN, 0};
    int ready = ::poll(&fd, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    char buffer[64 * 1024];
    ssize_t n = ::read(outFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        CloseFd(outFd_);
        return false;
    }
    outBuffer_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> ChildProcess::ReadLine(Duration timeout) {
    // The deadline is fixed once, so output trickling in cannot extend it. From "ab\ncd" this
    // returns "ab" and keeps "cd" for the next read.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (std::size_t newline = outBuffer_.find('\n'); newline != std::string::npos) {
            std::string line = outBuffer_.substr(0, newline);
            outBuffer_.erase(0, newline + 1);
            return line;
        }
        if (!FillOutput(deadline)) return std::nullopt;
    }
}

std::string ChildProcess::ReadRest(Duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (FillOutput(deadline)) {
    }
    std::string rest;
    rest.swap(outBuffer_);
    return rest;
}

void ChildProcess::DrainErrors() {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(errFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // Locked only after the read, so ErrorOutput is not held up while this thread waits for
        // data.
        std::lock_guard lock(errorMutex_);
        errorText_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string ChildProcess::ErrorOutput() {
    // After the end the reader soon sees the pipe close; wait for it so nothing is missing.
    if (exitStatus_ && errorReader_.joinable()) errorReader_.join();
    std::lock_guard lock(errorMutex_);
    return errorText_;
}

void ChildProcess::Signal(int signal) const {
    // Once the child is reaped its number may belong to another process, so no signal is sent
    // then.
    if (pid_ > 0 && !exitStatus_) ::kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(Duration timeout) {
    if (exitStatus_ || pid_ <= 0) return exitStatus_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Exit code 3 gives 3, death by SIGKILL gives -9. The value is kept because a child
            // can be reaped only once.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            return exitStatus_;
        }
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace eng::test
