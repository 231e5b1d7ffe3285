// Effects that go with the player: the height they are held at, following the player, and the
// return to the pool after their lifetime in real time, with the player's effectDic entry.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/enemy/EffectCtrl.h"
#include "game/framework/PoolManager.h"
#include "game/player/PlayerCtrl.h"
#include "tests/fixtures/game/UiWorld.h"

namespace {

// Positions come out of float transform arithmetic, so they are compared within a ten-thousandth
// of a unit instead of exactly.
constexpr float kEps = 1e-4f;
constexpr float kBodyHeight = 2.f;     // the player's root
constexpr float kAnchorHeight = 3.2f;  // its model's "effectPos"

// Builds the player and its anchor before an effect exists, because an effect's height is fixed
// when it is made. Effects come either from MakeEffect, with a lifetime chosen by the test, or
// from the pool through TakeBuffEffect, with the lifetime of their template.
class EffectCtrlTest : public tarsuvo_test::UiWorld {
protected:
    EffectCtrlTest() {
        eng::Resources::SetRoots({std::string(TARSUVO_SOURCE_DIR) + "/tests/fixtures/fight/effects",
                                  std::string(TARSUVO_SOURCE_DIR) + "/assets"});
        playerObject = eng::GameObject::Create("Player");
        playerObject->tag = "Player";
        playerObject->transform()->SetPosition(glm::vec3(1.f, kBodyHeight, 3.f));
        player = playerObject->AddComponent<PlayerCtrl>();
        eng::GameObject* anchor = eng::GameObject::Create("effectPos");
        anchor->transform()->SetParent(playerObject->transform(), false);
        // The local height is 3.2 - 2 = 1.2, which puts the anchor at 3.2 in the world. The 0.4
        // along z leaves the anchor at z 3.4 and the root at 3, so a test can tell which of the
        // two an effect follows.
        anchor->transform()->SetLocalPosition(glm::vec3(0.f, kAnchorHeight - kBodyHeight, 0.4f));
        player->effectPos = anchor->transform();
    }
    // The time scale is static and outlives the fixture. The test that sets it to 0 would
    // otherwise leave later tests paused.
    ~EffectCtrlTest() override { eng::Time::SetTimeScale(1.f); }

    // An effect object named as its template path, made the way a template makes it.
    EffectCtrl* MakeEffect(const std::string& name, float lifeTime) {
        eng::GameObject* go = eng::GameObject::Create(name);
        // The object is off while the component is added and configured, so lifeTime already has
        // its value when SetActive(true) brings the effect to life.
        go->SetActive(false);
        auto* effect = go->AddComponent<EffectCtrl>();
        effect->lifeTime = lifeTime;
        go->SetActive(true);
        return effect;
    }
    // Takes `path` from the pool as GetBuffEffect does and records it in effectDic.
    eng::GameObject* TakeBuffEffect(const std::string& path) {
        eng::GameObject* got = nullptr;
        // The callback writes into a local by reference, so the wait below must stay in this
        // function. If nothing arrives in time, the result is null and effectDic gets no entry.
        PoolManager::GetInstance().GetObj(path, [&got](eng::GameObject* go) { got = go; }, true);
        RunUntil([&got] { return got != nullptr; });
        if (got) player->effectDic[path] = got;
        return got;
    }
    // Put away under the pool's root "Pools", switched off.
    static bool IsInPool(eng::GameObject* go) {
        // The parent is tested first: an inactive object that stands at the top of the scene does
        // not count as pooled.
        return !go->activeSelf() && go->transform()->parent() &&
               go->transform()->root()->gameObject()->name == PoolManager::kRootName;
    }

