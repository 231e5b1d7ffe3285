// Materials: the draw state the four rendering modes select, properties and keywords, the
// text form, per-renderer instances, and materials and meshes given in prefabs.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Instantiate.h"
#include "tests/engine/WorldTestSupport.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

using eng::BlendFactor;
using eng::Material;
using eng::MaterialRenderState;
using nlohmann::json;

// What the game's mode switch writes, mode by mode.
enum class Mode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

// Writes every property and keyword on each call, including those being switched off. A material
// can therefore pass from one mode to another without keeping anything of the previous one.
void SetMode(Material& m, Mode mode) {
    struct Row {
        int src, dst, zWrite;
        bool alphaTest, alphaBlend, premultiply;
        int queue;
    };
    // Indexed by the value of Mode, so the rows must stay in the order of the enumerators. The
    // blend numbers are what renderState turns into BlendFactor: Fade's 5 and 10 come back as
    // SrcAlpha and OneMinusSrcAlpha, Opaque's 1 and 0 as One and Zero.
    static const Row rows[] = {{1, 0, 1, false, false, false, 2000},
                               {1, 0, 1, true, false, false, 2450},
                               {5, 10, 0, false, true, false, 3000},
                               {1, 10, 0, false, false, true, 3000}};
    const Row& r = rows[static_cast<int>(mode)];
    m.SetInt("_Mode", static_cast<int>(mode));
    m.SetInt("_SrcBlend", r.src);
    m.SetInt("_DstBlend", r.dst);
    m.SetInt("_ZWrite", r.zWrite);
    // The conditional is used as a statement: either branch is a call made for its effect. Leaving
    // out the disabling branch would let a keyword survive a change of mode.
    r.alphaTest ? m.EnableKeyword("_ALPHATEST_ON") : m.DisableKeyword("_ALPHATEST_ON");
    r.alphaBlend ? m.EnableKeyword("_ALPHABLEND_ON") : m.DisableKeyword("_ALPHABLEND_ON");
    r.premultiply ? m.EnableKeyword("_ALPHAPREMULTIPLY_ON") : m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    m.SetRenderQueue(r.queue);
}

// One row of expectations, written out separately from the numbers in SetMode so that a wrong
// conversion cannot agree with itself. The name also becomes the suffix of the generated test.
struct ModeCase {
    const char* name;
    Mode mode;
    bool isBlended;
    BlendFactor src, dst;
    bool zWrite, isAlphaTested, isPremultiplied, isTransparentQueue;
};

class RenderingModes : public testing::TestWithParam<ModeCase> {};

TEST_P(RenderingModes, SelectTheirDrawState) {
    const ModeCase& c = GetParam();
    Material m("Standard");
    SetMode(m, c.mode);
    const MaterialRenderState s = m.renderState();
    // Blending is judged by the factors. One and Zero simply replace what is there and count as
    // unblended, while Transparent starts with One too but keeps part of the background.
    EXPECT_EQ(s.isBlended(), c.isBlended);
    EXPECT_EQ(s.srcBlend, c.src);
    EXPECT_EQ(s.dstBlend, c.dst);
    EXPECT_EQ(s.zWrite, c.zWrite);
    EXPECT_EQ(s.isAlphaTested, c.isAlphaTested);
    EXPECT_EQ(s.isPremultiplied, c.isPremultiplied);
    // Cutout's 2450 lies above the opaque 2000 yet is not a transparent queue, while 3000 is. The
    // boundary between the two groups therefore falls somewhere after 2450.
    EXPECT_EQ(s.isTransparentQueue(), c.isTransparentQueue);
    EXPECT_EQ(s.renderQueue, m.renderQueue());
}

