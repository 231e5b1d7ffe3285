// The application's run in this process: the boot hook, the frame loop and its ways to end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/assets/Resources.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using ::testing::ElementsAre;

// Runs a callback on each of its updates, with the number of the update (from 1).
class OnUpdate : public Component {
public:
    // The count goes up before the callback runs, so a callback and a later OnDestroy see the same
    // total. Calling an empty std::function throws, hence the check.
    void Update() override {
        ++updates;
        if (action) action(updates);
    }
    // Hands over the final total while the component still exists, so a test can keep it in a
    // local and read it after the world is gone.
    void OnDestroy() override {
        if (onDestroy) onDestroy(updates);
    }
    int updates = 0;
    std::function<void(int)> action;
    std::function<void(int)> onDestroy;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { dataDir = MakeTempDir(); }
    void TearDown() override {
        // The hook is static and outlives the test, while most hooks here capture the test's
        // locals by reference. Clearing it keeps a later run from calling into a dead stack frame.
        Application::SetBootHook(nullptr);
        std::filesystem::remove_all(dataDir);
    }

    Options HeadlessOptions(long frames) {
        Options o;
        o.isHeadless = true;
        o.fps = 1000;  // real-time pacing, but short
        o.frames = frames;
        // The boot hook test relies on this value: it compares app.seed() with 5 and reseeds with
        // 5 to repeat the first draw.
        o.seed = 5;
        o.dataDir = dataDir;
        return o;
    }

    std::filesystem::path dataDir;
};

TEST_F(ApplicationTest, TheBootHookSeesTheSetUpWorldBeforeTheFirstFrame) {
    // The expectations sit inside the hook, so a hook that never ran would check nothing; this
    // flag catches that.
    bool called = false;
    std::uint64_t firstDraw = 0;
    Application::SetBootHook([&](Application& app) {
        called = true;
        EXPECT_EQ(Application::Current(), &app);
        EXPECT_EQ(World::Current(), &app.world());
        EXPECT_EQ(app.world().clock().frameCount(), 0);
        EXPECT_EQ(Screen::width(), 800);
        EXPECT_EQ(Screen::height(), 600);
        EXPECT_TRUE(Prefs::IsOpen());
        EXPECT_EQ(app.seed(), 5u);
        // This must be the first draw of the run. Any draw taken during set-up would shift the
        // sequence, and the comparison after Run would fail.
        firstDraw = Random::NextBits();
        // ASSERT returns from the lambda only, which is enough to protect front() from an empty
        // list. The root given in the options has to come before the other two.
        ASSERT_EQ(app.assetRoots().size(), 3u);
        EXPECT_EQ(app.assetRoots().front(), "/tmp/extra-assets");
        EXPECT_EQ(Resources::roots(), app.assetRoots());
    });
    Options o = HeadlessOptions(1);
    o.width = 800;
    o.height = 600;
    o.assetRoots = {"/tmp/extra-assets"};
    Application app(o);
    EXPECT_EQ(app.Run(), 0);
    // The run's draws come from the generator seeded with --seed.
    Random::Seed(5);
    EXPECT_EQ(firstDraw, Random::NextBits());
    EXPECT_TRUE(called);
    // The Application is still in scope here, so it is Run itself, not the destructor, that has to
    // close the preferences.
    EXPECT_FALSE(Prefs::IsOpen());
}

TEST_F(ApplicationTest, FramesRunsExactlyThatManyFrames) {
    // A start value of -1 tells a component that was never destroyed from one destroyed after no
    // updates.
    int updatesAtEnd = -1;
    Application::SetBootHook([&](Application&) {
        auto* counter = GameObject::Create("counter")->AddComponent<OnUpdate>();
        counter->onDestroy = [&](int updates) { updatesAtEnd = updates; };
    });
    Application app(HeadlessOptions(7));
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(updatesAtEnd, 7);
}

TEST_F(ApplicationTest, QuitEndsTheRunAfterTheCurrentFrame) {
    std::vector<int> seen;
    Application::SetBootHook([&](Application&) {
        auto* quitter = GameObject::Create("quitter")->AddComponent<OnUpdate>();
        quitter->action = [&](int updates) {
            seen.push_back(updates);
            // The third update has already been recorded when it asks to quit, so the list ends in
            // 3. Were the request ignored, the limit of 1000 frames would still end the run, with
            // a far longer list.
            if (updates == 3) Application::Quit();
        };
    });
    Application app(HeadlessOptions(1000));
    EXPECT_EQ(app.Run(), 0);
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
    EXPECT_TRUE(app.isQuitRequested());
}

