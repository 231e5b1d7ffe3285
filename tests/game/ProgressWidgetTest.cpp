// The shared progress bar: a timed run counts 0..100 % on game time and calls back once when
// full; a run stopped or replaced never calls back; the value form shows a value as it is.

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/CommonProgressCtrl.h"
#include "tests/fixtures/game/WidgetWorld.h"

namespace {

class ProgressWidgetTest : public tarsuvo_test::WidgetWorld {
protected:
    // atoi stops at the percent sign, so "50%" becomes 50.
    static int PercentOf(const CommonProgressCtrl& bar) { return std::atoi(bar.valueLable->text.c_str()); }
    int BarCount() {
        int n = 0;
        // The comparison adds 1 for each object that has the component. The tests use the count to
        // show that runs share one bar and do not leave extra ones behind.
        world.ForEachObject([&](eng::GameObject* go) { n += go->GetComponent<CommonProgressCtrl>() != nullptr; });
        return n;
    }
};

TEST_F(ProgressWidgetTest, TimedRunCountsUpToOneHundredAndCallsBackOnceWhenFull) {
    int calls = 0;
    double calledAt = -1;
    CommonProgressCtrl* bar = Ui().ShowProgress(1.5f, [&] {
        ++calls;
        calledAt = world.clock().time();
    }, "吞噬中");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, Ui().progress.Get());
    EXPECT_EQ(bar->transform()->parent(), canvas);
    EXPECT_EQ(bar->transform()->localPosition(), glm::vec3(0.f, 200.f, 0.f));
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
    EXPECT_EQ(bar->msgLable->text, "吞噬中");
    EXPECT_EQ(bar->valueLable->text, "0%");
    // No frame has run since the bar was started, so this is also the start time of the run.
    const double start = world.clock().time();

