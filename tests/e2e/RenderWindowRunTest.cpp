// The game binary with its window: SDL's offscreen driver gives it a real GL context with no
// display, the window renderer draws the frames the automation port steps, and the port's
// screenshot writes the last one.

#include <stb_image.h>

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

class RenderWindowRun : public ::testing::Test {
protected:
    void SetUp() override { dataDir = MakeTempDir(); }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    FinishedRun Run(const std::vector<std::string>& commands) {
        const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
        const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
        // Mesa keeps small allocations until exit; a sanitizer build would call them leaks.
        const ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0");
        std::string input;
        for (const std::string& c : commands) input += c + "\n";
        return RunGame({"--automation", "--seed", "1", "--width", "320", "--height", "240", "--data-dir", dataDir.string()},
                       input);
    }

    static std::vector<nlohmann::json> Answers(const std::string& output) {
        std::vector<nlohmann::json> answers;
        std::size_t start = 0;
        while (start < output.size()) {
            const std::size_t end = output.find('\n', start);
            const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) answers.push_back(nlohmann::json::parse(line, nullptr, false));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return answers;
    }

    std::filesystem::path dataDir;
};

TEST_F(RenderWindowRun, OpensItsWindowStepsFramesAndQuitsCleanly) {
    const FinishedRun run = Run({R"({"cmd":"step","seconds":0.1})", R"({"cmd":"quit"})"});
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_NE(run.errors.find("Window: 320x240 on offscreen"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("running headless"), std::string::npos) << run.errors;
    const auto answers = Answers(run.output);
    ASSERT_GE(answers.size(), 2u) << run.output;
    EXPECT_EQ(answers[0].value("ok", false), true) << answers[0];
}

TEST_F(RenderWindowRun, ScreenshotWritesTheLastFrame) {
    const std::filesystem::path shot = dataDir / "shot.png";
    const FinishedRun run = Run({R"({"cmd":"step","seconds":0.05})",
                                 nlohmann::json{{"cmd", "screenshot"}, {"path", shot.string()}}.dump(),
                                 R"({"cmd":"quit"})"});
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const auto answers = Answers(run.output);
    ASSERT_GE(answers.size(), 2u) << run.output;
    ASSERT_EQ(answers[1].value("ok", false), true) << answers[1];
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(shot.string().c_str(), &w, &h, &channels, 4);
    ASSERT_TRUE(pixels) << "no readable PNG at " << shot;
    stbi_image_free(pixels);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

}  // namespace
}  // namespace eng::test
