// Skinning in the vertex shader, on a real GL context (SDL's offscreen driver under Mesa): a
// small beast of four parts on a three-bone skeleton below an Animator, posed, is drawn three
// ways — bent on the CPU part by part, bent on the GPU part by part, and merged into one mesh
// on the GPU — and the pictures read back must be the same; the merged one in fewer draws.
// Hidden parts, a part faded on its own, outlines and per-part glossiness included. Without a
// window nothing is skinned at all.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Outline.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/Window.h"
#include "tests/engine/GlDriverPin.h"
#include "tests/engine/WorldTestSupport.h"

namespace {

using eng::GameObject;
using eng::Material;

constexpr int kWidth = 240;
constexpr int kHeight = 240;
const glm::vec4 kBackground{0.1f, 0.1f, 0.3f, 1.f};

// How far two pictures of the same frame are apart: pixels off by more than `tolerance` in any
// channel, and the pixels that are not the background in the first.
struct Difference {
    int differing = 0;
    int covered = 0;
};

Difference Compare(const eng::FrameImage& a, const eng::FrameImage& b, int tolerance) {
    Difference d;
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    const std::size_t n = std::min(a.pixels.size(), b.pixels.size());
    const int bg[3] = {static_cast<int>(kBackground.r * 255.f + 0.5f), static_cast<int>(kBackground.g * 255.f + 0.5f),
                       static_cast<int>(kBackground.b * 255.f + 0.5f)};
    for (std::size_t i = 0; i + 3 < n; i += 4) {
        int worst = 0, fromBackground = 0;
        for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(a.pixels[i + c] - b.pixels[i + c]));
            fromBackground = std::max(fromBackground, std::abs(a.pixels[i + c] - bg[c]));
        }
        if (worst > tolerance) ++d.differing;
        if (fromBackground > 2) ++d.covered;
    }
    return d;
}

Material& Colour(eng::BaseRenderer& r, const char* shader, const glm::vec4& color, float gloss = 0.f) {
    auto m = Material::Create(shader);
    m->SetColor(color);
    m->SetFloat("_Glossiness", gloss);
    r.SetMaterial(m);
    return *r.material();
}

// What a fade (the game's Dissolve) does to a material: half see-through, blended, no depth.
void Fade(Material& m) {
    glm::vec4 c = m.color();
    c.a = 0.5f;
    m.SetColor(c);
    m.SetInt("_SrcBlend", 5);
    m.SetInt("_DstBlend", 10);
    m.SetInt("_ZWrite", 0);
    m.EnableKeyword("_ALPHABLEND_ON");
    m.SetRenderQueue(3000);
}