TEST_F(ApplicationTest, WhatTheGameSavedIsOnDiskWhenRunReturns) {
    Application::SetBootHook([&](Application&) {
        auto* saver = GameObject::Create("saver")->AddComponent<OnUpdate>();
        // Each frame overwrites the value, so after four frames "4" is the one left.
        saver->action = [](int updates) { Prefs::SetString("lastFrame", std::to_string(updates)); };
        saver->onDestroy = [](int) { Prefs::SetString("farewell", "said"); };  // no Save: quitting saves
    });
    Application app(HeadlessOptions(4));
    ASSERT_EQ(app.Run(), 0);

    // Empties what is held in memory, so the reads below can be answered only from the files in
    // dataDir.
    Prefs::DeleteAll();
    Prefs::Open(dataDir);
    EXPECT_EQ(Prefs::GetString("lastFrame"), "4");
    EXPECT_EQ(Prefs::GetString("farewell"), "said");
    Prefs::Close();
    // Done after Close, so that no values stay in memory for the next test of this process.
    Prefs::DeleteAll();
}

TEST_F(ApplicationTest, ABootHookThatThrowsEndsTheRunWithCode1) {
    int frames = 0;
    Application::SetBootHook([&](Application&) {
        // The component exists before the throw, so a count of zero shows that no frame ran after
        // the failed boot, not that there was nothing to update.
        GameObject::Create("counter")->AddComponent<OnUpdate>()->action = [&](int) { ++frames; };
        throw std::runtime_error("Data/GameSystemData is missing");
    });
    Application app(HeadlessOptions(10));
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(frames, 0);
}

// The player's 30 / 60 paces a real-time run unless --fps was given; a stepped run keeps
// stepping at --fps whatever the player chose.
TEST_F(ApplicationTest, ThePlayersFrameRatePacesOnlyRunsWithoutAGivenFps) {
    struct Case {
        int fps;
        bool isFpsGiven;
        int chosen;
        int expected;
    };
    // In the first case the player's 30 replaces the default 60 and each delta is 1/30 s; in the
    // third the given 1000 wins over 30 and each delta is 1/1000 s.
    for (const Case c : {Case{60, false, 30, 30}, Case{60, false, 60, 60}, Case{1000, true, 30, 1000},
                         Case{500, false, 2000, 500} /* out of range: refused */}) {
        SCOPED_TRACE(testing::Message() << "--fps " << c.fps << (c.isFpsGiven ? " given" : "") << ", chosen "
                                        << c.chosen);
        std::vector<float> deltas;
        Application::SetBootHook([&](Application&) {
            // Chosen before the first frame, so all three recorded deltas must already follow the
            // resulting rate.
            Application::SetFrameRate(c.chosen);
            GameObject::Create("pace")->AddComponent<OnUpdate>()->action = [&](int) {
                deltas.push_back(Time::unscaledDeltaTime());
            };
        });
        Options o = HeadlessOptions(3);
        o.fps = c.fps;
        o.isFpsGiven = c.isFpsGiven;
        Application app(o);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.frameRate(), c.expected);
        ASSERT_EQ(deltas.size(), 3u);
        for (const float d : deltas) EXPECT_FLOAT_EQ(d, 1.f / static_cast<float>(c.expected));
    }
}

TEST_F(ApplicationTest, AStepStaysAtTheCommandLinesFpsWhateverThePlayerChose) {
    Application::SetBootHook([](Application&) { Application::SetFrameRate(30); });
    Options o = HeadlessOptions(1);
    // Lifts the one-frame limit, because the step below has to run 60 frames.
    o.frames.reset();
    o.fps = 60;
    o.hasAutomation = true;
    Application app(o);
    // Start sets the run up without entering the frame loop, which leaves the test free to advance
    // it by commands.
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(app.frameRate(), 60);
    const auto answer = Automation::Commands().ExecuteLine(R"({"cmd":"step","seconds":1})");
    ASSERT_TRUE(answer);
    EXPECT_EQ(nlohmann::json::parse(*answer).value("ok", false), true) << *answer;
    // One second at 60 fps is 60 frames; had the player's 30 been applied, it would be 30.
    EXPECT_EQ(app.world().clock().frameCount(), 60);
}

TEST_F(ApplicationTest, CommandsOfARunAreGoneAfterIt) {
    Options o = HeadlessOptions(1);
    Application::SetBootHook([](Application&) {
        Automation::Register("custom", [](const nlohmann::json&) { return nlohmann::json::object(); });
    });
    {
        // The inner scope destroys the application before the checks, which need both its commands
        // and Current() to be gone.
        Application app(o);
        EXPECT_EQ(app.Run(), 0);
    }
    EXPECT_FALSE(Automation::Commands().Has("custom"));
    EXPECT_EQ(Application::Current(), nullptr);
}

}  // namespace
}  // namespace eng::test
