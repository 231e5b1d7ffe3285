/*
 * Runs the tween shortcuts for images, canvas groups, cameras, materials and text on real
 * components in a test world, and reads the driven property back. Most cases go through
 * RunHalfAndEnd, which takes a fresh one-second tween and a reader, steps the world to the middle
 * and then past the end. Calls on the same image follow one another, so each tween has ended
 * before the next one begins.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

class PresentationTweenTest : public WorldTest {
protected:
    // Runs a one-second linear tween to its end, checking it is half way at half time.
    template <typename Read>
    void RunHalfAndEnd(Tween tween, Read read, float from, float to, const char* what) {
        // Linear makes the half-way value the plain middle of from and to. It has to be set before
        // the first frame moves the tween.
        tween.SetEase(Ease::Linear);
        Frame(0.0);  // a tween first moves in the frame after it was made
        Frames(25, 0.02);
        EXPECT_NEAR(read(), from + (to - from) * 0.5f, 0.03f) << what;
        // With the 25 frames before, this makes 51 frames or 1.02 s: one frame to spare, so
        // rounding in the summed steps cannot leave the tween short of its end.
        Frames(26, 0.02);
        EXPECT_NEAR(read(), to, 1e-4f) << what;
        EXPECT_FALSE(tween.IsActive()) << what;
    }
};

TEST_F(PresentationTweenTest, EachShortcutDrivesItsPropertyToTheEnd) {
    auto* image = GameObject::Create("image", true)->AddComponent<Image>();
    image->fillAmount = 0.f;
    RunHalfAndEnd(DoFillAmount(image, 1.f, 1.f), [&] { return image->fillAmount; }, 0.f, 1.f, "fill amount");
    // The cast picks the overload for Graphic. The start values of 1 for alpha and red come from
    // the image's default colour, which nothing here sets.
    RunHalfAndEnd(DoFade(static_cast<Graphic*>(image), 0.f, 1.f), [&] { return image->color.a; }, 1.f, 0.f, "image alpha");
    RunHalfAndEnd(DoColor(static_cast<Graphic*>(image), glm::vec4(0, 0, 1, 1), 1.f), [&] { return image->color.r; }, 1.f,
                  0.f, "image colour");

    auto* group = GameObject::Create("group", true)->AddComponent<CanvasGroup>();
    RunHalfAndEnd(DoFade(group, 0.2f, 1.f), [&] { return group->alpha; }, 1.f, 0.2f, "canvas group alpha");

    auto* camera = GameObject::Create("camera")->AddComponent<Camera>();
    camera->fieldOfView = 60.f;
    RunHalfAndEnd(DoFieldOfView(camera, 40.f, 1.f), [&] { return camera->fieldOfView; }, 60.f, 40.f, "field of view");

    auto* renderer = GameObject::Create("body")->AddComponent<MeshRenderer>();
    std::shared_ptr<Material> material = renderer->material();
    ASSERT_TRUE(material);
    // Sets the alpha of 1 that the fade below is expected to start from.
    material->SetColor({1, 1, 1, 1});
    RunHalfAndEnd(DoFade(material, 0.f, 1.f, renderer), [&] { return material->color().a; }, 1.f, 0.f, "material alpha");
}

TEST_F(PresentationTweenTest, TypingShowsWholeChineseCharactersOnly) {
    auto* text = GameObject::Create("label", true)->AddComponent<Text>();
    DoText(text, "基因不足", 1.f).SetEase(Ease::Linear);
    Frame(0.0);
    // 26 frames are 0.52 s, and 52 percent of four characters is 2.08, so two are shown. Stopping
    // at exactly one half would leave the count to rounding.
    Frames(26, 0.02);  // just past half way
    EXPECT_EQ(text->text, "基因");
    Frames(25, 0.02);
    EXPECT_EQ(text->text, "基因不足");
}

TEST_F(PresentationTweenTest, ATweenOfADestroyedComponentEndsSilently) {
    auto* image = GameObject::Create("image", true)->AddComponent<Image>();
    bool completed = false;
    Tween t = DoFade(static_cast<Graphic*>(image), 0.f, 1.f).OnComplete([&] { completed = true; });
    Frames(5, 0.02);
    // The tween is 0.1 s into its run here, and the 1.2 s that follow would be enough to finish
    // it.
    DestroyImmediate(image->gameObject());
    Frames(60, 0.02);  // a setter call into the freed image would fail under the sanitizers
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace eng::test
