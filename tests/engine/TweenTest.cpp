/*
 * Tests the core of the tween engine: timing, loops, delays, stopping, retargeting and callbacks.
 * Most tests make their tween with Float(), which drives a float of the fixture and counts setter
 * calls, completions and kills, then step the world and compare value and counters. A tween reads
 * its start value when it begins to move and not when it is made, and several tests change the
 * property in between to show it. The counters are shared by every tween Float() makes, so tests
 * that loop over cases reset the ones they check.
 */
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

// A float property with a count of the setter calls, and counters for the callbacks.
class TweenTest : public WorldTest {
protected:
    // The property that Float() drives unless it is given another one.
    float value = 0.f;
    int writes = 0;
    int completes = 0;
    int kills = 0;

    // The accessors keep the pointer, so a property passed in must outlive its tween. Setting
    // OnComplete or OnKill again on the result is up to the test; those that do keep their own
    // record.
    Tween Float(float end, float duration, float* property = nullptr) {
        float* p = property ? property : &value;
        return Tweens::To([p] { return *p; },
                          [this, p](float v) {
                              *p = v;
                              ++writes;
                          },
                          end, duration)
            .OnComplete([this] { ++completes; })
            .OnKill([this] { ++kills; });
    }

    // Steps `seconds` in frames of 0.1 s.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 10.0 + 0.5), 0.1); }

    // Searches only the lines logged from index `since` on, which a test takes from
    // Log::NextIndex() before the step it checks.
    static bool Logged(std::size_t since, std::string_view needle) {
        for (const std::string& line : Log::LinesSince(since)) {
            if (line.find(needle) != std::string::npos) return true;
        }
        return false;
    }
};

// ---- timing

TEST_F(TweenTest, LinearIsHalfWayAtHalfTimeAndDoneExactlyAtTheDuration) {
    Tween t = Float(10.f, 1.f).SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_NEAR(value, 5.f, 1e-4f);
    EXPECT_NEAR(t.elapsed(), 0.5f, 1e-4f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completes, 0);
    Seconds(0.5);
    // An exact comparison: the last update writes the end value itself.
    EXPECT_EQ(value, 10.f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completes, 1);
    // OnKill also runs when a tween ends by completing.
    EXPECT_EQ(kills, 1);
    // Once ended, the tween must not touch the property again, so the number of writes has to
    // stand still over the next second.
    const int writesAtEnd = writes;
    Seconds(1.0);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(writes, writesAtEnd);
}

