// Floating tips: the picture beside the message, the pop-and-rise and grow-in timelines on real
// time, following a moving parent, reuse from the pool, and the forms that take a world point.

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Sprite.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/CommonTipCtrl.h"
#include "tests/fixtures/game/WidgetWorld.h"

namespace {

// Spawns tips through the UI manager and checks the objects that appear, not the code that
// animates them. A timeline test waits for the widget, takes RealNow as its zero, then runs frames
// to fixed offsets and compares scale, alpha and position there. The wait comes first because
// loading may take frames that must not count towards the timeline. The two parameterised suites
// run one body over a table, one for icon paths and one for the calls that take a world point.
constexpr const char* kTip = "UI/Tip";
const glm::vec4 kYellow{1.f, 0.9f, 0.1f, 1.f};
const glm::vec4 kGreen{0.3f, 1.f, 0.4f, 1.f};

class TipWidgetTest : public tarsuvo_test::WidgetWorld {
protected:
    // Drops z from the world position. The tests compare the result directly with the screen point
    // given to the tip, so they rely on canvas world units being screen pixels.
    static glm::vec2 ScreenPos(eng::GameObject* go) { return glm::vec2(go->transform()->position()); }
};

struct IconCase {
    const char* name;
    const char* icon;
    bool isShown;
    friend void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }
};

class TipIconTest : public TipWidgetTest, public testing::WithParamInterface<IconCase> {};