// Hips → Spine → Head below an Animator; a body bent along all three, a skull and an eye on the
// head (the eye with a look of its own), and a horn on no bone at all, squashed.
class GpuSkinning : public eng::test::WorldTest {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.isEs = wantsEs;
        std::unique_ptr<eng::Renderer> made = eng::WindowRendererFactory()(options);
        if (!made) {
            // Only a machine without the context may skip: a renderer that cannot build its
            // programs on a context that opens is a fault.
            if (eng::Window::Open(options)) FAIL() << "the context opens, but the renderer failed on it (see the log)";
            GTEST_SKIP() << "no GL context can be created here (see the log above)";
        }
        renderer = dynamic_cast<eng::GlRenderer*>(made.get());
        ASSERT_TRUE(renderer);
        ASSERT_EQ(renderer->window().isEs(), wantsEs) << "the driver gave the other kind of context";
        PinGlDriver();
        world.AddSubsystem(std::move(made));

        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 1.2f, -5});
        cam->transform()->LookAt({0, 1.2f, 0});
        camera = cam->AddComponent<eng::Camera>();
        camera->clearFlags = eng::CameraClearFlags::SolidColor;
        camera->backgroundColor = kBackground;
        camera->fieldOfView = 50.f;
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({40, -30, 0});
        sun->AddComponent<eng::Light>();

        beast = GameObject::Create("Beast");
        beast->transform()->SetPosition({0.3f, 0, 0});
        beast->transform()->SetEulerAngles({0, 20, 0});
        beast->AddComponent<eng::Animator>();
        hips = Bone("Hips", beast->transform(), {0, 0.4f, 0});
        spine = Bone("Spine", hips, {0, 0.8f, 0});
        head = Bone("Head", spine, {0, 0.8f, 0});

        body = Part("Body", hips, {0, 0.8f, 0}, {0.6f, 1.1f, 0.6f}, eng::PrimitiveType::Capsule);
        body->rootBone = hips;
        body->bonePaths = {"", "Spine", "Spine/Head"};
        skull = Part("Skull", head, {0, 0.3f, 0}, glm::vec3(0.7f), eng::PrimitiveType::Sphere);
        skull->rootBone = head;
        skull->bonePaths = {""};
        eye = Part("Eye", head, {0.15f, 0.35f, -0.3f}, glm::vec3(0.2f), eng::PrimitiveType::Sphere);
        eye->rootBone = head;
        eye->bonePaths = {""};
        horn = Part("Horn", head, {0, 0.7f, 0}, {0.15f, 0.5f, 0.3f}, eng::PrimitiveType::Cone);
        horn->transform()->SetLocalEulerAngles({0, 0, -30});
        Paint("Unlit");
    }

    eng::Transform* Bone(const char* name, eng::Transform* parent, const glm::vec3& at) {
        eng::Transform* t = GameObject::Create(name)->transform();
        t->SetParent(parent, false);
        t->SetLocalPosition(at);
        return t;
    }
    eng::SkinnedMeshRenderer* Part(const char* name, eng::Transform* parent, const glm::vec3& at, const glm::vec3& scale,
                                   eng::PrimitiveType shape) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<eng::SkinnedMeshRenderer>();
        r->sharedMesh = eng::PrimitiveMesh::Shared(shape);
        return r;
    }
    void Paint(const char* shader) {
        Colour(*body, shader, {0.8f, 0.2f, 0.1f, 1}, 0.15f);
        Colour(*skull, shader, {0.9f, 0.7f, 0.3f, 1}, 0.15f);
        Colour(*eye, shader, {0.1f, 0.9f, 0.2f, 1}, 0.9f);
        Colour(*horn, shader, {0.9f, 0.9f, 0.95f, 1}, 0.4f);
    }
    void Pose() {
        spine->SetLocalEulerAngles({0, 0, 35});
        head->SetLocalEulerAngles({-25, 15, 0});
    }

    // The frame drawn one way: `onGpu` bends in the shader, `merged` as one mesh.
    eng::FrameImage Draw(bool onGpu, bool merged) {
        renderer->SetSkinning(onGpu, merged);
        Frame();
        eng::FrameImage image;
        EXPECT_TRUE(renderer->ReadFrame(image));
        drawCalls = renderer->lastFrameStats().drawCalls;
        return image;
    }
    // Every way draws what the CPU draws; the merged mesh draws in `mergedCalls` (the parts' way
    // minus this many) draw calls.
    void ExpectTheSameEveryWay(int tolerance, int fewerCalls) {
        const eng::FrameImage cpu = Draw(false, false);
        const int cpuCalls = drawCalls;
        const eng::FrameImage parts = Draw(true, false);
        EXPECT_EQ(drawCalls, cpuCalls);
        const eng::FrameImage merged = Draw(true, true);
        EXPECT_EQ(drawCalls, cpuCalls - fewerCalls);
        const Difference byParts = Compare(cpu, parts, tolerance);
        const Difference byMerge = Compare(cpu, merged, tolerance);
        EXPECT_GT(byParts.covered, 3000) << "the beast should fill a good part of the picture";
        // Edges may land a pixel apart where a position rounds the other way.
        EXPECT_LE(byParts.differing, byParts.covered / 200) << "GPU part by part against the CPU";
        EXPECT_LE(byMerge.differing, byMerge.covered / 200) << "merged against the CPU";
    }

    bool wantsEs = false;   // set by a derived fixture's constructor, before SetUp
    eng::GlRenderer* renderer = nullptr;
    eng::Camera* camera = nullptr;
    GameObject* beast = nullptr;
    eng::Transform *hips = nullptr, *spine = nullptr, *head = nullptr;
    eng::SkinnedMeshRenderer *body = nullptr, *skull = nullptr, *eye = nullptr, *horn = nullptr;
    int drawCalls = 0;
};

