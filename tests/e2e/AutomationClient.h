#pragma once
// The game binary in automation mode, for end-to-end tests: starts
//   tarsuvo --headless --automation --seed 1 --data-dir <fresh temporary folder> <extra...>
// and exchanges one JSON line for one answer. A missing or malformed answer is a test
// failure (and reads as null), so a test can go on checking the rest.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/ChildProcess.h"

namespace eng::test {

class AutomationClient {
public:
    explicit AutomationClient(std::vector<std::string> extraArgs = {});
    // A session on a data folder of the caller's, which outlives it: a second session on the
    // same folder starts the game again on the saved game of the first.
    AutomationClient(const std::filesystem::path& sharedDataDir, std::vector<std::string> extraArgs);
    ~AutomationClient();
    AutomationClient(const AutomationClient&) = delete;
    AutomationClient& operator=(const AutomationClient&) = delete;

    // Sends the command and returns its answer.
    nlohmann::json Ask(const nlohmann::json& command);
    // Sends the command and expects it done: a refusal is a test failure naming the command and
    // its answer, which is returned either way.
    nlohmann::json Ok(const nlohmann::json& command);
    // Advances the clocks by `seconds` through "step"; returns the game time reached.
    double Step(double seconds);
    // Sends a raw line (which may be anything) and returns the answer it gets.
    nlohmann::json AskLine(std::string_view line);
    // Sends a line without reading its answer.
    void Send(std::string_view line);
    // The next answer line, parsed.
    nlohmann::json ReadAnswer();

    ChildProcess& process() { return process_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = true;
    ChildProcess process_;
};

// Runs the game binary with `args` to its end: its output, error output and exit status.
struct FinishedRun {
    std::optional<int> exitStatus;
    std::string output;
    std::string errors;
};
FinishedRun RunGame(std::vector<std::string> args, std::string_view input = {});

// The asset root of a test fixture: tests/fixtures/<name> of the source tree.
std::filesystem::path FixtureAssets(std::string_view name);

// Distance on the ground (x and z) between two "position" answers [x, y, z].
double FlatDistance(const nlohmann::json& a, const nlohmann::json& b);

// A new empty folder under the temporary directory.
std::filesystem::path MakeTempDir();

}  // namespace eng::test