TEST_P(TipIconTest, ShowsThePictureBesideTheMessageOnlyWhenThereIsOne) {
    const IconCase& c = GetParam();
    // Both kinds of tip set their content the same way.
    Ui().ShowCommonTips("-12", glm::vec2(600.f, 400.f), kYellow, c.icon);
    Ui().ShowScaleTips("+30", glm::vec2(1200.f, 400.f), kGreen, c.icon);
    RunUntil([&] { return Shown(kTip).size() == 2; });
    ASSERT_EQ(Shown(kTip).size(), 2u);

    for (eng::GameObject* tip : Shown(kTip)) {
        auto* ctrl = tip->GetComponent<CommonTipCtrl>();
        ASSERT_NE(ctrl, nullptr);
        ASSERT_TRUE(ctrl->msg && ctrl->icon && ctrl->cg);
        // The message tells the two apart, so the check does not depend on the order in which
        // Shown lists them.
        const bool isCommon = ctrl->msg->text == "-12";
        SCOPED_TRACE(isCommon ? "common tip" : "scale tip");
        EXPECT_EQ(ctrl->msg->color, isCommon ? kYellow : kGreen);
        EXPECT_EQ(ctrl->icon->gameObject()->activeSelf(), c.isShown);
        if (!c.isShown) continue;
        ASSERT_TRUE(ctrl->icon->sprite);
        EXPECT_EQ(ctrl->icon->sprite->path, c.icon);
        // Just left of the centred message, whatever its width.
        eng::Rect iconRect = ctrl->icon->rectTransform()->rect();
        // Adding half the width gives the right edge of a picture with a centred pivot. The
        // message is centred on zero, so a text 60 wide starts at -30 and the picture must end
        // right of -50 and no further right than -30.
        const float iconRight = ctrl->icon->rectTransform()->anchoredPosition().x + iconRect.width * 0.5f;
        const float textLeft = -ctrl->msg->preferredWidth() * 0.5f;
        EXPECT_LE(iconRight, textLeft);
        EXPECT_GT(iconRight, textLeft - 20.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Icons, TipIconTest,
                         testing::Values(IconCase{"NoIcon", "", false}, IconCase{"Picture", "Icon/probe", true},
                                         IconCase{"MissingPicture", "Icon/nothing_here", false}),
                         [](const testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

TEST_F(TipWidgetTest, CommonTipPopsRisesSixtyAndFadesOutWhileTheGameIsPaused) {
    Pause();
    Ui().ShowCommonTips("-35", glm::vec2(800.f, 500.f), kYellow, "");
    eng::GameObject* tip = WaitForShown(kTip);
    ASSERT_NE(tip, nullptr);
    // Zero of the timeline, taken once the tip is up. The checks down to the loop expect starting
    // values, so no frame may run between the wait and them.
    const double start = RealNow();
    auto* group = tip->GetComponent<eng::CanvasGroup>();
    EXPECT_EQ(tip->transform()->parent(), canvas);
    EXPECT_EQ(ScreenPos(tip), glm::vec2(800.f, 500.f));
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 0.4f);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    const float y0 = tip->transform()->localPosition().y;

    // The in-out back easing dips under 0.4 first and overshoots 1.1 before settling.
    float smallest = 1.f, largest = 0.f;
    // The extremes fall between fixed moments, so each frame is sampled. Height is bounded in the
    // same loop, because the overshoot belongs to the scale alone and the rise must not pass 60.
    while (RealNow() < start + 0.5) {
        Frame();
        smallest = std::min(smallest, tip->transform()->localScale().x);
        largest = std::max(largest, tip->transform()->localScale().x);
        EXPECT_LE(tip->transform()->localPosition().y, y0 + 60.f + 1e-3f);
    }
    // An easing that stayed between its end values would keep within 0.4 and 1.1 and fail both
    // bounds.
    EXPECT_LT(smallest, 0.39f);
    EXPECT_GT(largest, 1.11f);
    RunUntilAt(start, 0.55);
    EXPECT_NEAR(tip->transform()->localScale().x, 1.1f, 1e-4f);
    EXPECT_NEAR(tip->transform()->localPosition().y, y0 + 60.f, 1e-3f);
    // Still nearly opaque when the pop and the rise are done. The wide band at 0.8 s asks that the
    // fade is under way without fixing its curve.
    EXPECT_GT(group->alpha, 0.8f);
    RunUntilAt(start, 0.8);
    EXPECT_GT(group->alpha, 0.05f);
    EXPECT_LT(group->alpha, 0.95f);
    RunUntilAt(start, 1.15);
    EXPECT_TRUE(IsPooled(tip));
}

TEST_F(TipWidgetTest, ScaleTipFadesInGrowsAndLeavesAtOneAndAHalfSecondsWithoutFading) {
    Pause();
    Ui().ShowScaleTips("+30", glm::vec2(700.f, 450.f), kGreen, "Icon/probe");
    eng::GameObject* tip = WaitForShown(kTip);
    ASSERT_NE(tip, nullptr);
    const double start = RealNow();
    auto* group = tip->GetComponent<eng::CanvasGroup>();
    EXPECT_EQ(ScreenPos(tip), glm::vec2(700.f, 450.f));
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 0.1f);

    RunUntilAt(start, 0.25);
    EXPECT_GT(group->alpha, 0.05f);
    EXPECT_LT(group->alpha, 0.95f);
    // The fade-in is over while the growth is still going: alpha is 1 at 0.6 s, but scale reaches
    // 1 only later, by 1.1 s.
    RunUntilAt(start, 0.6);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_GT(tip->transform()->localScale().x, 0.1f);
    EXPECT_LT(tip->transform()->localScale().x, 1.f);
    RunUntilAt(start, 1.1);
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 1.f);
    RunUntilAt(start, 1.4);
    // Last look before it goes: still opaque at 1.4 s and pooled by 1.6 s, so it disappears
    // without a fade.
    ASSERT_TRUE(tip->activeInHierarchy());
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_EQ(ScreenPos(tip), glm::vec2(700.f, 450.f));  // it grows in place
    RunUntilAt(start, 1.6);
    EXPECT_TRUE(IsPooled(tip));
}

TEST_F(TipWidgetTest, TipUnderAMovingHeadBarRisesWithTheBar) {
    eng::GameObject* bar = eng::GameObject::Create("HeadBar", true);
    bar->transform()->SetParent(canvas, false);
    bar->transform()->SetLocalPosition(glm::vec3(-300.f, 100.f, 0.f));
    const glm::vec2 barAt = ScreenPos(bar);
    Ui().ShowCommonTips("-8", barAt + glm::vec2(20.f, 30.f), kYellow, "", bar);
    eng::GameObject* tip = WaitForShown(kTip);
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(tip->transform()->parent(), bar->transform());
    const double start = RealNow();

    // The enemy walks: the bar moves every frame, and the tip keeps its place over it.
    while (RealNow() < start + 0.6) {
        const glm::vec3 p = bar->transform()->localPosition();
        bar->transform()->SetLocalPosition(p + glm::vec3(6.f, 3.f, 0.f));
        Frame();
        // Only x is compared inside the loop, since the tip's own rise keeps changing the gap in
        // y.
        EXPECT_NEAR(ScreenPos(tip).x - ScreenPos(bar).x, 20.f, 1e-3f);
    }
    // Shows that the bar really moved; at 6 a frame this takes more than 25 frames. A still bar
    // would satisfy the offset checks on its own.
    EXPECT_GT(ScreenPos(bar).x, barAt.x + 150.f);
    EXPECT_NEAR(ScreenPos(tip).y - ScreenPos(bar).y, 90.f, 1e-3f);  // 30 above, risen 60 more
}

TEST_F(TipWidgetTest, TipReusedFromThePoolStartsFullyVisible) {
    Ui().ShowCommonTips("-1", glm::vec2(500.f, 500.f), kYellow, "");
    eng::GameObject* first = WaitForShown(kTip);
    ASSERT_NE(first, nullptr);
    RunUntil([&] { return IsPooled(first); });
    ASSERT_TRUE(IsPooled(first));
    EXPECT_FLOAT_EQ(first->GetComponent<eng::CanvasGroup>()->alpha, 0.f);  // it left faded out

    // The pooled object still has alpha 0 from its fade, so this second show must set it back to 1
    // or the reused tip would be invisible.
    Ui().ShowCommonTips("-2", glm::vec2(520.f, 500.f), kYellow, "");
    EXPECT_EQ(WaitForShown(kTip), first);
    EXPECT_FLOAT_EQ(first->GetComponent<eng::CanvasGroup>()->alpha, 1.f);
    EXPECT_EQ(first->GetComponent<CommonTipCtrl>()->msg->text, "-2");
    EXPECT_EQ(CountNamed(kTip), 1);
}

struct WorldPointCase {
    const char* name;
    const char* widget;
    // Holds the call itself, since the forms differ in their arguments; the test body supplies
    // just the point.
    std::function<void(const glm::vec3&)> show;
    friend void PrintTo(const WorldPointCase& c, std::ostream* os) { *os << c.name; }
};

class WorldPointTest : public tarsuvo_test::WidgetWorld, public testing::WithParamInterface<WorldPointCase> {};

TEST_P(WorldPointTest, StartsWhereTheCameraSeesThePoint) {
    const glm::vec3 point(1.5f, -0.8f, 2.f);
    const glm::vec3 expected = camera->WorldToScreenPoint(point);
    GetParam().show(point);
    eng::GameObject* widget = WaitForShown(GetParam().widget);
    ASSERT_NE(widget, nullptr);
    // Read as soon as the widget is up: a tip soon rises, and the tolerance of 0.01 leaves no room
    // for movement.
    EXPECT_NEAR(widget->transform()->position().x, expected.x, 0.01f);
    EXPECT_NEAR(widget->transform()->position().y, expected.y, 0.01f);
    EXPECT_GT(std::abs(expected.x - 960.f), 50.f);  // not the screen's middle by chance
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WorldPointTest,
    testing::Values(
        WorldPointCase{"CommonTips", kTip,
                       [](const glm::vec3& p) { UIManager::GetInstance().ShowCommonTips("-3", p, kYellow, ""); }},
        WorldPointCase{"ScaleTips", kTip,
                       [](const glm::vec3& p) { UIManager::GetInstance().ShowScaleTips("+3", p, kGreen, ""); }},
        WorldPointCase{"MoveProp", "UI/PropImg",
                       [](const glm::vec3& p) {
                           UIManager::GetInstance().ShowMoveProp(p, glm::vec2(100.f, 100.f), "Icon/probe", 1, nullptr);
                       }}),
    [](const testing::TestParamInfo<WorldPointCase>& info) { return std::string(info.param.name); });

}  // namespace