// The lambda names each instance after its mode, so a failure reads as Fade and not as an index.
// GoogleTest accepts letters, digits and underscores here, and the names have to be unique.
INSTANTIATE_TEST_SUITE_P(
    Render, RenderingModes,
    testing::Values(
        ModeCase{"Opaque", Mode::Opaque, false, BlendFactor::One, BlendFactor::Zero, true, false, false, false},
        ModeCase{"Cutout", Mode::Cutout, false, BlendFactor::One, BlendFactor::Zero, true, true, false, false},
        ModeCase{"Fade", Mode::Fade, true, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false, false, false,
                 true},
        ModeCase{"Transparent", Mode::Transparent, true, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false, false,
                 true, true}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(RenderMaterial, FadeThenOpaqueLeavesNoBlendingBehind) {
    Material m("Standard");
    // Fade turns depth writing off and the blend keyword on. Opaque has to undo both explicitly,
    // and a material left half switched would show here.
    SetMode(m, Mode::Fade);
    SetMode(m, Mode::Opaque);
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(m.renderQueue(), 2000);
    EXPECT_FALSE(m.renderState().isBlended());
    EXPECT_TRUE(m.renderState().zWrite);
}

TEST(RenderMaterial, IntegersAndFloatsAreOneStore) {
    Material m;
    m.SetInt("_Mode", 2);
    EXPECT_EQ(m.GetFloat("_Mode"), 2.f);
    // A value stored as a float reaches both GetInt and the render state. With separate stores for
    // the two types the blend factor would still read as its default.
    m.SetFloat("_SrcBlend", 5.f);
    EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
    EXPECT_EQ(m.renderState().srcBlend, BlendFactor::SrcAlpha);
    EXPECT_TRUE(m.HasProperty("_Mode"));
    // Tells a property that was set from one that would merely read as a default. Asking for it
    // does not depend on which setter stored it.
    EXPECT_FALSE(m.HasProperty("_Missing"));
}

TEST(RenderMaterial, UnsetPropertiesReadAsTheShadersDefaults) {
    const Material standard("Standard");
    // Nothing has been set on this material, so each value below is supplied by its shader. A
    // different shader can answer differently, as the particle material shows.
    EXPECT_EQ(standard.color(), glm::vec4(1.f));
    EXPECT_EQ(standard.GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(standard.renderQueue(), Material::kGeometryQueue);
    EXPECT_FALSE(standard.renderState().isBlended());

    // Particles add their light and write no depth.
    const Material particles("Particles");
    const MaterialRenderState s = particles.renderState();
    EXPECT_EQ(s.srcBlend, BlendFactor::SrcAlpha);
    // With these factors the result is source * alpha + background, so overlapping particles
    // brighten each other and the sum does not depend on which is drawn first.
    EXPECT_EQ(s.dstBlend, BlendFactor::One);
    EXPECT_FALSE(s.zWrite);
    EXPECT_EQ(s.cull, eng::CullMode::Off);
    EXPECT_EQ(particles.renderQueue(), Material::kTransparentQueue);
    EXPECT_EQ(s.shader, eng::ShaderKind::Particles);
}

TEST(RenderMaterial, AnUnknownShaderDrawsAsStandardAndIsReportedOnce) {
    // Capturing starts before the materials are built, so a report made during construction is
    // counted as well.
    tarsuvo_test::LogCapture log;
    Material a("Toon/Fancy");
    Material b("Toon/Fancy");
    EXPECT_EQ(a.shaderKind(), eng::ShaderKind::Standard);
    // The fallback affects how the material is drawn, not what it is called. The requested name is
    // kept, and the second material with the same name adds no further message.
    EXPECT_EQ(a.shaderName(), "Toon/Fancy");
    EXPECT_EQ(log.Count("no shader 'Toon/Fancy'"), 1);
}

TEST(RenderMaterial, KeywordsSwitchOnceAndOff) {
    Material m;
    m.EnableKeyword("_ALPHATEST_ON");
    // Keywords behave as a set and are not counted: enabling twice leaves one entry, and a single
    // disable clears it. The render state follows at once in both directions.
    m.EnableKeyword("_ALPHATEST_ON");
    EXPECT_EQ(m.shaderKeywords().size(), 1u);
    EXPECT_TRUE(m.renderState().isAlphaTested);
    m.DisableKeyword("_ALPHATEST_ON");
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_FALSE(m.renderState().isAlphaTested);
}

TEST(RenderMaterial, TextFormReadsBackTheSame) {
    // One entry of each kind the text form knows: shader, main colour, floats, ints, named
    // colours, keywords and queue.
    const json j = json::parse(R"({"shader":"Unlit","color":[1,0.5,0.25,0.75],"floats":{"_Cutoff":0.3},
                                   "ints":{"_ZWrite":0},"colors":{"_EmissionColor":[0.1,0.2,0.3,1]},
                                   "keywords":["_ALPHATEST_ON"],"renderQueue":2450})");
    const auto m = Material::FromJson(j);
    EXPECT_EQ(m->shaderName(), "Unlit");
    EXPECT_EQ(m->color(), glm::vec4(1, 0.5f, 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.3f);
    // An entry under "ints" acts on the draw state like a SetInt call, so 0 switches depth writing
    // off.
    EXPECT_FALSE(m->renderState().zWrite);
    EXPECT_EQ(m->GetColor("_EmissionColor"), glm::vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_TRUE(m->IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_EQ(m->renderQueue(), 2450);

    const auto again = Material::FromJson(m->ToJson());
    // Compares two written forms and not the original text, since 0.3 held as a float need not be
    // written as 0.3 again. Writing, reading and writing once more must settle on the same result.
    EXPECT_EQ(again->ToJson(), m->ToJson());
    EXPECT_EQ(again->color(), m->color());
}

TEST(RenderMaterial, TextFormRefusesValuesOfTheWrongKind) {
    // Each text holds a single mistake: a word for a colour, a word for a number, a bare string
    // for a list, a fractional queue, and an array where an object belongs. The fractional queue
    // is refused and not rounded. Streaming the text into the check names the case that failed.
    for (const char* text : {R"({"color":"red"})", R"({"floats":{"_Cutoff":"half"}})", R"({"keywords":"_ALPHATEST_ON"})",
                             R"({"renderQueue":2000.5})", R"([1,2])"}) {
        EXPECT_THROW(Material::FromJson(json::parse(text)), eng::FieldError) << text;
    }
}

TEST(RenderMaterial, CloneIsIndependent) {
    auto original = Material::Create();
    original->SetColor({1, 0, 0, 1});
    original->path = "Materials/Red";
    // The edits below go to the copy, so a field still shared between the two would change the
    // original and fail the checks on it.
    auto copy = original->Clone();
    copy->SetColor({0, 1, 0, 1});
    copy->EnableKeyword("_ALPHABLEND_ON");
    EXPECT_EQ(original->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(original->IsKeywordEnabled("_ALPHABLEND_ON"));
    // The copy drops the path: once edited it no longer matches the resource, and keeping the path
    // would let it pass for that resource.
    EXPECT_TRUE(copy->path.empty());
}

// ---- renderers and their materials

class RenderMaterialWorld : public eng::test::WorldTest {
protected:
    // Builds an object around the shared box mesh, so these tests differ in their materials alone.
    // A null material is allowed and leaves the renderer without one.
    eng::MeshRenderer* MakeRenderer(const std::string& name, std::shared_ptr<Material> material) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::PrimitiveMesh::Shared(eng::PrimitiveType::Box);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }
};

TEST_F(RenderMaterialWorld, OwnMaterialLeavesTheOthersSharingAlone) {
    auto shared = Material::Create();
    shared->SetColor({0.2f, 0.4f, 0.6f, 1.f});
    auto* a = MakeRenderer("A", shared);
    auto* b = MakeRenderer("B", shared);

    // The first call copies the shared material and makes the copy the renderer's own. Until then
    // both renderers draw with the same object, so an edit through sharedMaterial() would show on
    // both.
    const auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);          // made once
    EXPECT_EQ(a->sharedMaterial(), own);    // and drawn from then on
    EXPECT_TRUE(a->hasOwnMaterial());
    own->SetColor({0.2f, 0.4f, 0.6f, 0.f}); // fade this one out
    EXPECT_EQ(b->sharedMaterial(), shared);
    // The alpha of 0 went to the copy. Renderer B still points at the shared material, whose alpha
    // is 1.
    EXPECT_EQ(b->sharedMaterial()->color().a, 1.f);
    EXPECT_EQ(a->materials(), std::vector<std::shared_ptr<Material>>{own});

    // Assigning a material drops the renderer's own copy and clears its flag. The next material()
    // call therefore starts over from the shared one.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_NE(a->material(), shared);       // asking again copies again
}

TEST_F(RenderMaterialWorld, ARendererWithoutAMaterialGetsAFreshStandardOne) {
    auto* r = MakeRenderer("Bare", nullptr);
    // Looking at the shared material creates nothing. It is material() that fills the gap, and
    // with a new object for each renderer, so editing the default on one does not recolour
    // another.
    EXPECT_FALSE(r->sharedMaterial());
    const auto m = r->material();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shaderName(), "Standard");
    auto* other = MakeRenderer("Bare2", nullptr);
    EXPECT_NE(other->material(), m);
}

TEST_F(RenderMaterialWorld, PrefabsGiveEachInstanceItsOwnInlineMaterial) {
    // Set up before anything is loaded and kept until the test ends, because the prefab names the
    // rock material by a path below this root.
    tarsuvo_test::TempAssetRoot root;
    root.Write("Materials/Rock.mat.json", R"({"shader":"Standard","color":[0.5,0.5,0.5,1]})");
    // The two children give their materials in the two possible ways: Body as an inline object,
    // Stone as a path without the file's extension. The rest of the test follows how differently
    // instantiation treats them.
    const json entry = json::parse(R"({"name":"Prop","children":[
        {"name":"Body","components":[{"type":"MeshFilter","mesh":"Capsule"},
            {"type":"MeshRenderer","material":{"shader":"Standard","color":[1,0,0,1],"floats":{"_Glossiness":0.4},
                                               "keywords":["_ALPHATEST_ON"],"renderQueue":2450}}]},
        {"name":"Stone","components":[{"type":"MeshFilter","mesh":"Box"},
            {"type":"MeshRenderer","material":"Materials/Rock"}]}]})");
    const auto prefab = eng::Prefab::FromJson(entry, "Prefabs/Prop");
    eng::GameObject* first = eng::Instantiate(prefab);
    eng::GameObject* second = eng::Instantiate(prefab);
    ASSERT_TRUE(first && second);

    auto bodyOf = [](eng::GameObject* go) { return go->transform()->Find("Body")->GetComponent<eng::MeshRenderer>(); };
    auto stoneOf = [](eng::GameObject* go) { return go->transform()->Find("Stone")->GetComponent<eng::MeshRenderer>(); };
    // Read through sharedMaterial() on purpose. Calling material() would make a copy on the spot,
    // and the two would differ even if both instances had been given the same object.
    const auto m1 = bodyOf(first)->sharedMaterial();
    const auto m2 = bodyOf(second)->sharedMaterial();
    ASSERT_TRUE(m1 && m2);
    EXPECT_NE(m1, m2);
    EXPECT_EQ(m1->color(), glm::vec4(1, 0, 0, 1));
    // These checks look at the second instance, so the inline description must have been applied
    // in full again and not used up by the first.
    EXPECT_FLOAT_EQ(m2->GetFloat("_Glossiness"), 0.4f);
    EXPECT_TRUE(m2->renderState().isAlphaTested);
    EXPECT_EQ(m2->renderQueue(), 2450);
    // A material named by path is one material for all.
    EXPECT_EQ(stoneOf(first)->sharedMaterial(), stoneOf(second)->sharedMaterial());
    EXPECT_EQ(stoneOf(first)->sharedMaterial()->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    // The primitive is shared too: nobody edits it.
    EXPECT_EQ(first->transform()->Find("Body")->GetComponent<eng::MeshFilter>()->sharedMesh,
              eng::PrimitiveMesh::Shared(eng::PrimitiveType::Capsule));

    // A clone of a live object copies the inline material's current state, not the object.
    m1->SetColor({0, 0, 1, 0.5f});
    eng::GameObject* clone = eng::Instantiate(first);
    ASSERT_TRUE(clone);
    const auto m3 = bodyOf(clone)->sharedMaterial();
    EXPECT_NE(m3, m1);
    // The clone shows blue at half alpha, the state just set on the live object, and not the red
    // written in the prefab.
    EXPECT_EQ(m3->color(), glm::vec4(0, 0, 1, 0.5f));
    // The path-named material is handed on as the same object, so cloning does not multiply it.
    EXPECT_EQ(stoneOf(clone)->sharedMaterial(), stoneOf(first)->sharedMaterial());
    EXPECT_EQ(clone->transform()->Find("Body")->GetComponent<eng::MeshFilter>()->sharedMesh,
              eng::PrimitiveMesh::Shared(eng::PrimitiveType::Capsule));
}

TEST_F(RenderMaterialWorld, MeshCopiesForEditingLeaveTheSharedPrimitiveAlone) {
    eng::GameObject* go = eng::GameObject::Create("Edit");
    auto* filter = go->AddComponent<eng::MeshFilter>();
    filter->sharedMesh = eng::PrimitiveMesh::Shared(eng::PrimitiveType::Box);
    // Works like material() on a renderer: the first call copies the shared mesh for this filter,
    // and later calls return that same copy.
    const auto own = filter->mesh();
    ASSERT_NE(own, eng::PrimitiveMesh::Shared(eng::PrimitiveType::Box));
    own->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // A box has 24 vertices, four for each of its six faces, so that every face can keep flat
    // normals. Had the edit reached the shared mesh, the count would be 3 for everyone using it.
    EXPECT_EQ(eng::PrimitiveMesh::Shared(eng::PrimitiveType::Box)->vertexCount(), 24);
    EXPECT_EQ(filter->mesh(), own);
    EXPECT_TRUE(own->primitiveName.empty());   // written back as its own, not as "Box"
}

}  // namespace
