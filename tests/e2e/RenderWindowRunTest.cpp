// The game binary with its window: SDL's offscreen driver gives it a real GL context with no
// display, the window renderer draws the frames the automation port steps, and the port's
// screenshot writes the last one.

#include <stb_image.h>

#include <algorithm>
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

    FinishedRun Run(const std::vector<std::string>& commands, const std::vector<std::string>& extraArgs = {}) {
        const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
        const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
        // Mesa keeps small allocations until exit; a sanitizer build would call them leaks.
        const ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0");
        std::string input;
        for (const std::string& c : commands) input += c + "\n";
        std::vector<std::string> args = {"--automation", "--seed", "1", "--width", "320", "--height", "240",
                                         "--data-dir", dataDir.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        return RunGame(args, input);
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

// A scene from its file, drawn in the window and read back through the port: an opaque, a
// faded and an outlined box and a line of Chinese text over a blue background.
TEST_F(RenderWindowRun, AShowcaseSceneDrawsItsFadeOutlineAndChineseText) {
    const std::filesystem::path shot = dataDir / "showcase.png";
    const FinishedRun run =
        Run({R"({"cmd":"step","seconds":0.1})", nlohmann::json{{"cmd", "screenshot"}, {"path", shot.string()}}.dump(),
             R"({"cmd":"quit"})"},
            {"--width", "640", "--height", "360", "--assets", TARSUVO_SOURCE_DIR "/tests/fixtures/render",
             "--scene", "ShowcaseScene"});
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const auto answers = Answers(run.output);
    ASSERT_GE(answers.size(), 2u) << run.output;
    ASSERT_EQ(answers[1].value("ok", false), true) << answers[1];

    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(shot.string().c_str(), &w, &h, &channels, 4);
    ASSERT_TRUE(data) << "no readable PNG at " << shot;
    std::vector<stbi_uc> pixels(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 360);
    struct Rgb {
        int r, g, b;
    };
    // Rows from the top, as the PNG stores them.
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    const auto near = [](Rgb p, Rgb q, int tolerance) {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
    };
    const Rgb background{51, 77, 204};
    EXPECT_TRUE(near(at(5, h - 5), background, 6));

    // The boxes sit on the middle row: 40° of view at 10 m spans 7.3 m over 360 px, so 2.5 m is
    // about 124 px off centre.
    const int midY = h / 2;
    EXPECT_TRUE(near(at(w / 2 - 124, midY), Rgb{255, 0, 0}, 6)) << "opaque box";
    // Half green over the blue background.
    EXPECT_TRUE(near(at(w / 2, midY), Rgb{25, 166, 102}, 12)) << "faded box";
    EXPECT_TRUE(near(at(w / 2 + 124, midY), Rgb{255, 255, 255}, 6)) << "outlined box";

    // Yellow appears next to the outlined box, and nowhere near the other two.
    const auto yellowIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = midY - 60; y < midY + 60; ++y) {
            for (int x = x0; x < x1; ++x) n += near(at(x, y), Rgb{255, 255, 0}, 40);
        }
        return n;
    };
    EXPECT_GT(yellowIn(w / 2 + 40, w / 2 + 150), 20);
    EXPECT_EQ(yellowIn(w / 2 - 150, w / 2 + 40), 0);

    // The caption across the top: white glyph strokes over the background.
    int ink = 0, ground = 0;
    for (int y = 10; y < 100; ++y) {
        for (int x = w / 2 - 200; x < w / 2 + 200; ++x) {
            const Rgb p = at(x, y);
            ink += (p.r > 200 && p.g > 200 && p.b > 200);
            ground += near(p, background, 6);
        }
    }
    EXPECT_GT(ink, 400) << "the Chinese caption drew nothing";
    EXPECT_GT(ground, 4000) << "the caption area is one solid block";
}

// The game's own scene, seeded, drawn once on the desktop's OpenGL 3.3 core context and once on
// OpenGL ES 3.0 (--gles, the phone's kind): the same frame must come out the same picture. The
// two contexts' shaders round a little differently, so a few pixels stray by a level or two
// (on Mesa's llvmpipe: 0.2 % of them, by 2 at most).
TEST_F(RenderWindowRun, TheGameSceneLooksTheSameOnOpenGlEsAsOnTheDesktop) {
    struct Picture {
        int width = 0, height = 0;
        std::vector<stbi_uc> rgba;
    };
    const auto take = [&](bool gles) {
        const std::filesystem::path shot = dataDir / (gles ? "es.png" : "core.png");
        std::vector<std::string> commands = {R"({"cmd":"step","seconds":2})", R"({"cmd":"begin","kind":0})"};
        for (int i = 0; i < 5; ++i) commands.push_back(R"({"cmd":"step","seconds":0.0166667})");
        commands.push_back(nlohmann::json{{"cmd", "screenshot"}, {"path", shot.string()}}.dump());
        commands.push_back(R"({"cmd":"quit"})");
        // Each run on a fresh saved game of its own (the later --data-dir wins): begin writes one.
        const std::filesystem::path saved = dataDir / (gles ? "es" : "core");
        std::vector<std::string> args = {"--data-dir", saved.string()};
        if (gles) args.push_back("--gles");
        const FinishedRun run = Run(commands, args);
        Picture picture;
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
        EXPECT_NE(run.errors.find(gles ? "ES context: OpenGL ES" : "core context: "), std::string::npos) << run.errors;
        const auto answers = Answers(run.output);
        EXPECT_EQ(answers.size(), commands.size()) << run.output;
        for (const nlohmann::json& answer : answers) EXPECT_EQ(answer.value("ok", false), true) << answer;
        int channels = 0;
        stbi_uc* data = stbi_load(shot.string().c_str(), &picture.width, &picture.height, &channels, 4);
        if (!data) {
            ADD_FAILURE() << "no readable PNG at " << shot;
            return picture;
        }
        picture.rgba.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 4);
        stbi_image_free(data);
        return picture;
    };
    const Picture core = take(false);
    const Picture es = take(true);
    ASSERT_EQ(core.width, 320);
    ASSERT_EQ(core.height, 240);
    ASSERT_EQ(es.width, core.width);
    ASSERT_EQ(es.height, core.height);

    const std::size_t pixels = core.rgba.size() / 4;
    std::size_t within = 0, differing = 0;
    int worst = 0;
    std::vector<int> levels;   // the core picture's grey levels, to see it is a scene and not one colour
    for (std::size_t i = 0; i < pixels; ++i) {
        int apart = 0;
        for (int c = 0; c < 3; ++c) apart = std::max(apart, std::abs(core.rgba[i * 4 + c] - es.rgba[i * 4 + c]));
        within += apart <= 2;
        differing += apart > 0;
        worst = std::max(worst, apart);
        levels.push_back((core.rgba[i * 4] + core.rgba[i * 4 + 1] + core.rgba[i * 4 + 2]) / 3);
    }
    std::sort(levels.begin(), levels.end());
    EXPECT_GT(levels[pixels * 9 / 10] - levels[pixels / 10], 20) << "the frame is nearly one colour: no scene drew";
    EXPECT_GE(static_cast<double>(within), 0.995 * static_cast<double>(pixels))
        << within << " of " << pixels << " pixels within 2 levels (" << differing << " differ at all, at most by "
        << worst << ")";
}

}  // namespace
}  // namespace eng::test