    std::vector<int> seen{PercentOf(*bar)};
    // The limit is twice the length of the run, so a bar that never fills fails the checks below
    // instead of looping forever.
    while (bar->gameObject()->activeSelf() && world.clock().time() < start + 3.0) {
        Frame();
        // Just the values shown while the bar is up are collected. The final 100% is read after
        // the loop, when the bar is already hidden.
        if (bar->gameObject()->activeSelf()) seen.push_back(PercentOf(*bar));
        EXPECT_EQ(bar->valueLable->text, CommonProgressCtrl::PercentText(bar->sliderValue->fillAmount));
    }
    EXPECT_FALSE(bar->gameObject()->activeSelf());  // hidden once full
    EXPECT_EQ(calls, 1);
    // The run can end only on a frame, so the time may be off by up to two frames at 60 a second.
    EXPECT_NEAR(calledAt - start, 1.5, 2.0 / 60.0);
    // 1.5 s are about 90 frames. More than 60 samples show that the bar filled gradually and did
    // not jump to the end.
    ASSERT_GT(seen.size(), 60u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(bar->valueLable->text, "100%");
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << "frame " << i;
    RunFor(2.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(BarCount(), 1);
}

TEST_F(ProgressWidgetTest, FillRunsOnGameTimeSoAPauseHoldsIt) {
    int calls = 0;
    CommonProgressCtrl* bar = Ui().ShowProgress(1.f, [&] { ++calls; }, "吞噬中");
    ASSERT_NE(bar, nullptr);
    RunFor(0.5);
    Pause();
    const float held = bar->sliderValue->fillAmount;
    EXPECT_GT(held, 0.2f);
    // Two seconds are twice the whole run, so a bar that ignored the pause would be full by now.
    // The fill is compared exactly, since it may not creep at all.
    RunFor(2.0);
    EXPECT_EQ(bar->sliderValue->fillAmount, held);
    EXPECT_EQ(calls, 0);
    GameManager::GetInstance()->RecoverState();
    // 0.5 s before the pause and 0.7 s after it make 1.2 s, enough for the 1 s run. Had it started
    // over, 0.7 s would not fill it.
    RunFor(0.7);
    EXPECT_EQ(calls, 1);
}

struct CancelCase {
    const char* name;
    // The second argument is the callback for a run that takes over. A case that merely stops the
    // bar ignores it.
    std::function<void(CommonProgressCtrl&, std::function<void()>)> cancel;
    bool isStillShown;   // the bar stays up for the run that took over
    int laterCalls;      // calls of the taking-over run's callback
    // This makes the test framework print a case by its name.
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

class ProgressCancelTest : public ProgressWidgetTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(ProgressCancelTest, RunThatDoesNotFillNeverCallsBack) {
    const CancelCase& c = GetParam();
    int firstCalls = 0, laterCalls = 0;
    CommonProgressCtrl* bar = Ui().ShowProgress(1.5f, [&] { ++firstCalls; }, "吞噬中");
    ASSERT_NE(bar, nullptr);
    // The wait ends on the first frame at or past one half. The next check makes sure that it did
    // not run far beyond it, so the cancelling happens in mid-run.
    RunUntil([&] { return bar->sliderValue->fillAmount >= 0.5f; });
    ASSERT_LT(bar->sliderValue->fillAmount, 0.6f);
    // Integer division turns anything from 50 to 59 into 5.
    EXPECT_EQ(PercentOf(*bar) / 10, 5);  // it shows 5x %
    c.cancel(*bar, [&] { ++laterCalls; });
    EXPECT_EQ(bar->gameObject()->activeSelf(), c.isStillShown);
    // Three seconds cover both the rest of the first run and the full 1.5 s of a second one, so a
    // late call from either would be counted.
    RunFor(3.0);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(laterCalls, c.laterCalls);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(BarCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cancels, ProgressCancelTest,
    testing::Values(CancelCase{"StoppedAtHalf", [](CommonProgressCtrl& bar, std::function<void()>) { bar.StopProgress(); },
                               false, 0},
                    CancelCase{"ReplacedByAnotherRun",
                               [](CommonProgressCtrl&, std::function<void()> later) {
                                   // The case is defined outside the fixture and cannot use its Ui
                                   // helper, so it goes to the singleton directly.
                                   UIManager::GetInstance().ShowProgress(1.5f, std::move(later), "拾取中");
                               },
                               true, 1}),
    [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(ProgressWidgetTest, CallbackThatStartsTheNextRunKeepsItsBarUp) {
    int secondCalls = 0;
    // The next run starts inside the callback of the one that has just filled. If the bar were
    // hidden after that call, the second run would be invisible.
    CommonProgressCtrl* bar = Ui().ShowProgress(0.5f, [&] {
        UIManager::GetInstance().ShowProgress(0.5f, [&] { ++secondCalls; }, "第二段");
    }, "第一段");
    ASSERT_NE(bar, nullptr);
    // After 0.6 s the first run has ended and the second is about 0.1 s old. Another 0.6 s takes
    // it past its end, and then the bar has to be hidden.
    RunFor(0.6);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_EQ(bar->msgLable->text, "第二段");
    RunFor(0.6);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

TEST_F(ProgressWidgetTest, ValueFormShowsTheValueRoundedDownAndLeavesAHiddenBarHidden) {
    struct Case {
        float value;
        const char* text;
    };
    // As a float, 0.29 lies slightly below 0.29, so cutting off its exact product with 100 would
    // give 28, yet 29 is expected. 0.999 must still show 99% and not be rounded up to a full bar.
    const std::vector<Case> cases = {{0.f, "0%"}, {0.29f, "29%"}, {0.5f, "50%"}, {0.999f, "99%"}, {1.f, "100%"}};
    Ui().ShowProgress(0.1f, "准备");
    CommonProgressCtrl* bar = Ui().progress.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->transform()->parent(), canvas);
    // The bar is hidden before the loop, so each later call has to update text and fill without
    // bringing it back up.
    bar->StopProgress();
    for (const Case& c : cases) {
        Ui().ShowProgress(c.value, "准备");
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bar->valueLable->text, c.text);
        EXPECT_FLOAT_EQ(bar->sliderValue->fillAmount, c.value);
        EXPECT_EQ(bar->msgLable->text, "准备");
        EXPECT_FALSE(bar->gameObject()->activeSelf());
    }
    EXPECT_EQ(BarCount(), 1);
}

}  // namespace
