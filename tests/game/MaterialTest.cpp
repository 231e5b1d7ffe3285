/*
 * Checks how a rendering mode is turned into material state, and how outlines are added to and
 * taken from models. The mode tests write through MaterialModify, then read back either the raw
 * properties or the render state the renderer derives from them. The outline tests go through the
 * shared MaterialUtils, which puts an Outline on the model and lists it with the camera's
 * OutlineEffect. Switching that effect on or off concerns the whole camera, not one model.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/OutlineEffect.h"
#include "game/framework/MaterialModify.h"
#include "game/framework/MaterialUtils.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

using Mode = MaterialModify::RenderingMode;

// One row holds all the state a mode is expected to leave on a material. The fields are filled by
// position in kModes, so their order must match the rows there.
struct Expected {
    Mode mode;
    int srcBlend, dstBlend, zWrite;
    bool isAlphaTest, isAlphaBlend, isAlphaPremultiply;
    int renderQueue;
};

void ExpectState(const eng::Material& m, const Expected& e) {
    EXPECT_EQ(m.GetInt("_Mode"), static_cast<int>(e.mode));
    EXPECT_EQ(m.GetInt("_SrcBlend"), e.srcBlend);
    EXPECT_EQ(m.GetInt("_DstBlend"), e.dstBlend);
    EXPECT_EQ(m.GetInt("_ZWrite"), e.zWrite);
    EXPECT_EQ(m.IsKeywordEnabled("_ALPHATEST_ON"), e.isAlphaTest);
    EXPECT_EQ(m.IsKeywordEnabled("_ALPHABLEND_ON"), e.isAlphaBlend);
    EXPECT_EQ(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), e.isAlphaPremultiply);
    EXPECT_EQ(m.renderQueue(), e.renderQueue);
}

// Fade must stay at index 2, because the unknown-mode test picks its row by number. Its factors 5
// and 10 are the ones the render-state test reads back as SrcAlpha and OneMinusSrcAlpha.
const Expected kModes[] = {
    {Mode::Opaque, 1, 0, 1, false, false, false, 2000},
    {Mode::Cutout, 1, 0, 1, true, false, false, 2450},
    {Mode::Fade, 5, 10, 0, false, true, false, 3000},
    {Mode::Transparent, 1, 10, 0, false, false, true, 3000},
};

// Runs all 16 ordered pairs, including a mode set twice. A mode that only switched its own keyword
// on, without clearing the others, would pass on a new material but fail here.
TEST(MaterialModify, EachModeSetsItsBlendDepthKeywordsAndQueue) {
    for (const Expected& from : kModes) {
        for (const Expected& to : kModes) {
            // The tens digit is the former mode and the units digit the new one, so going from a
            // mode valued 2 to one valued 3 is traced as 23.
            SCOPED_TRACE(static_cast<int>(from.mode) * 10 + static_cast<int>(to.mode));
            eng::Material m;
            MaterialModify::SetMaterialRenderingMode(m, from.mode);
            MaterialModify::SetMaterialRenderingMode(m, to.mode);
            ExpectState(m, to);  // nothing of the former mode is left over
        }
    }
}

TEST(MaterialModify, TheRendererDrawsAFadedMaterialBlendedWithoutDepthWrites) {
    eng::Material m;
    MaterialModify::SetMaterialRenderingMode(m, Mode::Fade);
    const eng::MaterialRenderState fade = m.renderState();
    EXPECT_EQ(fade.srcBlend, eng::BlendFactor::SrcAlpha);
    EXPECT_EQ(fade.dstBlend, eng::BlendFactor::OneMinusSrcAlpha);
    EXPECT_FALSE(fade.zWrite);
    EXPECT_TRUE(fade.isTransparentQueue());

    MaterialModify::SetMaterialRenderingMode(m, Mode::Opaque);
    const eng::MaterialRenderState opaque = m.renderState();
    EXPECT_FALSE(opaque.isBlended());
    EXPECT_TRUE(opaque.zWrite);
    EXPECT_FALSE(opaque.isTransparentQueue());
}

TEST(MaterialModify, AnUnknownModeSetsOnlyTheModeProperty) {
    eng::Material m;
    MaterialModify::SetMaterialRenderingMode(m, Mode::Fade);
    MaterialModify::SetMaterialRenderingMode(m, static_cast<Mode>(7));
    EXPECT_EQ(m.GetInt("_Mode"), 7);
    // Apart from _Mode, the expected state is still the Fade row: an unknown value leaves
    // blending, depth writes, keywords and queue as the previous mode set them.
    Expected fadeButSeven = kModes[2];
    fadeButSeven.mode = static_cast<Mode>(7);
    ExpectState(m, fadeButSeven);
}

// ---- outlines

class MaterialUtilsTest : public tarsuvo_test::FrameworkWorld {
protected:
    MaterialUtilsTest() {
        effect = eng::GameObject::Create("Camera")->AddComponent<eng::OutlineEffect>();
        // Starts switched off, so an enabled effect in a test can only come from AddOutline.
        effect->SetEnabled(false);
    }
    static eng::GameObject* Model(const char* name) {
        // A model keeps its renderers on its parts, below the root.
        auto* root = eng::GameObject::Create(name);
        auto* part = eng::GameObject::Create("Body");
        part->transform()->SetParent(root->transform());
        part->AddComponent<eng::MeshRenderer>();
        return root;
    }

    eng::OutlineEffect* effect = nullptr;
    MaterialUtils& utils = MaterialUtils::GetInstance();
};

TEST_F(MaterialUtilsTest, AnObjectWithoutRendererOnlySwitchesTheEffectOn) {
    auto* bare = eng::GameObject::Create("bare");
    utils.AddOutline(bare);
    EXPECT_TRUE(effect->enabled());
    // The missing renderer stops the outline from being made, but not the effect from being
    // switched on.
    EXPECT_EQ(bare->GetComponent<eng::Outline>(), nullptr);
    EXPECT_TRUE(effect->outlines().empty());
}

TEST_F(MaterialUtilsTest, AddingTwiceKeepsOneOutline) {
    eng::GameObject* model = Model("enemy");
    utils.AddOutline(model);
    utils.AddOutline(model);
    // The outline sits on the root, although the renderer is on the child part.
    EXPECT_EQ(model->GetComponents<eng::Outline>().size(), 1u);
    ASSERT_EQ(effect->outlines().size(), 1u);
    EXPECT_EQ(effect->outlines()[0], model->GetComponent<eng::Outline>());
    EXPECT_TRUE(effect->enabled());
}

TEST_F(MaterialUtilsTest, RemovingOneSwitchesTheEffectOffAndMarksItErased) {
    eng::GameObject* a = Model("a");
    eng::GameObject* b = Model("b");
    utils.AddOutline(a);
    utils.AddOutline(b);
    utils.RemoveOutline(a);
    EXPECT_FALSE(effect->enabled());  // off even though b remains
    // Removal keeps the component on the object and only sets its erase flag, while the effect
    // drops it from its list. Adding the outline again must clear that flag as well as list it
    // again.
    EXPECT_TRUE(a->GetComponent<eng::Outline>()->eraseRenderer);
    EXPECT_FALSE(effect->Contains(a->GetComponent<eng::Outline>()));
    EXPECT_TRUE(effect->Contains(b->GetComponent<eng::Outline>()));

    utils.AddOutline(a);  // in reach again
    EXPECT_FALSE(a->GetComponent<eng::Outline>()->eraseRenderer);
    EXPECT_TRUE(effect->Contains(a->GetComponent<eng::Outline>()));
    EXPECT_TRUE(effect->enabled());
}

TEST_F(MaterialUtilsTest, RemovingAllSwitchesOffAndForgetsEveryOutline) {
    utils.AddOutline(Model("a"));
    utils.AddOutline(Model("b"));
    utils.RemoveAllOutline();
    EXPECT_FALSE(effect->enabled());
    // Unlike RemoveOutline, which leaves the other models listed, this empties the effect's list.
    EXPECT_TRUE(effect->outlines().empty());
}

}  // namespace
