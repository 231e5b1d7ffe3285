#pragma once
// A program started as a child process with its standard input, output and error on pipes,
// for tests that drive the real binary. Every wait has a limit, so a hung child fails the
// test instead of blocking the run; a child still running at destruction is killed.

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace eng::test {

class ChildProcess {
public:
    using Duration = std::chrono::milliseconds;
    // Long enough for a sanitizer build on a busy machine; only a broken child reaches it.
    // TARSUVO_TEST_TIMEOUT_SCALE (a whole number from 1 to 100, default 1) stretches it where
    // every program runs many times slower, as under an emulator (scripts/cross-test).
    static const Duration kDefaultTimeout;

    // Starts `program` with `args` (not including argv[0]). isRunning() is false, and
    // startError() says why, when it could not be started.
    ChildProcess(std::string program, std::vector<std::string> args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool isRunning() const { return pid_ > 0 && !exitStatus_; }
    const std::string& startError() const { return startError_; }
    pid_t pid() const { return pid_; }

    // ---- standard input
    // False when the child no longer reads its input.
    bool Write(std::string_view data);
    bool WriteLine(std::string_view line) { return Write(std::string(line) + "\n"); }
    void CloseInput();

    // ---- standard output
    // The next whole line without its newline; nothing on timeout or at the end of the output.
    std::optional<std::string> ReadLine(Duration timeout = kDefaultTimeout);
    // Everything until the child closes its output (or the timeout).
    std::string ReadRest(Duration timeout = kDefaultTimeout);
    bool isOutputClosed() const { return outFd_ < 0; }

    // ---- standard error, collected in the background; complete once Wait saw the end
    std::string ErrorOutput();

    // ---- ending
    void Signal(int signal) const;
    // The exit code, or -N when killed by signal N; nothing when it has not ended in time.
    std::optional<int> Wait(Duration timeout = kDefaultTimeout);

private:
    bool FillOutput(std::chrono::steady_clock::time_point deadline);
    void DrainErrors();

    pid_t pid_ = -1;
    std::string startError_;
    int inFd_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string outBuffer_;
    std::optional<int> exitStatus_;

    std::thread errorReader_;
    mutable std::mutex errorMutex_;
    std::string errorText_;
};

}  // namespace eng::test
