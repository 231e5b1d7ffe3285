/*
 * Ticks a world frame by frame and checks when routines and delayed member calls run, pause, stop
 * or fail. A Host component appends its callbacks and resumptions to a trace, and the tests
 * compare that trace, or a counter living outside the host, with what the frames so far should
 * have caused. StartRoutine runs a routine up to its first wait; later steps need ticked frames.
 * Pausing is done by setting the time scale to 0, which holds game time while real time goes on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

using ::testing::ElementsAre;

class Host : public Component {
public:
    // Shared by the callbacks and the routines, so their relative order within a frame can be read
    // from one list.
    std::vector<std::string> steps;
    int ticks = 0;
    int* counterOutside = nullptr;  // survives the host, for checking nothing runs after it died

    // The value -1 means "not resumed yet", since the clock readings stored here are not negative.
    double gameTimeAtResume = -1, realTimeAtGameResume = -1;
    double realTimeAtRealResume = -1, gameTimeAtRealResume = -1;

    Routine Waits(float gameSeconds, float realSeconds) {
        steps.push_back("begin");
        co_await WaitGame(gameSeconds);
        steps.push_back("game");
        gameTimeAtResume = Time::time();
        realTimeAtGameResume = Time::realtimeSinceStartup();
        co_await WaitReal(realSeconds);
        steps.push_back("real");
        realTimeAtRealResume = Time::realtimeSinceStartup();
        gameTimeAtRealResume = Time::time();
        co_await NextFrame();
        steps.push_back(Str("next@", Time::frameCount()));
    }
    // Counts before it waits, so the first increment happens inside StartRoutine. The pointer is
    // read again on each pass, so changing counterOutside also redirects a routine that is already
    // running.
    Routine Forever() {
        for (;;) {
            if (counterOutside) ++*counterOutside;
            co_await NextFrame();
        }
    }
    Routine Inner() {
        steps.push_back("inner-begin");
        co_await NextFrame();
        steps.push_back("inner-end");
    }
    Routine Outer() {
        steps.push_back("outer-begin");
        // Awaiting a Routine runs it inside this one: "inner-begin" follows "outer-begin" without
        // a frame in between.
        co_await Inner();
        steps.push_back("outer-end");
    }
    Routine AtEndOfFrame() {
        co_await EndOfFrame();
        steps.push_back(Str("eof@", Time::frameCount()));
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    void Update() override { steps.push_back("Update"); }
    void LateUpdate() override {
        // rfind with position 0 is a prefix test, so nothing is added behind an "eof@" entry or to
        // an empty trace.
        if (!steps.empty() && steps.back().rfind("eof", 0) != 0) steps.push_back("LateUpdate");
    }

    void Tick() {
        ++ticks;
        if (counterOutside) ++*counterOutside;
    }
    // Adds 100 against Tick's 1, so one total tells both apart: 105 is one Other and five Ticks.
    void Other() { ticks += 100; }
};

class Op : public AsyncOperation {
public:
    bool done = false;
    bool isDone() const override { return done; }
    float progress() const override { return done ? 1.f : 0.5f; }
};

class RoutineTest : public WorldTest {
protected:
    // The zero-length frame gets Start over with without moving game time, and clearing the trace
    // drops that frame's Update entries.
    Host* MakeHost(const char* name = "host") {
        Host* h = GameObject::Create(name)->AddComponent<Host>();
        Frame(0.0);  // Start
        h->steps.clear();
        return h;
    }
};

TEST_F(RoutineTest, StartsAtOnceAndWaitsInGameAndRealTime) {
    Host* h = MakeHost();
    h->StartRoutine(h->Waits(0.5f, 1.0f));
    EXPECT_THAT(h->steps, ElementsAre("begin"));  // ran up to its first wait inside StartRoutine
    h->steps.clear();

    world.clock().SetTimeScale(0.f);
    Frames(120, 0.02);  // paused: the game wait does not end
    EXPECT_LT(h->gameTimeAtResume, 0);
    world.clock().SetTimeScale(1.f);
    // 26 frames of 0.02 s give 0.52 s of game time, enough for the 0.5 s wait with one frame to
    // spare for rounding.
    Frames(26, 0.02);
    EXPECT_GE(h->gameTimeAtResume, 0.5 - 1e-6);
    EXPECT_LE(h->gameTimeAtResume, 0.52 + 1e-6);

    // The real-time wait runs on through a pause.
    world.clock().SetTimeScale(0.f);
    const double pausedAt = Time::time();
    Frames(60, 0.02);
    // The wait can end only on a frame boundary, so it may overshoot by up to one 0.02 s step.
    EXPECT_NEAR(h->realTimeAtRealResume - h->realTimeAtGameResume, 1.0, 0.021);
    EXPECT_FLOAT_EQ(h->gameTimeAtRealResume, pausedAt);
    // The routine still has its NextFrame wait to finish before it leaves the count.
    Frames(2, 0.02);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, NextFrameResumesAfterTheUpdatesOfTheNextFrame) {
    Host* h = MakeHost();
    h->StartRoutine(h->Outer());
    Frame();
    // The outer routine goes on as soon as the nested one has finished.
    EXPECT_THAT(h->steps, ElementsAre("outer-begin", "inner-begin", "Update", "inner-end", "outer-end", "LateUpdate"));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    Host* h = MakeHost();
    const long frame = world.clock().frameCount();
    h->StartRoutine(h->AtEndOfFrame());
    Frame();
    // The routine starts between frames, so the first end of frame it meets belongs to the next
    // count, frame + 1.
    EXPECT_THAT(h->steps, ElementsAre("Update", "LateUpdate", Str("eof@", frame + 1)));
}

TEST_F(RoutineTest, UntilWaitsForAnAsyncOperation) {
    Host* h = MakeHost();
    auto op = std::make_shared<Op>();
    bool resumed = false;
    struct Local {
        // Parameters are copied into the coroutine's own frame and outlast the call. Captures of a
        // lambda would stay in the lambda object instead. The flag is a raw pointer, so the test's
        // local must outlive the routine.
        static Routine Wait(std::shared_ptr<Op> op, bool* resumed) {
            co_await Until(std::shared_ptr<const AsyncOperation>(op));
            *resumed = true;
        }
    };
    h->StartRoutine(Local::Wait(op, &resumed));
    Frames(5);
    EXPECT_FALSE(resumed);
    op->done = true;
    Frame();
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, StopByHandleAndByName) {
    Host* h = MakeHost();
    int a = 0, b = 0;
    h->counterOutside = &a;
    RoutineHandle first = h->StartRoutine(h->Forever());
    h->counterOutside = &b;
    h->StartRoutine(h->Forever(), "second");
    EXPECT_TRUE(world.IsRoutineRunning(first));
    h->StopRoutine(first);
    EXPECT_FALSE(world.IsRoutineRunning(first));
    const int aStopped = a;
    Frames(3);
    EXPECT_EQ(a, aStopped);
    // Starting the second routine already makes b 1, so a higher value takes a real resume.
    EXPECT_GT(b, 1);
    h->StopRoutine("second");
    const int bStopped = b;
    Frames(3);
    EXPECT_EQ(b, bStopped);
    h->StopRoutine(first);  // stopping twice is harmless
}

TEST_F(RoutineTest, RoutineEndsWithItsHostAndNeverTouchesItAgain) {
    int counter = 0;
    for (bool immediate : {false, true}) {
        Host* h = MakeHost(immediate ? "immediate" : "deferred");
        // The counter is a local of the test, so it can still be read once the host is gone.
        h->counterOutside = &counter;
        h->StartRoutine(h->Forever());
        if (immediate) {
            DestroyImmediate(h->gameObject());
        } else {
            Destroy(h->gameObject());
            // Destroy is deferred, so a frame has to pass before the count is sampled;
            // DestroyImmediate needs none.
            Frame();
        }
        const int stoppedAt = counter;
        Frames(3);  // under the sanitizers, any resume here would be a use after free
        EXPECT_EQ(counter, stoppedAt);
        EXPECT_EQ(world.routineCount(), 0u);
    }
}

TEST_F(RoutineTest, DeactivatingTheHostStopsItsRoutinesAndAnInactiveHostStartsNone) {
    Host* h = MakeHost();
    int counter = 0;
    h->counterOutside = &counter;
    h->StartRoutine(h->Forever());
    h->gameObject()->SetActive(false);
    const int stoppedAt = counter;
    Frames(2);
    EXPECT_EQ(counter, stoppedAt);
    const std::size_t mark = Log::NextIndex();
    // A refused start returns a handle that tests false and logs one line.
    EXPECT_FALSE(h->StartRoutine(h->Forever()));
    EXPECT_EQ(Log::LinesSince(mark).size(), 1u);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    Host* h = MakeHost();
    const std::size_t mark = Log::NextIndex();
    h->StartRoutine(h->Throws());
    // The first frame resumes the routine into its throw. The exception does not leave the frame
    // call, and the second frame shows that it is logged once.
    Frames(2);
    EXPECT_EQ(world.routineCount(), 0u);
    auto lines = Log::LinesSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("routine failed"));
}

TEST_F(RoutineTest, InvokeAndInvokeRepeatingCountGameTime) {
    Host* h = MakeHost();
    h->Invoke(&Host::Other, 0.5f);
    h->InvokeRepeating(&Host::Tick, 1.f, 1.f);
    EXPECT_TRUE(h->IsInvoking(&Host::Tick));
    world.clock().SetTimeScale(0.f);
    Frames(300, 0.02);  // six real seconds of pause: nothing fires
    EXPECT_EQ(h->ticks, 0);
    world.clock().SetTimeScale(1.f);
    // 0.52 s of game time passes the single call at 0.5 s but not the first repeat at 1 s.
    Frames(26, 0.02);
    EXPECT_EQ(h->ticks, 100);  // the single call, once
    Frames(250, 0.02);         // to 5.52 s of game time: repeats at 1, 2, 3, 4, 5
    EXPECT_EQ(h->ticks, 105);
    EXPECT_FALSE(h->IsInvoking(&Host::Other));
}

TEST_F(RoutineTest, CancelInvokeByMemberFunctionLeavesTheOthers) {
    Host* h = MakeHost();
    h->InvokeRepeating(&Host::Tick, 0.1f, 0.1f);
    h->InvokeRepeating(&Host::Other, 0.1f, 0.1f);
    h->CancelInvoke(&Host::Other);
    EXPECT_FALSE(h->IsInvoking(&Host::Other));
    EXPECT_TRUE(h->IsInvoking(&Host::Tick));
    Frames(11, 0.02);
    // 11 frames make 0.22 s, so Tick fires at 0.1 and 0.2. A single run of Other would push the
    // total past 100.
    EXPECT_EQ(h->ticks, 2);
    h->CancelInvoke();
    Frames(20, 0.02);
    EXPECT_EQ(h->ticks, 2);
}

TEST_F(RoutineTest, InvokesOfADestroyedOwnerNeverRun) {
    int calls = 0;
    Host* h = MakeHost();
    h->counterOutside = &calls;
    h->InvokeRepeating(&Host::Tick, 0.f, 0.02f);
    Frame(0.02);
    EXPECT_GT(calls, 0);
    const int before = calls;
    // From here h dangles, so only the outside counter may be checked.
    DestroyImmediate(h->gameObject());
    Frames(5, 0.02);
    EXPECT_EQ(calls, before);
}

}  // namespace
}  // namespace eng::test
