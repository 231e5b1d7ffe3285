// The device commands of the QA port in a window (SDL's offscreen driver): the posted fingers
// and the virtual controller come in through the window's own event pump, as on a phone or a
// desktop, and the controller is heard although the offscreen window never has the keyboard focus.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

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

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(WindowDeviceInput, FingersAndTheControllerComeThroughTheWindowsPump) {
    const std::filesystem::path dataDir = MakeTempDir();
    const std::vector<json> commands = {
        {{"cmd", "begin"}, {"kind", "Fuzhu"}},
        {{"cmd", "step"}, {"seconds", 0.5}},
        // The stick's base in a 1280×720 window, then pushed up.
        {{"cmd", "touch"}, {"id", 0}, {"phase", "down"}, {"x", 193}, {"y", 553}},
        {{"cmd", "step"}, {"seconds", 0.02}},
        {{"cmd", "touch"}, {"id", 0}, {"phase", "move"}, {"x", 193}, {"y", 473}},
        {{"cmd", "step"}, {"seconds", 0.5}},
        {{"cmd", "player"}},
        {{"cmd", "touch"}, {"id", 0}, {"phase", "up"}, {"x", 193}, {"y", 473}},
        {{"cmd", "pad"}, {"button", "start"}, {"phase", "down"}},
        {{"cmd", "step"}, {"seconds", 0.02}},
        {{"cmd", "pad"}, {"button", "start"}, {"phase", "up"}},
        {{"cmd", "step"}, {"seconds", 1.3}},
        {{"cmd", "pad"}, {"button", "dpdown"}, {"phase", "down"}},
        {{"cmd", "step"}, {"seconds", 0.02}},
        {{"cmd", "focus"}},
        {{"cmd", "quit"}},
    };
    std::string input;
    for (const json& c : commands) input += c.dump() + "\n";
    FinishedRun run;
    {
        const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
        const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
        const ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0");   // Mesa keeps small allocations until exit
        run = RunGame({"--automation", "--seed", "1", "--data-dir", dataDir.string(), "--assets",
                       FixtureAssets("fight").string(), "--scene", "FightScene", "--ads", "instant"},
                      input);
    }
    std::filesystem::remove_all(dataDir);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;

    std::vector<json> answers;
    std::size_t start = 0;
    while (start < run.output.size()) {
        const std::size_t end = run.output.find('\n', start);
        const std::string line = run.output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) answers.push_back(json::parse(line, nullptr, false));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    ASSERT_EQ(answers.size(), commands.size()) << run.output << run.errors;
    for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i]["ok"], true) << commands[i].dump() << " → " << answers[i].dump();
    EXPECT_EQ(answers[6]["player"]["state"], "Walk") << "the finger on the stick walks";
    EXPECT_EQ(answers[14]["screen"], "SetView") << "Start opened the settings";
    EXPECT_EQ(answers[14]["focused"], "musicToggle") << "the D-pad moved the ring down from 关闭";
}

}  // namespace
}  // namespace eng::test