TEST_F(TweenTest, SixtyFramesOfASixtiethCompleteAOneSecondTween) {
    Tween t = Float(1.f, 1.f).SetEase(Ease::Linear);
    Frames(59);
    // One frame short of the end, so finishing early would be caught as well as finishing late.
    EXPECT_TRUE(t.IsActive());
    EXPECT_LT(value, 1.f);
    Frame();
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, FrameTimesThatRoundShortStillEndOnTheLastFrame) {
    // 0.9 s frames arrive as floats a hair under 0.9; three of them fall short of 2.7 s.
    Tween t = Float(1.f, 2.7f).SetUpdate(true);
    // The tween runs on real time because a game-time frame counts for at most a third of a
    // second: three of these would add up to only about 1 s.
    Frames(3, 0.9);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, EndsExactlyOnItsEndValueWhateverTheNumbers) {
    const float pairs[][2] = {{0.7f, 0.1f}, {1000.f, 0.001f}, {-2.3f, 5.9f}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        value = pair[0];
        Float(pair[1], 1.f).SetEase(Ease::InOutBack);
        Seconds(1.0);
        // Adding the full difference to the start need not give the end in floats: 1000 + (0.001 -
        // 1000) comes to about 0.000977. The end therefore has to be written as it was given.
        EXPECT_EQ(value, pair[1]);
    }
    // The same number pairs in one vector, to show that each component lands exactly.
    glm::vec4 colour(0.7f, 1000.f, -2.3f, 1.f);
    const glm::vec4 end(0.1f, 0.001f, 5.9f, 0.f);
    Tweens::To([&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, end, 1.f);
    Seconds(1.0);
    EXPECT_EQ(colour, end);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Float(1.f, 1.f);
    Seconds(0.5);
    // OutQuad at one half is 1 - 0.5 * 0.5 = 0.75, while a linear tween would be at 0.5.
    EXPECT_NEAR(value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStarts) {
    value = 2.f;
    Float(4.f, 1.f).SetEase(Ease::Linear);
    value = 6.f;  // moved again before the first update
    Seconds(0.5);
    // Half way from 6 to 4. Had the start been read when the tween was made, this would be 3.
    EXPECT_NEAR(value, 5.f, 1e-4f);
}

TEST_F(TweenTest, ZeroOrNegativeDurationWritesTheEndAtTheFirstUpdate) {
    for (float duration : {0.f, -0.5f}) {
        SCOPED_TRACE(duration);
        value = 0.f;
        completes = 0;
        Tween t = Float(7.f, duration);
        // Even with no time to run, making the tween writes nothing. The write waits for the first
        // update.
        EXPECT_EQ(value, 0.f);
        Frame();
        EXPECT_EQ(value, 7.f);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
        Frame();
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, GameTimeStopsAtTimeScaleZeroAndRealTimeRunsOn) {
    float real = 0.f;
    Tween game = Float(10.f, 1.f).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on real time, while the one above follows the time scale.
    Float(10.f, 1.f, &real).SetEase(Ease::Linear).SetUpdate(true);
    Seconds(0.2);
    world.clock().SetTimeScale(0.f);
    Seconds(0.3);
    // Only the first 0.2 s counted for the game-time tween, and all 0.5 s for the other.
    EXPECT_NEAR(value, 2.f, 1e-4f);
    EXPECT_NEAR(real, 5.f, 1e-4f);
    // Stopped game time is not a pause: the tween still counts as playing and needs no Play() to
    // go on.
    EXPECT_TRUE(game.IsPlaying());
    world.clock().SetTimeScale(1.f);
    Seconds(0.3);
    EXPECT_NEAR(value, 5.f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsInTheTweensOwnTimeBeforeReadingTheStart) {
    Float(10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    Seconds(0.3);
    world.clock().SetTimeScale(0.f);  // a game-time delay stands still too
    Seconds(1.0);
    world.clock().SetTimeScale(1.f);
    // Thirteen frames have passed, but only 0.3 s of the 0.5 s delay, and the property is not
    // written while the delay lasts.
    EXPECT_EQ(writes, 0);
    value = 4.f;  // moved during the delay: this is where the tween starts from
    // Uses up the rest of the delay exactly, so the tween stands at its start value.
    Seconds(0.2);
    EXPECT_NEAR(value, 4.f, 1e-4f);
    Seconds(0.5);
    // Half way from 4 to 10.
    EXPECT_NEAR(value, 7.f, 1e-4f);
    Seconds(0.5);
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        double at;
        float expected;
        bool isActive;
    };
    // Each run takes 1 s. At 1.3 s a yoyo is 0.3 into its way back, so 10 - 3 = 7. At 11.4 s
    // eleven runs are over and the twelfth goes backward, so 10 - 4 = 6. A negative count never
    // ends.
    const Case cases[] = {
        {"restart, second run half way", 3, LoopType::Restart, 1.5, 5.f, true},
        {"restart, ends on the end", 3, LoopType::Restart, 3.0, 10.f, false},
        {"yoyo, first run forward", 2, LoopType::Yoyo, 0.3, 3.f, true},
        {"yoyo, second run backward", 2, LoopType::Yoyo, 1.3, 7.f, true},
        {"yoyo, even runs end on the start", 2, LoopType::Yoyo, 2.0, 0.f, false},
        {"yoyo, odd runs end on the end", 3, LoopType::Yoyo, 3.0, 10.f, false},
        {"forever, still going", -1, LoopType::Yoyo, 11.4, 6.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.f;
        completes = 0;
        Tween t = Float(10.f, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Seconds(c.at);
        EXPECT_NEAR(value, c.expected, 1e-3f);
        EXPECT_EQ(t.IsActive(), c.isActive);
        // Completion is reported once, after the last run, and not at the end of each run.
        EXPECT_EQ(completes, c.isActive ? 0 : 1);
        // Rows that are still running would otherwise go on writing to the shared value during the
        // next row. On an ended tween this does nothing.
        t.Kill();
    }
}

// ---- stopping

TEST_F(TweenTest, KillLeavesTheValueWhereItIsAndDoesNotComplete) {
    Tween t = Float(10.f, 1.f).SetEase(Ease::Linear);
    Seconds(0.5);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Seconds(1.0);
    // The value stays at 5, with no jump to the end and no return to the start.
    EXPECT_NEAR(value, 5.f, 1e-4f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    struct Case {
        const char* name;
        double before;
        float delay;
        int loops;
        LoopType type;
        float expected;
    };
    // Completing goes to where the tween would have come to rest after all its runs: a yoyo of two
    // runs ends back at 0, not at 10. A delay that is still running is skipped.
    const Case cases[] = {
        {"half way", 0.5, 0.f, 1, LoopType::Restart, 10.f},
        {"still in its delay", 0.2, 1.f, 1, LoopType::Restart, 10.f},
        {"yoyo with an even number of runs", 0.5, 0.f, 2, LoopType::Yoyo, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.f;
        completes = kills = 0;
        Tween t = Float(10.f, 1.f).SetDelay(c.delay).SetLoops(c.loops, c.type);
        Seconds(c.before);
        t.Kill(true);
        EXPECT_EQ(value, c.expected);
        // Completing through Kill(true) runs both callbacks, each of them once.
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(kills, 1);
        Seconds(1.0);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, HandleOfAnEndedTweenDoesNothing) {
    Tween t = Float(10.f, 0.f);
    Frame();
    ASSERT_FALSE(t.IsActive());
    const std::size_t since = Log::NextIndex();
    // A handle may outlive its tween, so every call on it has to be harmless and still return
    // something to chain on.
    t.SetEase(Ease::Linear).SetDelay(1.f).SetLoops(3).Pause().Play().ChangeEndValue(3.f, 1.f);
    // If this callback were still attached to anything, it would run in the frames below and turn
    // the value into -1.
    t.OnUpdate([this] { value = -1.f; });
    t.Kill(true);
    t.Complete();
    Seconds(0.5);
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(t.duration(), 0.f);
    EXPECT_TRUE(Log::LinesSince(since).empty());
    // A handle that never had a tween behaves like one whose tween has ended.
    Tween none;
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenTest, PauseHoldsTheTweenAndPlayGoesOn) {
    Tween t = Float(10.f, 1.f).SetEase(Ease::Linear);
    Seconds(0.3);
    t.Pause();
    Seconds(1.0);
    EXPECT_NEAR(value, 3.f, 1e-4f);
    // A paused tween stays active, so it is kept and can go on, but it is not playing.
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Seconds(0.3);
    // The paused second does not count: 0.3 s before and 0.3 s after give 6.
    EXPECT_NEAR(value, 6.f, 1e-4f);
}

TEST_F(TweenTest, KillByIdAndCountsOfRunningTweens) {
    Tween a = Float(10.f, 1.f);
    Float(10.f, 1.f);
    EXPECT_EQ(Tweens::ActiveCount(), 2u);
    EXPECT_TRUE(Tweens::Kill(a.id()));
    // The tween is already gone, so the second call finds nothing, returns false and does not run
    // OnKill again.
    EXPECT_FALSE(Tweens::Kill(a.id()));
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
    EXPECT_EQ(kills, 1);
}

// ---- changing the end

TEST_F(TweenTest, ChangeEndValueCarriesOnFromTheCurrentValue) {
    struct Case {
        const char* name;
        float newEnd;
        float newDuration;
        bool snap;
        double after;
        float expected;
    };
    // Each tween is at 5 (half way to 10) when its end changes; the property is then moved to 8
    // behind its back, which only a snapping change notices.
    const Case cases[] = {
        {"new duration, from the value written last", 0.f, 1.f, false, 0.5, 2.5f},
        {"new duration, from the property", 0.f, 1.f, true, 0.5, 4.f},
        {"the time that was left", 20.f, -1.f, false, 0.2, 11.f},
        {"arrives at the new end", 0.f, 1.f, false, 1.0, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.f;
        completes = 0;
        Tween t = Float(10.f, 1.f).SetEase(Ease::Linear);
        Seconds(0.5);
        ASSERT_NEAR(value, 5.f, 1e-4f);
        value = 8.f;
        // From 5 to 0 in 1 s gives 2.5 after 0.5 s; snapping starts from 8 and gives 4. A negative
        // duration keeps the 0.5 s that were left, so going from 5 to 20 is at 5 + 15 * 0.4 = 11
        // after 0.2 s.
        t.ChangeEndValue(c.newEnd, c.newDuration, c.snap);
        Seconds(c.after);
        EXPECT_NEAR(value, c.expected, 1e-3f);
        t.Kill();
    }
}

TEST_F(TweenTest, ChangeEndValueOfAnotherTypeIsRefusedWithAMessage) {
    Tween t = Float(10.f, 1.f).SetEase(Ease::Linear);
    Seconds(0.5);
    const std::size_t since = Log::NextIndex();
    t.ChangeEndValue(glm::vec3(1.f));
    EXPECT_TRUE(Logged(since, "ChangeEndValue: this tween drives a float, not a vec3"));
    Seconds(0.5);
    // A refused change leaves the tween as it was, and it arrives at its old end on time.
    EXPECT_EQ(value, 10.f);
}

TEST_F(TweenTest, ChangeEndValueEveryUpdateFollowsAMovingGoal) {
    // A reaching arm: each update aims again at where the goal is now, at a fixed speed, until
    // it is close enough to let the last aim land.
    float goal = 10.f;
    constexpr float kSpeed = 10.f;
    // Declared before it is assigned, so that the callback can capture it by reference and
    // retarget the tween it belongs to.
    Tween t;
    t = Float(goal, goal / kSpeed).SetEase(Ease::Linear).OnUpdate([&] {
        // Every retarget starts a new run, so the chase needs a point where it lets go. The value
        // gains 1 per frame and the goal 0.2. At the twelfth update they are 12 and 12.2, the aim
        // is left alone, and the tween lands in the next frame.
        if (value >= goal - 0.5f) return;
        goal += 0.2f;
        t.ChangeEndValue(goal, (goal - value) / kSpeed);
    });
    Seconds(0.5);
    EXPECT_NEAR(value, 5.f, 1e-3f);  // one unit a frame, whatever the goal did
    EXPECT_TRUE(t.IsActive());
    Seconds(1.0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completes, 1);
    EXPECT_GT(goal, 12.f);
    EXPECT_NEAR(value, goal, 1e-4f);
}

TEST_F(TweenTest, RetargetingOnTheArrivingUpdateKeepsTheTweenGoing) {
    Tween t;
    bool isRetargeted = false;
    t = Float(10.f, 0.2f).SetEase(Ease::Linear).OnUpdate([&] {
        // OnUpdate runs after the end value has been written but before the tween completes, so a
        // new end set here still takes effect. The flag limits it to one retarget.
        if (value == 10.f && !isRetargeted) {
            isRetargeted = true;  // the goal moved on just as the tween arrived
            t.ChangeEndValue(20.f, 0.2f);
        }
    });
    Seconds(0.2);
    EXPECT_TRUE(isRetargeted);
    EXPECT_TRUE(t.IsActive());
    // The first arrival does not count as a completion, because the tween got a new end before it
    // was reported.
    EXPECT_EQ(completes, 0);
    Seconds(0.1);
    // Half of the new 0.2 s run from 10 to 20.
    EXPECT_NEAR(value, 15.f, 1e-3f);
    Seconds(0.1);
    EXPECT_EQ(value, 20.f);
    EXPECT_EQ(completes, 1);
}

// ---- callbacks

TEST_F(TweenTest, CallbackMayKillItsOwnAndOtherTweensMidUpdate) {
    float b = 0.f, c = 0.f;
    Tween second;
    Tween first = Float(10.f, 1.f).SetEase(Ease::Linear);
    second = Float(10.f, 1.f, &b).SetEase(Ease::Linear);
    Float(10.f, 1.f, &c).SetEase(Ease::Linear);
    first.OnUpdate([&] {
        // Slightly under 3, so that rounding cannot put off the kill to the fourth frame.
        if (value >= 2.95f) {
            first.Kill();
            second.Kill();
        }
    });
    Seconds(0.3);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_NEAR(c, 3.f, 1e-4f);  // the tween after them still moved in that frame
    Seconds(0.7);
    EXPECT_NEAR(b, 2.f, 1e-4f);  // the first one killed the second before it moved in that frame
    EXPECT_EQ(c, 10.f);
    EXPECT_EQ(completes, 1);     // only the untouched one completed
    // Two were killed and one completed, and OnKill runs for both kinds of ending.
    EXPECT_EQ(kills, 3);
}

TEST_F(TweenTest, TweenStartedInACallbackFirstMovesInTheNextFrame) {
    float next = 0.f;
    Tween started;
    // The new tween is added while the engine is still going through its tweens. It must not be
    // stepped in that same pass.
    Float(1.f, 0.1f).OnComplete([&] { started = Float(10.f, 0.2f, &next).SetEase(Ease::Linear); });
    Frame(0.1);
    EXPECT_TRUE(started.IsActive());
    EXPECT_EQ(next, 0.f);
    Frame(0.1);
    // One frame of 0.1 s is half of its duration.
    EXPECT_NEAR(next, 5.f, 1e-4f);
}

// Starts a tween in its first Update, as game code does.
class Starter : public Component {
public:
    float value = 0.f;
    Tween tween;
    void Update() override {
        // A handle without a tween has id 0, so this starts the tween on the first Update and
        // leaves it alone from then on.
        if (tween.id() != 0) return;
        tween = Tweens::To([this] { return value; }, [this](float v) { value = v; }, 10.f, 1.f).SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, TweenStartedInAnUpdateFirstMovesInTheNextFrame) {
    auto* starter = GameObject::Create("starter")->AddComponent<Starter>();
    Frame(0.1);
    ASSERT_TRUE(starter->tween.IsActive());
    EXPECT_EQ(starter->value, 0.f);  // that frame's time passed before the tween existed
    Frame(0.1);
    EXPECT_NEAR(starter->value, 1.f, 1e-4f);
}

TEST_F(TweenTest, CallbackMayReplaceItselfWhileRunning) {
    std::vector<std::string> calls;
    Tween t = Float(10.f, 1.f);
    // A string of 64 characters is too long to be stored inside the string object, so it lives on
    // the heap. Reading it after the callback was destroyed would then be a real use of freed
    // memory.
    t.OnUpdate([&, tag = std::string(64, 'a')] {
        // Replaces the running callback before its capture is read, so the engine has to keep the
        // old one alive until it returns.
        t.OnUpdate([&] { calls.push_back("second"); });
        calls.push_back(tag.substr(0, 5));  // the replaced callback still reads its own capture
    });
    Frames(2, 0.1);
    // The replacement does not run in the same update; it takes over in the second frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"aaaaa", "second"}));
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndEndsOnlyItsTween) {
    float other = 0.f;
    const std::size_t since = Log::NextIndex();
    // The exception must not leave the frame: it is logged with its text and ends this tween
    // without completing it.
    Tween bad = Float(10.f, 1.f).OnUpdate([] { throw std::runtime_error("fill image missing"); });
    Tween good = Float(10.f, 1.f, &other).SetEase(Ease::Linear);
    Seconds(0.2);
    EXPECT_TRUE(Logged(since, "fill image missing"));
    EXPECT_FALSE(bad.IsActive());
    EXPECT_TRUE(good.IsActive());
    // The tween made after the throwing one still moved in both frames.
    EXPECT_NEAR(other, 2.f, 1e-4f);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, TweensNeedAGetterAndASetter) {
    const std::size_t since = Log::NextIndex();
    // A missing accessor is refused when the tween is made, with a log line and an inactive
    // handle, and not at the first update.
    Tween t = Tweens::To(nullptr, [](float) {}, 1.f, 1.f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(Logged(since, "needs both a getter and a setter"));
}

}  // namespace
}  // namespace eng::test
