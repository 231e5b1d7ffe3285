// The game's window carries the desktop icon, read from the game's own data.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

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

TEST(WindowIconRun, TheWindowShowsTheIconOfTheDesktopEntry) {
    const std::filesystem::path dataDir = MakeTempDir();
    FinishedRun run;
    {
        const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
        const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
        // Mesa keeps small allocations until exit; a sanitizer build would call them leaks.
        const ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0");
        run = RunGame({"--automation", "--seed", "1", "--width", "320", "--height", "240", "--data-dir",
                       dataDir.string()},
                      "{\"cmd\":\"step\",\"seconds\":0.1}\n{\"cmd\":\"quit\"}\n");
    }
    std::filesystem::remove_all(dataDir);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_NE(run.errors.find("App: window icon App/tarsuvo_128 (128x128)"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace eng::test
