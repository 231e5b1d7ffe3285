// Toasts: the whole timeline runs on real time, and the toast sits where it should on any
// screen (30 % of the screen's height above the middle, rising to 37.5 %).

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "tests/fixtures/game/WidgetWorld.h"

namespace {

constexpr const char* kToast = "UI/Toast";

class ToastWidgetTest : public tarsuvo_test::WidgetWorld {};

// Where the toast is on the screen: pixels above the screen's middle.
float PixelsAboveMiddle(eng::GameObject* toast) {
    return toast->transform()->position().y - static_cast<float>(eng::Screen::height()) * 0.5f;
}

TEST_F(ToastWidgetTest, PlaysItsWholeTimelineWhileTheGameIsPaused) {
    Pause();
    const double gameTime = world.clock().time();
    Ui().ShowToast("暂时无广告");
    eng::GameObject* toast = WaitForShown(kToast);
    ASSERT_NE(toast, nullptr);
    const double start = RealNow();
    EXPECT_EQ(toast->transform()->parent(), canvas);
    EXPECT_EQ(toast->transform()->GetChild(0)->gameObject()->GetComponent<eng::Text>()->text, "暂时无广告");
    auto* group = toast->GetComponent<eng::CanvasGroup>();
    ASSERT_NE(group, nullptr);

    // The canvas is 1080 units high: it starts at 324 and rises to 405 in 1.2 s.
    struct Moment {
        double at;               // real seconds after it appeared
        float alphaLow, alphaHigh;
        float yLow, yHigh;       // local y
    };
    const std::vector<Moment> timeline = {
        {0.0, 0.f, 0.f, 324.f, 324.f},      // invisible at its start
        {0.15, 0.05f, 0.95f, 330.f, 400.f},  // fading in while it rises
        {0.4, 1.f, 1.f, 340.f, 404.f},      // faded in within the rise
        {1.3, 1.f, 1.f, 405.f, 405.f},      // risen
        {2.6, 1.f, 1.f, 405.f, 405.f},      // held for 1.5 s
        {3.2, 0.05f, 0.95f, 405.f, 405.f},  // fading out over 1 s
    };
    for (const Moment& m : timeline) {
        RunUntilAt(start, m.at);
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        ASSERT_TRUE(toast->activeInHierarchy());
        EXPECT_GE(group->alpha, m.alphaLow);
        EXPECT_LE(group->alpha, m.alphaHigh);
        EXPECT_GE(toast->transform()->localPosition().y, m.yLow - 1e-3f);
        EXPECT_LE(toast->transform()->localPosition().y, m.yHigh + 1e-3f);
    }
    RunUntilAt(start, 3.9);
    EXPECT_TRUE(IsPooled(toast));
    EXPECT_EQ(world.clock().time(), gameTime);  // all of it without a moment of game time
}

TEST_F(ToastWidgetTest, TwoToastsFollowTheirOwnTimelines) {
    Ui().ShowToast("第一条");
    eng::GameObject* first = WaitForShown(kToast);
    ASSERT_NE(first, nullptr);
    RunFor(1.0);
    Ui().ShowToast("第二条");
    RunUntil([&] { return Shown(kToast).size() == 2; });
    ASSERT_EQ(Shown(kToast).size(), 2u);
    eng::GameObject* second = Shown(kToast)[1];
    EXPECT_NE(second, first);
    EXPECT_GT(first->transform()->localPosition().y, second->transform()->localPosition().y);
    RunFor(2.8);  // the first is gone, the second is fading
    EXPECT_TRUE(IsPooled(first));
    EXPECT_TRUE(second->activeInHierarchy());
    RunFor(1.2);
    EXPECT_TRUE(IsPooled(second));
}

struct ScreenCase {
    const char* name;
    int width, height;
    float matchWidthOrHeight;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class ToastPlacementTest : public tarsuvo_test::WidgetWorld, public testing::WithParamInterface<ScreenCase> {};

TEST_P(ToastPlacementTest, StartsAtThirtyPercentOfTheScreenAboveTheMiddleAndRisesToThirtySevenAndAHalf) {
    const ScreenCase& c = GetParam();
    eng::Screen::SetSize(c.width, c.height);
    canvasObject->GetComponent<eng::CanvasScaler>()->matchWidthOrHeight = c.matchWidthOrHeight;
    canvasObject->GetComponent<eng::Canvas>()->Refresh();
    // As if the game had booted on this screen.
    GameManager::GetInstance()->canvasSize = glm::vec2(static_cast<float>(c.width), static_cast<float>(c.height));
    const float h = static_cast<float>(c.height);

    Ui().ShowToast("成功获得奖励");
    eng::GameObject* toast = WaitForShown(kToast);
    ASSERT_NE(toast, nullptr);
    const double start = RealNow();
    EXPECT_NEAR(PixelsAboveMiddle(toast), 0.3f * h, 0.5f);
    EXPECT_NEAR(toast->transform()->position().x, static_cast<float>(c.width) * 0.5f, 0.5f);
    RunUntilAt(start, 1.3);
    EXPECT_NEAR(PixelsAboveMiddle(toast), 0.375f * h, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastPlacementTest,
                         testing::Values(ScreenCase{"Reference1080p", 1920, 1080, 1.f},
                                         ScreenCase{"Small720p", 1280, 720, 1.f},
                                         ScreenCase{"Wide21by9", 2520, 1080, 1.f},
                                         ScreenCase{"Phone19by9", 2340, 1080, 1.f},
                                         ScreenCase{"HighDensity", 3200, 1440, 1.f},
                                         ScreenCase{"ScalerMatchingWidth", 2520, 1080, 0.f}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
