// Enemy head bars: binding, the percentage, the trailing bar and its release, and hiding off
// the screen.

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PathData.h"
#include "game/framework/PoolManager.h"
#include "game/ui/HeadMsgCtrl.h"
#include "tests/fixtures/game/UiWorld.h"

namespace {

// The constructor stands the enemy at the world origin, which the camera shows at the centre of
// the screen. The tests move this one node to steer the bar and pass the same pointer to
// ShowHeadMsg.
class HeadMsgTest : public tarsuvo_test::UiWorld {
protected:
    HeadMsgTest() {
        enemy = eng::GameObject::Create("centerPoint");
        enemy->transform()->SetPosition(glm::vec3(0.f, 0.f, 0.f));  // the middle of the screen
    }

    // The pool hands the bar to a callback, which may come later than the call, so the world runs
    // until the pointer is set. If none arrives the result is null, and tests assert on it before
    // using the bar.
    HeadMsgCtrl* TakeBar() {
        eng::GameObject* got = nullptr;
        PoolManager::GetInstance().GetObj(PathData::Pre_HeadMsg, [&](eng::GameObject* go) { got = go; }, true);
        RunUntil([&] { return got != nullptr; });
        return got ? got->GetComponent<HeadMsgCtrl>() : nullptr;
    }
    static std::string TextOf(const eng::Ref<eng::Text>& text) { return text ? text->text : "<none>"; }

