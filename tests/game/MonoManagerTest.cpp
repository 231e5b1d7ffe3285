/*
 * Checks the persistent host that runs per-frame listeners and routines for code that has no
 * component of its own, and the timers of CommonManager. Listeners write their names into a shared
 * list and routines count their steps, so each test adds some, runs frames and compares order and
 * number. Several tests unload the scene in between, because what was registered has to go on
 * working afterwards.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/framework/CommonManager.h"
#include "game/framework/MonoCtrl.h"
#include "game/framework/MonoManager.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records calls by name in the fixture's list. It must stay at one address, since the listeners
// are bound to the object itself.
struct Tally {
    std::vector<std::string>* calls;
    void First() {
        calls->push_back("First");
        // Binds the same object and method as the fixture's Of(), so this newly made listener
        // matches the one that was added.
        if (removeSecondWhenCalled)
            MonoManager::GetInstance().RemoveUpdateListener(eng::Listener<>::Of(this, &Tally::Second));
    }
    void Second() { calls->push_back("Second"); }
    bool removeSecondWhenCalled = false;
};

class MonoManagerTest : public tarsuvo_test::FrameworkWorld {
protected:
    std::vector<std::string> calls;
    Tally tally{&calls};
    eng::Listener<> Of(void (Tally::*fn)()) { return eng::Listener<>::Of(&tally, fn); }

    // Counts once before its first wait and once per frame after that. It never ends by itself and
    // writes through the pointer, so the counter must outlive the last frame the routine runs in.
    eng::Routine Ticker(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await eng::NextFrame();
        }
    }
};

TEST_F(MonoManagerTest, TheHostIsAPersistentObjectNamedMonoCtrl) {
    MonoManager& manager = MonoManager::GetInstance();
    eng::GameObject* host = eng::GameObject::Find("MonoCtrl");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(manager.monoCtrl.Get(), host->GetComponent<MonoCtrl>());
    EXPECT_TRUE(host->isPersistent());

    world.UnloadSceneObjects();
    EXPECT_TRUE(manager.monoCtrl);
}

TEST_F(MonoManagerTest, AHostPlacedInASceneMarksItselfPersistentWhenFirstEnabled) {
    auto* placed = eng::GameObject::Create("placed")->AddComponent<MonoCtrl>();
    // No frame is run first: the mark must be there as soon as the component has been added.
    EXPECT_TRUE(placed->gameObject()->isPersistent());
}

TEST_F(MonoManagerTest, UpdateListenersRunEveryFrameInTheOrderAdded) {
    MonoManager& manager = MonoManager::GetInstance();
    manager.AddUpdateListener(Of(&Tally::First));
    manager.AddUpdateListener(Of(&Tally::Second));
    Frames(2);
    EXPECT_THAT(calls, ElementsAre("First", "Second", "First", "Second"));

    calls.clear();
    manager.RemoveUpdateListener(Of(&Tally::First));  // made anew: the same listener
    Frame();
    EXPECT_THAT(calls, ElementsAre("Second"));
}

TEST_F(MonoManagerTest, AListenerRemovedDuringTheFrameCallStillRunsThatFrameButNotTheNext) {
    tally.removeSecondWhenCalled = true;
    MonoManager& manager = MonoManager::GetInstance();
    manager.AddUpdateListener(Of(&Tally::First));
    manager.AddUpdateListener(Of(&Tally::Second));
    Frame();
    // Removal takes effect from the next frame, so a listener may get one more call after it was
    // removed and its target must still be alive then.
    EXPECT_THAT(calls, ElementsAre("First", "Second"));
    calls.clear();
    Frame();
    EXPECT_THAT(calls, ElementsAre("First"));
}

TEST_F(MonoManagerTest, RoutinesStopByHandleAndByName) {
    MonoManager& manager = MonoManager::GetInstance();
    int byHandle = 0, byName = 0, untouched = 0;
    const eng::RoutineHandle handle = manager.StartRoutine(Ticker(&byHandle));
    manager.StartRoutine(Ticker(&byName), "ticker");
    manager.StartRoutine(Ticker(&untouched), "other");
    EXPECT_EQ(byHandle, 1);  // runs up to its first wait at once
    Frames(2);
    manager.StopRoutine(handle);
    manager.StopRoutine("ticker");
    Frames(3);
    // One step at the start plus two frames makes 3, and the three frames after the stop add
    // nothing. The untouched routine reaches 1 + 2 + 3 = 6.
    EXPECT_EQ(byHandle, 3);
    EXPECT_EQ(byName, 3);
    EXPECT_EQ(untouched, 6);
}

TEST_F(MonoManagerTest, RoutinesAndListenersOutliveASceneSwitch) {
    MonoManager& manager = MonoManager::GetInstance();
    int ticks = 0;
    manager.StartRoutine(Ticker(&ticks));
    manager.AddUpdateListener(Of(&Tally::Second));
    world.UnloadSceneObjects();
    Frame();
    // One step when started and one in the frame after the unload.
    EXPECT_EQ(ticks, 2);
    EXPECT_THAT(calls, ElementsAre("Second"));
}

// ---- timers

class TimerTest : public MonoManagerTest {
protected:
    // A power of two is exact in binary, so adding up frames brings no rounding error and the
    // timer's last frame is known. A step of 1/60 would not give that.
    static constexpr double kSixteenth = 1.0 / 16.0;
};

TEST_F(TimerTest, ATimerRunsInRealTimeWhetherTheGameRunsOrIsPaused) {
    // Scale 0 is the telling case: a timer counting game time would never fire there.
    for (float scale : {1.f, 0.f, 0.25f}) {
        SCOPED_TRACE(scale);
        calls.clear();
        eng::Time::SetTimeScale(scale);
        CommonManager::GetInstance().StartTimer(1.f, Of(&Tally::First));
        // Frames of 1/16 s add up to whole seconds exactly.
        RunFor(0.9375, kSixteenth);
        EXPECT_THAT(calls, IsEmpty());
        // The first 15 frames reach 0.9375 s, just short of the timer. This one brings the total
        // to exactly 1 s.
        RunFor(kSixteenth, kSixteenth);
        EXPECT_THAT(calls, ElementsAre("First"));
        RunFor(2.0, kSixteenth);
        EXPECT_THAT(calls, ElementsAre("First"));  // once
    }
}

TEST_F(TimerTest, ATimerFiresAfterASceneSwitchAndWithoutACallbackDoesNothing) {
    CommonManager::GetInstance().StartTimer(0.5f, Of(&Tally::First));
    // Due at the same moment as the timer above, so running past 0.5 s also shows that an empty
    // listener is passed over.
    CommonManager::GetInstance().StartTimer(0.5f, eng::Listener<>());
    world.UnloadSceneObjects();
    RunFor(0.6);
    EXPECT_THAT(calls, ElementsAre("First"));
}

}  // namespace
