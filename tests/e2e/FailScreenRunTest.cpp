// How a run ends when the game cannot go on (Application::Fail), driven through a stand-in
// game (tests/helpers/failing_game.cpp): the exit code, the message on standard error, no
// frame after the failure, and in a window the message kept on screen until the player
// leaves, except under automation, which never waits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/AutomationClient.h"
#include "tests/e2e/ChildProcess.h"

namespace eng::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kHelper = std::string(TARSUVO_TEST_HELPER_DIR) + "/failing_game";
const std::string kMessage = "游戏配置无法读取，无法开始游戏。Data/GameSystemData: 缺少表 MonsterData";

// Sets a variable for the children started while it lives, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Waits until the child's standard error holds `part`: false once the child ended without
// it (or its time is up).
bool WaitForError(ChildProcess& child, const std::string& part) {
    const auto deadline = std::chrono::steady_clock::now() + ChildProcess::kDefaultTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (child.ErrorOutput().find(part) != std::string::npos) return true;
        if (child.Wait(ChildProcess::Duration(0))) return child.ErrorOutput().find(part) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class FailScreenRun : public ::testing::Test {
protected:
    void SetUp() override { dataDir = MakeTempDir(); }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    std::vector<std::string> Args(const std::string& where, int exitCode, std::vector<std::string> options) const {
        std::vector<std::string> args = {where, std::to_string(exitCode), kMessage, "--data-dir", dataDir.string(),
                                         "--seed", "1"};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    std::filesystem::path dataDir;
};

TEST_F(FailScreenRun, AHeadlessRunEndsWithTheExitCodeAndTheMessageAndNoFurtherFrame) {
    const struct {
        const char* where;
        int exitCode;
        int lastTick;   // updates that ran: the failing one is the last
    } cases[] = {{"hook", 3, 0}, {"update", 4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ChildProcess child(kHelper, Args(c.where, c.exitCode, {"--headless", "--fps", "1000", "--frames", "200"}));
        ASSERT_TRUE(child.isRunning()) << child.startError();
        child.CloseInput();
        EXPECT_EQ(child.Wait(), c.exitCode);
        const std::string errors = child.ErrorOutput();
        EXPECT_EQ(Count(errors, "tarsuvo: " + kMessage + "\n"), 1u) << errors;
        if (c.lastTick > 0) {
            EXPECT_THAT(errors, HasSubstr("tick " + std::to_string(c.lastTick)));
        }
        EXPECT_THAT(errors, Not(HasSubstr("tick " + std::to_string(c.lastTick + 1))));
        EXPECT_THAT(errors, Not(HasSubstr("showing the failure on screen")));
    }
}

class FailScreenWindowRun : public FailScreenRun {
protected:
    // A real window and GL context with no display; Mesa's own allocations are no leaks of ours.
    ScopedEnv video{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv asan{"ASAN_OPTIONS", "detect_leaks=0"};

    static void SkipWithoutWindow(const std::string& errors) {
        if (errors.find("cannot open the game window") != std::string::npos) GTEST_SKIP() << "no GL window here: " << errors;
    }
};

TEST_F(FailScreenWindowRun, AWindowKeepsTheMessageOnScreenWithoutSteppingTheGame) {
    ChildProcess child(kHelper, Args("update", 5, {"--width", "640", "--height", "360"}));
    ASSERT_TRUE(child.isRunning()) << child.startError();
    const bool isShown = WaitForError(child, "showing the failure on screen");
    SkipWithoutWindow(child.ErrorOutput());
    ASSERT_TRUE(isShown) << child.ErrorOutput();
    EXPECT_EQ(Count(child.ErrorOutput(), "tarsuvo: " + kMessage + "\n"), 1u) << child.ErrorOutput();

    // Nobody has closed the window or pressed a key: it is still up, and no frame has run since.
    EXPECT_FALSE(child.Wait(std::chrono::milliseconds(300))) << "the run ended without the player: " << child.ErrorOutput();
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(), 5);
    const std::string errors = child.ErrorOutput();
    EXPECT_THAT(errors, HasSubstr("tick 2"));
    EXPECT_THAT(errors, Not(HasSubstr("tick 3")));
}

TEST_F(FailScreenWindowRun, UnderAutomationAWindowedRunEndsAtOnce) {
    ChildProcess child(kHelper, Args("update", 6, {"--automation", "--width", "640", "--height", "360"}));
    ASSERT_TRUE(child.isRunning()) << child.startError();
    // The step runs into the failure; the input stays open, so only the failure ends the run.
    ASSERT_TRUE(child.WriteLine(R"({"cmd":"step","seconds":1})"));
    const std::optional<std::string> answer = child.ReadLine();
    if (!answer) {
        child.Wait();
        SkipWithoutWindow(child.ErrorOutput());
    }
    ASSERT_TRUE(answer) << child.ErrorOutput();
    EXPECT_THAT(*answer, HasSubstr("\"ok\":true"));
    EXPECT_EQ(child.Wait(), 6) << child.ErrorOutput();
    const std::string errors = child.ErrorOutput();
    EXPECT_EQ(Count(errors, "tarsuvo: " + kMessage + "\n"), 1u) << errors;
    EXPECT_THAT(errors, Not(HasSubstr("tick 3")));
    EXPECT_THAT(errors, Not(HasSubstr("showing the failure on screen")));
}

}  // namespace
}  // namespace eng::test