    eng::GameObject* playerObject = nullptr;
    PlayerCtrl* player = nullptr;
};

// Three names are held at the anchor's 3.2 and three at the root's 2. A lifetime of 0 means no
// timer, so none of them leaves during the loop.
TEST_F(EffectCtrlTest, BodyEffectsAreHeldAtTheAnchorAndTheRestAtThePlayersHeight) {
    struct Case {
        const char* name;
        float height;
    };
    const Case cases[] = {
        {"Prefabs/Eat", kAnchorHeight},       {"Prefabs/AtkEffect", kAnchorHeight},
        {"Prefabs/DefenseEffect", kAnchorHeight}, {"Prefabs/ExpEffect", kBodyHeight},
        {"Prefabs/RecoveryEffect", kBodyHeight},  {"Prefabs/UPEffect", kBodyHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectCtrl* effect = MakeEffect(c.name, 0.f);
        // The height is known as soon as the effect is switched on; its position is only right
        // after the frame that follows.
        EXPECT_NEAR(effect->height, c.height, kEps);
        Frame();
        const glm::vec3 at = effect->transform()->position();
        EXPECT_NEAR(at.x, 1.f, kEps);
        EXPECT_NEAR(at.y, c.height, kEps);
        EXPECT_NEAR(at.z, 3.f, kEps) << "over the player's root, not the anchor";
    }
}

TEST_F(EffectCtrlTest, FollowsThePlayerAcrossTheGroundAtTheHeightItWasMadeAt) {
    EffectCtrl* effect = MakeEffect("Prefabs/ExpEffect", 0.f);
    // None of the three heights, 7, 0 and 1, equals the 2 at which the effect was made, so an
    // effect that copied the player's y would fail at each stop.
    const glm::vec3 path[] = {{5.f, 7.f, -3.f}, {5.5f, 0.f, -2.f}, {-20.f, 1.f, 40.f}};
    for (const glm::vec3& at : path) {
        playerObject->transform()->SetPosition(at);
        Frame();
        const glm::vec3 fx = effect->transform()->position();
        EXPECT_NEAR(fx.x, at.x, kEps);
        EXPECT_NEAR(fx.y, kBodyHeight, kEps);
        EXPECT_NEAR(fx.z, at.z, kEps);
    }
}

TEST_F(EffectCtrlTest, WithoutALifetimeItStaysWithThePlayer) {
    eng::GameObject* go = TakeBuffEffect("Prefabs/ExpEffect");
    ASSERT_NE(go, nullptr);
    // Thirty seconds is well past the twelve that the timed effect in the next test lives.
    RunFor(30.0);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(player->effectDic.count("Prefabs/ExpEffect"), 1u);
    playerObject->transform()->SetPosition(glm::vec3(9.f, 0.f, 9.f));
    Frame();
    EXPECT_NEAR(go->transform()->position().x, 9.f, kEps);
}

// The two waits bracket the twelve seconds: 11.8 s is still inside, 12.1 s is past the end. The
// same pair is repeated for the second life.
TEST_F(EffectCtrlTest, ATwelveSecondEffectLeavesTheDictionaryAndReturnsInRealTimeWhilePaused) {
    eng::GameObject* go = TakeBuffEffect("Prefabs/AtkEffect");
    ASSERT_NE(go, nullptr);
    // With a scale of 0 scaled time stands still, so a timer that counted it would never end.
    eng::Time::SetTimeScale(0.f);
    RunFor(11.8);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(player->effectDic.count("Prefabs/AtkEffect"), 1u);
    RunFor(0.3);
    EXPECT_TRUE(IsInPool(go));
    EXPECT_EQ(player->effectDic.count("Prefabs/AtkEffect"), 0u);

    // Handed out again, it lives its twelve seconds anew.
    EXPECT_EQ(TakeBuffEffect("Prefabs/AtkEffect"), go);
    // TakeBuffEffect recorded the object in effectDic again, so the count of 0 at the end shows a
    // second removal and not a leftover of the first.
    EXPECT_TRUE(go->activeSelf());
    RunFor(11.8);
    EXPECT_TRUE(go->activeSelf());
    RunFor(0.3);
    EXPECT_TRUE(IsInPool(go));
    EXPECT_EQ(player->effectDic.count("Prefabs/AtkEffect"), 0u);
}

// The first life starts at 0 and would end at 12. The object is put back at 5 and taken again at
// 6, so its second life ends at 18. The checks fall at 12.2 and 18.2.
TEST_F(EffectCtrlTest, TheTimerOfAnEarlierLifeNeverReturnsItInALaterOne) {
    EffectCtrl* effect = MakeEffect("Prefabs/DefenseEffect", 12.f);
    eng::GameObject* go = effect->gameObject();
    RunFor(5.0);
    PoolManager::GetInstance().PushObj(go->name, go);   // returned early by someone else
    RunFor(1.0);
    eng::GameObject* again = nullptr;
    // No frame is stepped before the assertion, so the pool must call back inside GetObj when it
    // holds an object of that name.
    PoolManager::GetInstance().GetObj(go->name, [&again](eng::GameObject* g) { again = g; }, false);
    ASSERT_EQ(again, go);
    // GetObj does not record the effect, so the entry is made by hand, as TakeBuffEffect does.
    player->effectDic[go->name] = go;
    RunFor(6.2);   // the first life's twelve seconds are over
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(player->effectDic.count(go->name), 1u);
    RunFor(6.0);   // the second life's are
    EXPECT_TRUE(IsInPool(go));
    EXPECT_EQ(player->effectDic.count(go->name), 0u);
}

// An ending effect may erase the entry under its name only if that entry is itself. Here the slot
// holds a different object of the same name, which has no EffectCtrl and so no timer of its own.
TEST_F(EffectCtrlTest, AnotherEffectInTheSamePlaceOfTheDictionaryIsLeftThere) {
    EffectCtrl* effect = MakeEffect("Prefabs/AtkEffect", 1.f);
    eng::GameObject* other = eng::GameObject::Create("Prefabs/AtkEffect");
    player->effectDic["Prefabs/AtkEffect"] = other;
    RunFor(1.1);
    EXPECT_TRUE(IsInPool(effect->gameObject()));
    ASSERT_EQ(player->effectDic.count("Prefabs/AtkEffect"), 1u);
    EXPECT_EQ(player->effectDic["Prefabs/AtkEffect"].Get(), other);
}

TEST_F(EffectCtrlTest, AReusedEffectKeepsTheHeightOfItsFirstMaking) {
    EffectCtrl* effect = MakeEffect("Prefabs/RecoveryEffect", 0.f);
    eng::GameObject* go = effect->gameObject();
    PoolManager::GetInstance().PushObj(go->name, go);
    // The player is at height 10 when the effect comes out again. An effect that measured its
    // height on each activation would end at 10 instead of 2.
    playerObject->transform()->SetPosition(glm::vec3(0.f, 10.f, 0.f));
    eng::GameObject* again = nullptr;
    PoolManager::GetInstance().GetObj(go->name, [&again](eng::GameObject* g) { again = g; }, false);
    ASSERT_EQ(again, go);
    Frame();
    EXPECT_NEAR(go->transform()->position().y, kBodyHeight, kEps);
}

}  // namespace