    eng::GameObject* enemy = nullptr;
};

TEST_F(HeadMsgTest, BindsOnceFollowsItsNodeAndShowsLevelAndReward) {
    HeadMsgCtrl* bar = TakeBar();
    ASSERT_NE(bar, nullptr);
    bar->ShowHeadMsg(enemy, PathData::Img_DNA, 35, "Lv.7");
    EXPECT_EQ(bar->target.Get(), enemy);
    EXPECT_EQ(bar->transform()->parent(), canvas);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_TRUE(bar->lvText->gameObject()->activeSelf());
    EXPECT_FALSE(bar->hardImg->activeSelf());
    EXPECT_EQ(TextOf(bar->lvText), "Lv.7");
    EXPECT_EQ(bar->prop_1->transform()->GetChild(0)->gameObject()->GetComponent<eng::Text>()->text, "35");
    // The origin projects to half of a 1920 by 1080 screen, hence 960 and 540.
    EXPECT_NEAR(bar->transform()->position().x, 960.f, 0.5f);
    EXPECT_NEAR(bar->transform()->position().y, 540.f, 0.5f);

    // Bound already: a second enemy's call changes nothing, not even the level.
    eng::GameObject* other = eng::GameObject::Create("other");
    // The empty level matters here: if this call got through, it would swap the level for the
    // strong enemy mark, so the hardImg check below would catch it as well.
    bar->ShowHeadMsg(other, PathData::Img_DNA, 99, "");
    EXPECT_EQ(bar->target.Get(), enemy);
    EXPECT_EQ(TextOf(bar->lvText), "Lv.7");
    EXPECT_FALSE(bar->hardImg->activeSelf());

    // It follows the node every physics step.
    enemy->transform()->SetPosition(glm::vec3(1.f, 0.5f, 0.f));
    RunFor(0.05);
    EXPECT_GT(bar->transform()->position().x, 960.f);
    EXPECT_GT(bar->transform()->position().y, 540.f);
}

TEST_F(HeadMsgTest, AnEmptyLevelShowsTheStrongEnemyMark) {
    HeadMsgCtrl* bar = TakeBar();
    ASSERT_NE(bar, nullptr);
    bar->ShowHeadMsg(enemy, PathData::Img_DNA, 10, "");
    EXPECT_FALSE(bar->lvText->gameObject()->activeSelf());
    EXPECT_TRUE(bar->hardImg->activeSelf());
}

TEST_F(HeadMsgTest, PercentageIsTheFractionRoundedDown) {
    HeadMsgCtrl* bar = TakeBar();
    ASSERT_NE(bar, nullptr);
    bar->ShowHeadMsg(enemy, PathData::Img_DNA, 10, "Lv.1");
    const struct {
        float value;
        // The shown number is cut, not rounded: 0.999 gives 99.9 and shows 99%, and 0.005 gives
        // 0.5 and shows 0%. The 0.29 case is the delicate one: as a float it is stored slightly
        // below 0.29, so cutting a product computed in double would show 28%.
        const char* shown;
    } cases[] = {{1.f, "100%"}, {0.999f, "99%"}, {0.5f, "50%"}, {0.29f, "29%"}, {0.005f, "0%"}};
    for (const auto& c : cases) {
        bar->UpdateHeadMsg(c.value);
        EXPECT_EQ(TextOf(bar->valueText), c.shown) << c.value;
        // The fill takes the raw fraction, so 0.999 must not become 0.99 along with the caption.
        EXPECT_FLOAT_EQ(bar->sliderValue->fillAmount, c.value);
    }
}

TEST_F(HeadMsgTest, AKillingHitTrailsToZeroAndReleasesTheBarForTheNextEnemy) {
    HeadMsgCtrl* bar = TakeBar();
    ASSERT_NE(bar, nullptr);
    bar->ShowHeadMsg(enemy, PathData::Img_DNA, 10, "Lv.1");
    bar->UpdateHeadMsg(0.6f);
    // The trailing bar has to settle at 0.6 first, so that the killing hit below starts from a
    // known value.
    RunFor(0.6);
    EXPECT_NEAR(bar->slowValue->fillAmount, 0.6f, 1e-4f);

    bar->UpdateHeadMsg(0.f);
    EXPECT_EQ(TextOf(bar->valueText), "0%");
    EXPECT_FLOAT_EQ(bar->sliderValue->fillAmount, 0.f);
    // A quarter of a second in, the trailing bar must be strictly between 0 and 0.6 with the bar
    // still shown; after 0.55 seconds in total it has arrived and the bar is released.
    RunFor(0.25);
    EXPECT_GT(bar->slowValue->fillAmount, 0.f);
    EXPECT_LT(bar->slowValue->fillAmount, 0.6f);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    RunFor(0.3);
    EXPECT_FALSE(bar->target);
    EXPECT_FALSE(bar->gameObject()->activeSelf());

    // Getting the same object back shows that the bar returned to the pool. Its cleared target
    // matters too, because a bar that is still bound ignores ShowHeadMsg.
    HeadMsgCtrl* next = TakeBar();
    EXPECT_EQ(next, bar);
}

TEST_F(HeadMsgTest, OffTheScreenHidesTheBarUntilTheNextHit) {
    HeadMsgCtrl* bar = TakeBar();
    ASSERT_NE(bar, nullptr);
    bar->ShowHeadMsg(enemy, PathData::Img_DNA, 10, "Lv.1");
    bar->UpdateHeadMsg(0.8f);
    for (glm::vec3 away : {glm::vec3(100.f, 0.f, 0.f), glm::vec3(0.f, 0.f, -20.f)}) {  // aside, behind the camera
        enemy->transform()->SetPosition(away);
        RunFor(0.05);
        EXPECT_FALSE(bar->gameObject()->activeSelf());
        enemy->transform()->SetPosition(glm::vec3(0.f));
        RunFor(0.1);
        EXPECT_FALSE(bar->gameObject()->activeSelf()) << "comes back only with a hit";
        // The value stays above zero, so this hit does not start a release. The second round sends
        // 0.7 again, so a hit that leaves the value unchanged must bring the bar back too, and
        // that round starts from a visible bar.
        bar->UpdateHeadMsg(0.7f);
        EXPECT_TRUE(bar->gameObject()->activeSelf());
        RunFor(0.05);
        EXPECT_TRUE(bar->gameObject()->activeSelf());
    }
}

}  // namespace
