/*
 * Checks scene loading, both the immediate kind and the one spread over frames, with scene files
 * written to a temporary asset root. LoadScene has to call back before it returns and switch with
 * the next frame; LoadSceneAsyn has to send its progress through Event_LoadScene, call back one
 * real second after the request and switch once the new scene is built. Each test starts a load,
 * steps the world by sixteenths of a second, then reads what LoadingView took down and which of
 * OldThing and NewThing can be found.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"
#include "game/framework/SceneManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

constexpr double kStep = 1.0 / 16.0;  // frames that add up to whole seconds exactly
// At most this many root objects are built a frame, so a scene of many more takes a while.
constexpr int kSlowSceneObjects = 1200;

// Takes down what the loader sends. progress and frames grow together, so frames[i] is the frame
// in which progress[i] arrived; a callBackAt of -1 means no callback has come.
struct LoadingView {
    std::vector<float> progress;
    std::vector<long> frames;
    int callBacks = 0;
    double callBackAt = -1;
    bool oldSceneAtCallBack = false;

    void UpdateLoadState(float p) {
        progress.push_back(p);
        frames.push_back(eng::Time::frameCount());
    }
    // The old scene is looked for during the callback itself, because the switch can follow in the
    // same frame and a test that looked after Step() would be too late.
    void LoadOver() {
        ++callBacks;
        callBackAt = eng::World::Current()->clock().unscaledTime();
        oldSceneAtCallBack = eng::GameObject::Find("OldThing") != nullptr;
    }
};

class SceneManagerTest : public tarsuvo_test::FrameworkWorld {
protected:
    SceneManagerTest() {
        assets.Write("Scenes/Quick.scene.json", R"({"name": "Quick", "objects": [{"name": "NewThing"}]})");
        // The JSON array is left open here, filled by the loop and closed at the write, which
        // gives NewThing and 1200 fillers, 1201 root objects in all.
        std::string many = R"({"name": "Slow", "objects": [{"name": "NewThing"})";
        for (int i = 0; i < kSlowSceneObjects; ++i) many += R"(, {"name": "Filler"})";
        assets.Write("Scenes/Slow.scene.json", many + "]}");
        eng::GameObject::Create("OldThing");
        // Set by hand as the name of the scene being left. IsSwitched() compares against it, so
        // the two strings must stay the same.
        world.activeSceneName = "LoadScene";
        EventManager::GetInstance().AddEventListener<float>(
            PathData::Event_LoadScene, eng::Listener<float>::Of(&view, &LoadingView::UpdateLoadState));
    }

    // One frame, with the loading thread's work in before it, so that frames are not counted
    // while a file is being read.
    void Step() {
        eng::Resources::WaitForBackgroundWork();
        Frame(kStep);
    }
    // The 1e-9 keeps a rounding error in the target from costing one frame more. A target between
    // two frames is overshot: 0.2 s takes four steps and ends at 0.25 s.
    void StepUntil(double realTime) {
        while (world.clock().unscaledTime() < realTime - 1e-9) Step();
    }
    bool IsSwitched() const { return world.activeSceneName != "LoadScene"; }
    double Now() const { return world.clock().unscaledTime(); }

    tarsuvo_test::TempAssetRoot assets;
    LoadingView view;
};

TEST_F(SceneManagerTest, LoadSceneCallsBackAtOnceAndSwitchesAfterTheFrame) {
    SceneManager::GetInstance().LoadScene("Quick", eng::Listener<>::Of(&view, &LoadingView::LoadOver));
    // No frame has run yet, so the callback came from inside LoadScene, with the old scene still
    // whole.
    EXPECT_EQ(view.callBacks, 1);
    EXPECT_TRUE(view.oldSceneAtCallBack);
    EXPECT_EQ(eng::GameObject::Find("NewThing"), nullptr);
    Step();
    EXPECT_EQ(world.activeSceneName, "Quick");
    EXPECT_EQ(eng::GameObject::Find("OldThing"), nullptr);
    EXPECT_NE(eng::GameObject::Find("NewThing"), nullptr);
}

// A quick load waits for the full second of real time, whether the game runs or is paused.
class QuickLoadTest : public SceneManagerTest, public ::testing::WithParamInterface<float> {};

TEST_P(QuickLoadTest, StillSwitchesAtOneSecondAndCallsBackThen) {
    eng::Time::SetTimeScale(GetParam());
    const double start = Now();
    SceneManager::GetInstance().LoadSceneAsyn("Quick", eng::Listener<>::Of(&view, &LoadingView::LoadOver));
    StepUntil(start + 0.2);
    ASSERT_FALSE(view.progress.empty());
    EXPECT_FLOAT_EQ(view.progress.back(), 0.9f);  // built, held back

    // Fifteen frames after the start, one short of the second: the scene is built, yet neither the
    // callback nor the switch may have happened.
    StepUntil(start + 1.0 - kStep);
    EXPECT_EQ(view.callBacks, 0);
    EXPECT_FALSE(IsSwitched());

    Step();  // the frame in which one second has passed
    EXPECT_EQ(view.callBacks, 1);
    // Exact equality can be asked for because sixteen steps of 1/16 add up to 1.0 without
    // rounding.
    EXPECT_DOUBLE_EQ(view.callBackAt, start + 1.0);
    EXPECT_TRUE(view.oldSceneAtCallBack);
    EXPECT_EQ(world.activeSceneName, "Quick");  // switched after that same frame
    EXPECT_NE(eng::GameObject::Find("NewThing"), nullptr);
    EXPECT_EQ(eng::GameObject::Find("OldThing"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(RunningOrPaused, QuickLoadTest, ::testing::Values(1.f, 0.f));

TEST_F(SceneManagerTest, ASlowLoadCallsBackAtOneSecondAndSwitchesWhenReady) {
    const double start = Now();
    SceneManager::GetInstance().LoadSceneAsyn("Slow", eng::Listener<>::Of(&view, &LoadingView::LoadOver));
    // The callback keeps to the second even though the scene is not built by then, so here it
    // comes before the switch and in an earlier frame.
    StepUntil(start + 1.0);
    EXPECT_EQ(view.callBacks, 1);
    EXPECT_DOUBLE_EQ(view.callBackAt, start + 1.0);
    EXPECT_FALSE(IsSwitched());
    EXPECT_LT(view.progress.back(), 0.9f);

    // The bound of 2000 frames makes a load that never finishes fail the assert below instead of
    // hanging the test.
    for (int i = 0; i < 2000 && !IsSwitched(); ++i) Step();
    ASSERT_TRUE(IsSwitched());
    EXPECT_EQ(world.activeSceneName, "Slow");
    EXPECT_GT(Now(), start + 1.0);
    // Still one: the switch itself must not call back a second time.
    EXPECT_EQ(view.callBacks, 1);
}

TEST_F(SceneManagerTest, ProgressGoesOutOncePerFrameUntilTheLoadIsDone) {
    SceneManager::GetInstance().LoadSceneAsyn("Slow", eng::Listener<>::Of(&view, &LoadingView::LoadOver));
    ASSERT_EQ(view.progress.size(), 1u);  // the first in the frame of the request
    for (int i = 0; i < 2000 && !IsSwitched(); ++i) Step();
    ASSERT_TRUE(IsSwitched());
    const std::size_t sent = view.progress.size();
    Step();
    Step();
    EXPECT_EQ(view.progress.size(), sent);  // none once done

    // Reports must come in consecutive frames, with no gap and no two in one frame, and must not
    // go backwards.
    for (std::size_t i = 1; i < view.frames.size(); ++i) {
        EXPECT_EQ(view.frames[i], view.frames[i - 1] + 1) << i;
        EXPECT_GE(view.progress[i], view.progress[i - 1]) << i;
    }
    EXPECT_GE(view.progress.front(), 0.f);
    EXPECT_LE(view.progress.back(), 0.9f);  // the last one sent is before the switch
    // Sixty frames are 3.75 s at this step, while the held second is only sixteen.
    EXPECT_GT(view.progress.size(), 60u);   // it ran past the held second
}

TEST_F(SceneManagerTest, AMissingSceneEndsTheLoadAndStillCallsBack) {
    SceneManager::GetInstance().LoadSceneAsyn("Nowhere", eng::Listener<>::Of(&view, &LoadingView::LoadOver));
    // 24 frames, well past the second. A load still running would have reported in each of them,
    // so fewer than five reports shows that it ended early.
    StepUntil(Now() + 1.5);
    EXPECT_EQ(view.callBacks, 1);
    EXPECT_FALSE(IsSwitched());
    EXPECT_LT(view.progress.size(), 5u);
}

TEST_F(SceneManagerTest, AMissingSceneIsToldToAListenerForFailuresInsteadOfTheCallBack) {
    // The listener's lambda holds this by reference, so it has to outlive the frames stepped
    // below.
    std::vector<std::string> reasons;
    SceneManager::GetInstance().LoadSceneAsyn(
        "Nowhere", eng::Listener<>::Of(&view, &LoadingView::LoadOver),
        eng::Listener<const std::string&>::Of(&view, [&reasons](const std::string& why) { reasons.push_back(why); }));
    StepUntil(Now() + 1.5);
    EXPECT_EQ(view.callBacks, 0);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("Nowhere"), std::string::npos) << reasons[0];
    EXPECT_FALSE(IsSwitched());
}

}  // namespace