TEST_F(GpuSkinning, APoseDrawsTheSameOnTheGpuAndMergedAsOnTheCpu) {
    const eng::FrameImage rest = Draw(false, false);
    Pose();
    const eng::FrameImage posed = Draw(false, false);
    // The pose must show, or matching pictures would prove nothing about the joints.
    const Difference moved = Compare(rest, posed, 8);
    EXPECT_GT(moved.differing, moved.covered / 10);
    ExpectTheSameEveryWay(8, 3);
    EXPECT_EQ(body->mergedParts().size(), 4u);
}

// The phone's context: the skinned programs (the surface and the outline's mask) built as
// GLSL ES 3.00, the joints read from the same uniform block.
class GpuSkinningEs : public GpuSkinning {
public:
    GpuSkinningEs() { wantsEs = true; }
};

TEST_F(GpuSkinningEs, APosedOutlinedBeastDrawsTheSameOnTheGpuAsOnTheCpu) {
    Pose();
    camera->gameObject()->AddComponent<eng::OutlineEffect>();
    auto* outline = beast->AddComponent<eng::Outline>();
    outline->color = {1, 1, 0, 1};
    outline->width = 4.f;
    ExpectTheSameEveryWay(8, 6);
}

struct Case {
    const char* name;
    std::function<void(GpuSkinning&)> change;
    int fewerCalls;   // than part by part
};

class GpuSkinningCases : public GpuSkinning, public ::testing::WithParamInterface<Case> {};

