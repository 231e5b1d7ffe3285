// Head bars go back to the pool however they are freed: also a bar hidden because its enemy
// walked off the screen, which is inactive when it is freed. Each bar is pooled once, however
// many times it is freed, and a bar handed out again serves its new enemy.

#include <set>

#include <gtest/gtest.h>

#include "game/core/PathData.h"
#include "game/framework/PoolManager.h"
#include "game/ui/HeadMsgCtrl.h"
#include "tests/fixtures/game/UiWorld.h"

namespace {

class HeadMsgPoolTest : public tarsuvo_test::UiWorld {
protected:
    HeadMsgPoolTest() {
        enemy = eng::GameObject::Create("centerPoint");
        enemy->transform()->SetPosition(glm::vec3(0.f));  // the middle of the screen
    }

    HeadMsgCtrl* TakeBar() {
        eng::GameObject* got = nullptr;
        PoolManager::GetInstance().GetObj(PathData::Pre_HeadMsg, [&](eng::GameObject* go) { got = go; }, true);
        RunUntil([&] { return got != nullptr; });
        return got ? got->GetComponent<HeadMsgCtrl>() : nullptr;
    }
    // A bar bound to `node`, shown and hit once.
    HeadMsgCtrl* BoundBar(eng::GameObject* node) {
        HeadMsgCtrl* bar = TakeBar();
        if (!bar) return nullptr;
        bar->ShowHeadMsg(node, PathData::Img_DNA, 10, "Lv.1");
        bar->UpdateHeadMsg(0.8f);
        return bar;
    }
    // How many of the pool's bars are waiting.
    static std::size_t Waiting() {
        auto& pools = PoolManager::GetInstance().poolDic;
        auto it = pools.find(PathData::Pre_HeadMsg);
        return it == pools.end() ? 0 : it->second->poolList.size();
    }

    eng::GameObject* enemy = nullptr;
};

TEST_F(HeadMsgPoolTest, ABarHiddenOffTheScreenGoesBackToThePoolWhenFreed) {
    HeadMsgCtrl* bar = BoundBar(enemy);
    ASSERT_NE(bar, nullptr);
    enemy->transform()->SetPosition(glm::vec3(100.f, 0.f, 0.f));
    RunFor(0.05);
    ASSERT_FALSE(bar->gameObject()->activeSelf()) << "hidden off the screen";

    bar->HideHeadMsg();
    EXPECT_FALSE(bar->target);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_NE(bar->transform()->parent(), canvas) << "off the canvas, under the pool";
    EXPECT_EQ(Waiting(), 1u);

    // The next enemy hit gets this very bar, and it follows that enemy.
    eng::GameObject* next = eng::GameObject::Create("next");
    HeadMsgCtrl* again = BoundBar(next);
    EXPECT_EQ(again, bar);
    EXPECT_EQ(again->target.Get(), next);
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_EQ(again->transform()->parent(), canvas);
    EXPECT_EQ(Waiting(), 0u);
}

TEST_F(HeadMsgPoolTest, FreeingTwiceKeepsOneEntryAndBarsInUseAreNeverShared) {
    HeadMsgCtrl* bar = BoundBar(enemy);
    ASSERT_NE(bar, nullptr);
    // The trailing bar reaching 0 frees it, then its enemy's removal frees it again.
    bar->UpdateHeadMsg(0.f);
    RunFor(0.6);
    ASSERT_FALSE(bar->target);
    bar->HideHeadMsg();
    EXPECT_EQ(Waiting(), 1u);

    // Two enemies hit at once get two different bars: the pooled one and a fresh one.
    eng::GameObject* second = eng::GameObject::Create("second");
    HeadMsgCtrl* a = BoundBar(enemy);
    HeadMsgCtrl* b = BoundBar(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a, bar);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->target.Get(), enemy);
    EXPECT_EQ(b->target.Get(), second);
}

TEST_F(HeadMsgPoolTest, ManyEnemiesLeavingTheScreenReuseAHandfulOfBars) {
    // Enemy after enemy is hit, walks off the screen and is forgotten: the bars in the world
    // stay at one, where each used to stay on the canvas for ever.
    std::set<HeadMsgCtrl*> seen;
    for (int i = 0; i < 12; ++i) {
        eng::GameObject* node = eng::GameObject::Create("enemy");
        node->transform()->SetPosition(glm::vec3(0.f));
        HeadMsgCtrl* bar = BoundBar(node);
        ASSERT_NE(bar, nullptr);
        seen.insert(bar);
        node->transform()->SetPosition(glm::vec3(0.f, 0.f, -20.f));  // behind the camera
        RunFor(0.05);
        bar->HideHeadMsg();
        eng::Destroy(node);
    }
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(Waiting(), 1u);
}

}  // namespace
