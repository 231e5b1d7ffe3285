/*
 * Drives the game binary as a child process for the end-to-end tests. A session sends one JSON
 * command per line and reads one line back: Step goes through Ok, Ask and AskLine to Send and
 * ReadAnswer, and trouble on the way is recorded as a test failure with the game's error output.
 * RunGame instead feeds all input at once and collects what a finished run leaves.
 */
#include "tests/e2e/AutomationClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace eng::test {

std::filesystem::path MakeTempDir() {
    std::filesystem::path pattern = std::filesystem::temp_directory_path() / "tarsuvo-e2e-XXXXXX";
    std::string buffer = pattern.string();
    // mkdtemp replaces the X characters in place, hence the writable string copy. On failure the
    // path is empty, which the destructor checks before removing anything.
    if (!::mkdtemp(buffer.data())) {
        ADD_FAILURE() << "mkdtemp failed for " << buffer;
        return {};
    }
    return buffer;
}

namespace {

std::vector<std::string> SessionArgs(const std::filesystem::path& dataDir, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--automation", "--seed", "1", "--data-dir", dataDir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

// process_ is started with dataDir_, so dataDir_ must be declared before it in the class.
AutomationClient::AutomationClient(std::vector<std::string> extraArgs)
    : dataDir_(MakeTempDir()), process_(TARSUVO_BINARY, SessionArgs(dataDir_, std::move(extraArgs))) {
    EXPECT_TRUE(process_.isRunning()) << process_.startError();
}

// The directory stays the caller's and outlives the session, so a later one can start from what
// this one saved.
AutomationClient::AutomationClient(const std::filesystem::path& sharedDataDir, std::vector<std::string> extraArgs)
    : dataDir_(sharedDataDir), ownsDataDir_(false), process_(TARSUVO_BINARY, SessionArgs(dataDir_, std::move(extraArgs))) {
    EXPECT_TRUE(process_.isRunning()) << process_.startError();
}

AutomationClient::~AutomationClient() {
    // Input is closed first to tell the game that no more commands will come; the directory goes
    // only after it has exited and can no longer write there.
    process_.CloseInput();
    process_.Wait();
    std::error_code error;
    if (ownsDataDir_ && !dataDir_.empty()) std::filesystem::remove_all(dataDir_, error);
}

nlohmann::json AutomationClient::Ask(const nlohmann::json& command) { return AskLine(command.dump()); }

nlohmann::json AutomationClient::Ok(const nlohmann::json& command) {
    nlohmann::json answer = Ask(command);
    // ReadAnswer returns null on failure; indexing turns that into an object with a null "ok", so
    // this check fails without throwing and Step returns 0.
    EXPECT_EQ(answer["ok"], true) << command.dump() << " → " << answer.dump();
    return answer;
}

double AutomationClient::Step(double seconds) {
    return Ok({{"cmd", "step"}, {"seconds", seconds}}).value("gameTime", 0.0);
}

nlohmann::json AutomationClient::AskLine(std::string_view line) {
    Send(line);
    return ReadAnswer();
}

void AutomationClient::Send(std::string_view line) {
    EXPECT_TRUE(process_.WriteLine(line)) << "the game stopped reading; its errors:\n" << process_.ErrorOutput();
}

nlohmann::json AutomationClient::ReadAnswer() {
    std::optional<std::string> line = process_.ReadLine();
    if (!line) {
        ADD_FAILURE() << "no answer (timeout or end of output); the game's errors:\n" << process_.ErrorOutput();
        return nullptr;
    }
    // With exceptions off, bad JSON yields a discarded value, which the is_object test below
    // rejects.
    nlohmann::json answer = nlohmann::json::parse(*line, nullptr, false);
    if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) {
        ADD_FAILURE() << "not an answer: " << *line;
        return nullptr;
    }
    return answer;
}

FinishedRun RunGame(std::vector<std::string> args, std::string_view input) {
    ChildProcess process(TARSUVO_BINARY, std::move(args));
    EXPECT_TRUE(process.isRunning()) << process.startError();
    if (!input.empty()) process.Write(input);
    process.CloseInput();
    FinishedRun run;
    // Read to the end before waiting: a child blocked on a full output pipe would never exit.
    run.output = process.ReadRest();
    run.exitStatus = process.Wait();
    run.errors = process.ErrorOutput();
    return run;
}

std::filesystem::path FixtureAssets(std::string_view name) {
    return std::filesystem::path(TARSUVO_SOURCE_DIR) / "tests" / "fixtures" / name;
}

double FlatDistance(const nlohmann::json& a, const nlohmann::json& b) {
    // Leaves out the middle coordinate: [0, 5, 0] and [3, 9, 4] are 5 apart.
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

}  // namespace eng::test