TEST_P(GpuSkinningCases, DrawTheSameEveryWay) {
    Pose();
    GetParam().change(*this);
    ExpectTheSameEveryWay(8, GetParam().fewerCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Skin, GpuSkinningCases,
    ::testing::Values(
        // A part switched off leaves a hole in the merged mesh, and a disabled one too.
        Case{"HiddenParts",
             [](GpuSkinning& t) {
                 t.horn->gameObject()->SetActive(false);
                 t.eye->SetEnabled(false);
             },
             1},
        // One part faded on its own has another look: every part then draws alone.
        Case{"OnePartFaded", [](GpuSkinning& t) { Fade(*t.body->material()); }, 0},
        // All of them faded (a creature fading in): blended farthest first, so still part by part.
        Case{"AllFaded",
             [](GpuSkinning& t) {
                 for (eng::SkinnedMeshRenderer* r : {t.body, t.skull, t.eye, t.horn}) Fade(*r->material());
             },
             0},
        // The outline's silhouette comes from the same shader: one mask draw instead of four.
        Case{"Outlined",
             [](GpuSkinning& t) {
                 t.camera->gameObject()->AddComponent<eng::OutlineEffect>();
                 auto* outline = t.beast->AddComponent<eng::Outline>();
                 outline->color = {1, 1, 0, 1};
                 outline->width = 4.f;
             },
             6},
        // Lit, each part with its own glossiness and the eye glowing: the merged mesh carries them.
        Case{"LitWithALookPerPart",
             [](GpuSkinning& t) {
                 t.Paint("Standard");
                 t.eye->material()->SetColor("_EmissionColor", {0.3f, 0.f, 0.3f, 1.f});
             },
             3}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(GpuSkinning, APartAddedLaterJoinsTheMergedMeshAndShowsAtOnce) {
    Pose();
    Draw(true, true);
    ASSERT_EQ(body->mergedParts().size(), 4u);
    auto* tail = Part("Tail", hips, {0, 0.2f, 0.5f}, {0.3f, 0.3f, 0.9f}, eng::PrimitiveType::Capsule);
    tail->rootBone = hips;
    tail->bonePaths = {""};
    Colour(*tail, "Unlit", {0.2f, 0.3f, 0.9f, 1});
    // The frame it comes in already shows it (drawn alone once, the others as they were).
    const eng::FrameImage first = Draw(true, true);
    EXPECT_EQ(body->mergedParts().size(), 5u);
    const eng::FrameImage cpu = Draw(false, false);
    const Difference d = Compare(cpu, first, 8);
    EXPECT_LE(d.differing, d.covered / 200);
    ExpectTheSameEveryWay(8, 4);
}

TEST_F(GpuSkinning, ABeastShrunkToNothingDrawsNothingAndComesBackWhole) {
    Pose();
    Draw(true, true);
    beast->transform()->SetLocalScale(glm::vec3(0.f));
    const eng::FrameImage gone = Draw(true, true);
    const eng::FrameImage empty = Draw(false, false);
    EXPECT_EQ(Compare(gone, empty, 0).differing, 0);
    EXPECT_EQ(Compare(gone, gone, 0).covered, 0);
    beast->transform()->SetLocalScale(glm::vec3(1.f));
    ExpectTheSameEveryWay(8, 3);
}

TEST_F(GpuSkinning, TheMergedMeshLeavesMainMemoryOnceDrawnAndStillBendsAsOnTheCpu) {
    // The merged mesh, as the part that draws it for the others hands it over.
    const auto mergedMesh = [&]() -> const eng::Mesh* {
        for (eng::SkinnedMeshRenderer* part : {body, skull, eye, horn}) {
            eng::DrawData data;
            data.wantsGpuSkin = true;
            data.mergesSkins = true;
            if (part->GetDrawData(eng::ViewPoint{}, data) && data.skin) return data.mesh;
        }
        return nullptr;
    };
    Pose();
    Draw(true, true);
    const eng::Mesh* merged = mergedMesh();
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->isCpuCopyReleased());
    EXPECT_TRUE(merged->vertices().empty() && merged->triangles().empty() && merged->boneWeights().empty());
    EXPECT_GT(merged->vertexCount(), 0) << "the counts stay";
    EXPECT_GT(merged->triangleCount(), 0);
    EXPECT_FALSE(body->sharedMesh->vertices().empty()) << "meshes others read (colliders, bounds) keep their lists";

    // A new pose, drawn from what the GPU kept: the same mesh, and the picture the CPU draws.
    spine->SetLocalEulerAngles({0, 0, -20});
    const eng::FrameImage fromGpu = Draw(true, true);
    EXPECT_EQ(mergedMesh(), merged) << "not built again";
    const eng::FrameImage cpu = Draw(false, false);
    const Difference d = Compare(cpu, fromGpu, 8);
    EXPECT_GT(d.covered, 3000);
    EXPECT_LE(d.differing, d.covered / 200);
}

TEST_F(GpuSkinning, ABeastOutOfSightLetsItsListsGoAndShowsWholeWhenSeen) {
    Pose();
    camera->transform()->LookAt({0, 1.2f, -20});   // away from the beast
    Draw(true, true);
    Draw(true, true);
    eng::DrawData data;
    data.wantsGpuSkin = true;
    data.mergesSkins = true;
    const eng::Mesh* merged = nullptr;
    for (eng::SkinnedMeshRenderer* part : {body, skull, eye, horn}) {
        if (part->GetDrawData(eng::ViewPoint{}, data) && data.skin) merged = data.mesh;
    }
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->isCpuCopyReleased()) << "never drawn, yet not kept";
    EXPECT_FALSE(merged->gpuMesh) << "nothing was uploaded while it was out of sight";
    camera->transform()->LookAt({0, 1.2f, 0});
    const eng::FrameImage seen = Draw(true, true);
    const eng::FrameImage cpu = Draw(false, false);
    const Difference d = Compare(cpu, seen, 8);
    EXPECT_GT(d.covered, 3000);
    EXPECT_LE(d.differing, d.covered / 200) << "made again from its parts the frame it came into view";
}

// ---- without a window

class NoWindowSkinning : public eng::test::WorldTest {};

TEST_F(NoWindowSkinning, NothingIsSkinnedWhenNothingDraws) {
    GameObject* root = GameObject::Create("Beast");
    root->AddComponent<eng::Animator>();
    eng::Transform* tip = GameObject::Create("Tip")->transform();
    tip->SetParent(root->transform(), false);
    tip->SetLocalPosition({0, 1, 0});
    auto* skin = root->AddComponent<eng::SkinnedMeshRenderer>();
    skin->sharedMesh = eng::PrimitiveMesh::Shared(eng::PrimitiveType::Capsule);
    skin->bonePaths = {"", "Tip"};
    for (int i = 0; i < 5; ++i) {
        tip->SetLocalEulerAngles({0, 0, 10.f * static_cast<float>(i)});
        Frame();
    }
    EXPECT_EQ(skin->skinnedMesh(), nullptr);
    // Asked for its bent vertices, it bends them then.
    skin->Skin(true);
    ASSERT_NE(skin->skinnedMesh(), nullptr);
    EXPECT_NE(skin->skinnedMesh()->vertices(), skin->sharedMesh->vertices());
}

}  // namespace
