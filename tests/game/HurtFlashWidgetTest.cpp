// The hurt flash: the canvas's own "HitImg" when the scene has one, else one instance made on
// the first hit and reused for every later one; it fades in and out on real time and never
// takes a touch.

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiAnimation.h"
#include "tests/fixtures/game/WidgetWorld.h"

namespace {

// The tests find the flash by the name "HitImg" under the canvas and read its animation, group and
// graphics directly, so renaming the object or the "HitEffect" clip breaks them.
class HurtFlashWidgetTest : public tarsuvo_test::WidgetWorld {
protected:
    // Counts by the clip rather than by name, so a second flash made under another name would
    // still show up. Objects already scheduled for destruction are left out, since they may linger
    // in the world for a while.
    int FlashCount() {
        int n = 0;
        world.ForEachObject([&](eng::GameObject* go) {
            auto* animation = go->GetComponent<eng::UiAnimation>();
            n += animation && animation->FindClip("HitEffect") && !go->isDestroyScheduled();
        });
        return n;
    }
};

TEST_F(HurtFlashWidgetTest, CanvasWithoutHitImgGetsOneFlashReusedForEveryHit) {
    // The hits come three frames apart, so later ones land while the clip of an earlier one is
    // still playing.
    for (int hit = 0; hit < 5; ++hit) {
        Ui().ShowHurtEffect();
        Frames(3);
    }
    EXPECT_EQ(FlashCount(), 1);
    eng::Transform* flash = canvas->Find("HitImg");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->GetSiblingIndex(), 0);  // under the HUD: it reddens the world, not the buttons
    EXPECT_TRUE(flash->gameObject()->GetComponent<eng::UiAnimation>()->IsPlaying("HitEffect"));
}

TEST_F(HurtFlashWidgetTest, FlashesInAndOutQuicklyWhilePausedAndCoversTheScreen) {
    Pause();
    Ui().ShowHurtEffect();
    eng::Transform* flash = canvas->Find("HitImg");
    ASSERT_NE(flash, nullptr);
    auto* group = flash->gameObject()->GetComponent<eng::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(flash->asRect()->rect().size(), canvas->rect().size());

    float brightest = 0.f;
    // Both time limits run from this moment, just after the hit: the 0.7 below is the whole age of
    // the flash, not a further wait after the loop.
    const double start = RealNow();
    while (RealNow() < start + 0.2) {
        Frame();
        // Alpha rises and falls within the window, so the peak is kept; a single reading could
        // miss it.
        brightest = std::max(brightest, group->alpha);
    }
    EXPECT_GT(brightest, 0.8f);
    RunUntilAt(start, 0.7);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FALSE(flash->gameObject()->GetComponent<eng::UiAnimation>()->isPlaying());
}

TEST_F(HurtFlashWidgetTest, NeverTakesATouch) {
    Ui().ShowHurtEffect();
    eng::Transform* flash = canvas->Find("HitImg");
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->gameObject()->GetComponent<eng::CanvasGroup>()->blocksRaycasts);
    const auto graphics = flash->gameObject()->GetComponentsInChildren<eng::Graphic>(true);
    // Without this check the loop below would pass on a flash that draws nothing.
    EXPECT_FALSE(graphics.empty());
    for (eng::Graphic* g : graphics) EXPECT_FALSE(g->raycastTarget) << g->gameObject()->name;
}

TEST_F(HurtFlashWidgetTest, SceneOwnHitImgIsPlayedAndNoneIsMade) {
    eng::GameObject* own = eng::GameObject::Create("HitImg", true);
    own->transform()->SetParent(canvas, false);
    auto* animation = own->AddComponent<eng::UiAnimation>();
    eng::UiAnimationClip clip;
    clip.name = "HitEffect";
    clip.tracks.push_back({"", eng::UiAnimatedProperty::Scale, {{0.f, glm::vec4(1.f)}, {1.f, glm::vec4(2.f)}}});
    animation->clips.push_back(clip);

    Ui().ShowHurtEffect();
    Ui().ShowHurtEffect();
    EXPECT_TRUE(animation->IsPlaying("HitEffect"));
    EXPECT_EQ(FlashCount(), 1);
    // The scene's own object stays the canvas's sole child, which also rules out an extra object
    // without the clip, one that FlashCount would miss.
    EXPECT_EQ(canvas->childCount(), 1);
}

}  // namespace
