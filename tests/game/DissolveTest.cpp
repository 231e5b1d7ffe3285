// The enemy fade: which materials it collects (the body's own copies, each once), the fade-in
// over a second of game time back to opaque, and the devoured body's fade and shrink.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemy/Dissolve.h"
#include "game/framework/MaterialModify.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

using Mode = MaterialModify::RenderingMode;

// Full alpha, so a finished fade-in can be compared with this colour as a whole; the uneven
// channels would reveal a lost or swapped tint.
const glm::vec4 kSkin{0.8f, 0.4f, 0.2f, 1.f};

class DissolveTest : public tarsuvo_test::FrameworkWorld {
protected:
    // The time scale is global. Resetting it here keeps a test that stops while paused from
    // freezing the ones after it.
    ~DissolveTest() override { eng::Time::SetTimeScale(1.f); }

    // An enemy root with a model "anim" whose skinned parts are named in `parts`.
    eng::GameObject* Enemy(const char* name, std::vector<eng::SkinnedMeshRenderer*>& parts, int partCount = 2) {
        // Parts are appended to the caller's vector in the order they are created, which is also
        // the order the collecting is compared with.
        eng::GameObject* root = eng::GameObject::Create(name);
        eng::GameObject* model = Child(root, "anim");
        for (int i = 0; i < partCount; ++i) {
            parts.push_back(Child(model, i == 0 ? "skin" : "skin2")->AddComponent<eng::SkinnedMeshRenderer>());
        }
        return root;
    }
    static eng::GameObject* Child(eng::GameObject* parent, const char* name) {
        eng::GameObject* go = eng::GameObject::Create(name);
        // With false the local transform is kept, so a child sits at its parent's origin and takes
        // on its scale.
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // Each call makes a new material. Tests that want one shared by several renderers call this
    // once and pass the result around.
    static std::shared_ptr<eng::Material> Template() {
        auto m = eng::Material::Create("Standard");
        m->SetColor(kSkin);
        return m;
    }
    static void ExpectMode(const eng::Material& m, Mode mode) {
        EXPECT_EQ(m.GetInt("_Mode"), static_cast<int>(mode));
        EXPECT_EQ(m.IsKeywordEnabled("_ALPHABLEND_ON"), mode == Mode::Fade);
        // Any mode but Fade is expected in queue 2000, so this suits Fade and Opaque. The Cutout
        // test reads its mode and keywords directly.
        EXPECT_EQ(m.renderQueue(), mode == Mode::Fade ? 3000 : 2000);
    }
};

// ---- collecting

TEST_F(DissolveTest, TwoSkinnedMeshesSharingOneInstanceFadeItOnce) {
    std::vector<eng::SkinnedMeshRenderer*> parts;
    eng::GameObject* root = Enemy("enemy", parts);
    auto own = Template();
    // SetMaterial hands over the instance as the renderer's own, so collecting finds this very
    // object and makes no copy. SetSharedMaterial, used below, leads to a copy for each renderer.
    parts[0]->SetMaterial(own);
    parts[1]->SetMaterial(own);
    auto* dissolve = root->AddComponent<Dissolve>();
    dissolve->GetMeterials();
    ASSERT_EQ(dissolve->materials.size(), 1u);
    EXPECT_EQ(dissolve->materials[0], own);

    dissolve->FadeIn();
    RunFor(0.5);
    const float half = own->color().a;
    EXPECT_GT(half, 0.f);
    EXPECT_LT(half, 1.f);
    // Together with the half second above this makes 1.05, just past the end of the fade.
    RunFor(0.55);
    EXPECT_EQ(own->color().a, 1.f);
}

TEST_F(DissolveTest, EachEnemyFadesItsOwnCopiesAndLeavesTheTemplateAlone) {
    auto shared = Template();
    std::vector<eng::SkinnedMeshRenderer*> mine, theirs;
    eng::GameObject* root = Enemy("enemy", mine);
    Enemy("other", theirs);
    for (auto* r : mine) r->SetSharedMaterial(shared);
    for (auto* r : theirs) r->SetSharedMaterial(shared);
    auto* dissolve = root->AddComponent<Dissolve>();
    dissolve->GetMeterials();

    ASSERT_EQ(dissolve->materials.size(), 2u) << "one copy per renderer";
    EXPECT_NE(dissolve->materials[0], dissolve->materials[1]);
    // The list must hold what the renderers now draw with; fading a detached copy would change
    // nothing on screen.
    for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(dissolve->materials[i], mine[i]->material());

    dissolve->FadeOut();
    EXPECT_EQ(shared->color(), kSkin);
    ExpectMode(*shared, Mode::Opaque);
    for (auto* r : theirs) EXPECT_EQ(r->materialToDraw(), shared.get()) << "the other enemy still draws the template";
}

TEST_F(DissolveTest, OnlySkinnedMeshesOfActivePartsCount) {
    std::vector<eng::SkinnedMeshRenderer*> parts;
    eng::GameObject* root = Enemy("enemy", parts);
    parts[1]->gameObject()->SetActive(false);   // a part switched off in the template
    auto prop = Template();
    auto* weapon = Child(root, "gun")->AddComponent<eng::MeshRenderer>();
    // The weapon's material is its own too, so being a plain MeshRenderer is the one thing that
    // keeps it out of the list.
    weapon->SetMaterial(prop);
    auto* dissolve = root->AddComponent<Dissolve>();
    dissolve->GetMeterials();
    ASSERT_EQ(dissolve->materials.size(), 1u);
    EXPECT_EQ(dissolve->materials[0], parts[0]->material());
    dissolve->FadeOut();
    EXPECT_EQ(prop->color().a, 1.f);
}

TEST_F(DissolveTest, CollectingAgainStartsAfreshAndRestoresToOpaque) {
    std::vector<eng::SkinnedMeshRenderer*> parts;
    eng::GameObject* root = Enemy("enemy", parts, 1);
    auto* dissolve = root->AddComponent<Dissolve>();
    dissolve->GetMeterials();
    // Set to something else by hand, so that Opaque afterwards shows the second collecting wrote
    // it again. The size of 1 shows the list was emptied first and not added to.
    dissolve->oriMode = Mode::Cutout;
    dissolve->GetMeterials();
    EXPECT_EQ(dissolve->materials.size(), 1u);
    EXPECT_EQ(dissolve->oriMode, Mode::Opaque);
}

// ---- fading

TEST_F(DissolveTest, FadeOutHidesEveryMaterialAtOnceKeepingItsColour) {
    std::vector<eng::SkinnedMeshRenderer*> parts;
    eng::GameObject* root = Enemy("enemy", parts);
    for (auto* r : parts) r->SetSharedMaterial(Template());
    auto* dissolve = root->AddComponent<Dissolve>();
    dissolve->GetMeterials();
    dissolve->FadeOut();
    for (const auto& m : dissolve->materials) {
        // Just the alpha goes to 0. The other three channels must survive, since the fade-in
        // brings back the same tint.
        EXPECT_EQ(m->color(), glm::vec4(0.8f, 0.4f, 0.2f, 0.f));
        ExpectMode(*m, Mode::Fade);
    }
}

TEST_F(DissolveTest, FadeInTakesOneSecondOfGameTimeAndEndsOpaque) {
    std::vector<eng::SkinnedMeshRenderer*> parts;
    eng::GameObject* root = Enemy("enemy", parts);
    for (auto* r : parts) r->SetSharedMaterial(Template());
    auto* dissolve = root->AddComponent<Dissolve>();
    dissolve->GetMeterials();
    dissolve->FadeIn();
    for (const auto& m : dissolve->materials) {
        // Checked before any time passes: FadeIn itself hides the body and switches it to Fade, so
        // it does not flash up opaque for a frame.
        EXPECT_EQ(m->color().a, 0.f);
        ExpectMode(*m, Mode::Fade);
    }

    // Paused, it waits.
    eng::Time::SetTimeScale(0.f);
    // Twice the length of the fade, so one running on real time would have finished during the
    // pause.
    RunFor(2.0);
    for (const auto& m : dissolve->materials) EXPECT_EQ(m->color().a, 0.f);
    eng::Time::SetTimeScale(1.f);

    RunFor(0.9);
    for (const auto& m : dissolve->materials) {
        EXPECT_GT(m->color().a, 0.f);
        EXPECT_LT(m->color().a, 1.f);
        // The blended mode has to last until the end, as partial alpha does not show in Opaque.
        ExpectMode(*m, Mode::Fade);
    }
    // 0.9 and 0.15 make 1.05 seconds of game time; the pause in between adds nothing.
    RunFor(0.15);
    for (const auto& m : dissolve->materials) {
        EXPECT_EQ(m->color(), kSkin);
        ExpectMode(*m, Mode::Opaque);
    }
}

TEST_F(DissolveTest, ResurmMaterialsRestoresTheModeItWasGiven) {
    std::vector<eng::SkinnedMeshRenderer*> parts;
    eng::GameObject* root = Enemy("enemy", parts);
    auto* dissolve = root->AddComponent<Dissolve>();
    dissolve->GetMeterials();
    dissolve->FadeOut();
    // Changed after the fade-out, so the mode has to be read when the materials are restored and
    // not remembered from before.
    dissolve->oriMode = Mode::Cutout;
    dissolve->ResurmMaterials();
    for (const auto& m : dissolve->materials) {
        EXPECT_EQ(m->GetInt("_Mode"), static_cast<int>(Mode::Cutout));
        EXPECT_TRUE(m->IsKeywordEnabled("_ALPHATEST_ON"));
        EXPECT_FALSE(m->IsKeywordEnabled("_ALPHABLEND_ON"));
    }
}

TEST_F(DissolveTest, ADevouredBodyShrinksAndFadesWithinASecondButStays) {
    std::vector<eng::SkinnedMeshRenderer*> parts;
    eng::GameObject* root = Enemy("enemy", parts);
    // A start other than 1 shows that the shrinking begins from the body's own scale: halfway it
    // must lie between 0 and 1.5.
    root->transform()->SetLocalScale(glm::vec3(1.5f));
    for (auto* r : parts) r->SetSharedMaterial(Template());
    auto* dissolve = root->AddComponent<Dissolve>();
    dissolve->GetMeterials();
    dissolve->FadeIn();
    // Lets the fade-in finish, so the body is Opaque again when the devour starts. The test after
    // this one covers the overlap.
    RunFor(1.1);

    dissolve->FadeOutWithScale();
    RunFor(0.5);
    const float halfway = root->transform()->localScale().x;
    EXPECT_GT(halfway, 0.f);
    EXPECT_LT(halfway, 1.5f);
    RunFor(0.55);
    EXPECT_EQ(root->transform()->localScale(), glm::vec3(0.f));
    for (const auto& m : dissolve->materials) {
        EXPECT_EQ(m->color().a, 0.f);
        ExpectMode(*m, Mode::Opaque);   // no mode switch on the way out
    }
    // Long after the shrinking, the root is neither destroyed nor switched off: Dissolve leaves
    // the removal to others.
    RunFor(5.0);
    EXPECT_FALSE(root->isDestroyScheduled());
    EXPECT_TRUE(root->activeSelf());
}

TEST_F(DissolveTest, DevouringDuringTheFadeInStopsItFromComingBack) {
    std::vector<eng::SkinnedMeshRenderer*> parts;
    eng::GameObject* root = Enemy("enemy", parts, 1);
    parts[0]->SetSharedMaterial(Template());
    auto* dissolve = root->AddComponent<Dissolve>();
    dissolve->GetMeterials();
    dissolve->FadeIn();
    RunFor(0.3);
    dissolve->FadeOutWithScale();
    // The fade-in had 0.7 seconds to go, so this passes the end of both fades. Had it kept
    // running, the alpha would be back at 1 and the mode Opaque.
    RunFor(2.0);
    EXPECT_EQ(dissolve->materials[0]->color().a, 0.f);
    ExpectMode(*dissolve->materials[0], Mode::Fade);   // the fade-in's end no longer makes it opaque
}

}  // namespace
