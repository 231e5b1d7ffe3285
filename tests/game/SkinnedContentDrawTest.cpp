// The real creatures and people, drawn in a window on a real GL context (SDL's offscreen
// driver under Mesa) in the middle of a walk: bent in the vertex shader and merged into one
// mesh per skeleton, each looks as it does bent on the CPU part by part, in one draw instead of
// one per part. Unlit, the pictures match to the pixel but for edges; lit, a squashed part that
// a bone turns is shaded a little differently (the shader's normals are the exact inverse
// transpose, the CPU skinner's only at rest).

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/enemy/Monster.h"
#include "tests/engine/GlDriverPin.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

const glm::vec4 kBackground{0.1f, 0.1f, 0.3f, 1.f};

struct Model {
    const char* path;
    float height;   // metres, to frame it
};

class SkinnedContentDraw : public tarsuvo_test::FrameworkWorld, public ::testing::WithParamInterface<Model> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::Resources::SetRoots({std::string(TARSUVO_SOURCE_DIR) + "/assets"});
        eng::WindowOptions options;
        options.width = 320;
        options.height = 320;
        options.vsync = false;
        std::unique_ptr<eng::Renderer> made = eng::WindowRendererFactory()(options);
        if (!made) GTEST_SKIP() << "no GL context can be created here (see the log above)";
        renderer = dynamic_cast<eng::GlRenderer*>(made.get());
        ASSERT_TRUE(renderer);
        PinGlDriver();
        world.AddSubsystem(std::move(made));
    }

    eng::FrameImage Draw(bool onGpu, bool merged) {
        renderer->SetSkinning(onGpu, merged);
        Frame();
        eng::FrameImage image;
        EXPECT_TRUE(renderer->ReadFrame(image));
        drawCalls = renderer->lastFrameStats().drawCalls;
        return image;
    }

    // Pixels off by more than `tolerance`, and pixels not the background in the first.
    static std::pair<int, int> Compare(const eng::FrameImage& a, const eng::FrameImage& b, int tolerance) {
        int covered = 0, differing = 0;
        const int bg[3] = {26, 26, 77};
        for (std::size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4) {
            int worst = 0, fromBackground = 0;
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(a.pixels[i + c] - b.pixels[i + c]));
                fromBackground = std::max(fromBackground, std::abs(a.pixels[i + c] - bg[c]));
            }
            if (worst > tolerance) ++differing;
            if (fromBackground > 2) ++covered;
        }
        return {differing, covered};
    }

    eng::GlRenderer* renderer = nullptr;
    int drawCalls = 0;
};

TEST_P(SkinnedContentDraw, MergedOnTheGpuItLooksAsOnTheCpuInFewerDraws) {
    const Model& model = GetParam();
    auto prefab = eng::Resources::Load<eng::Prefab>(model.path);
    ASSERT_TRUE(prefab);
    eng::GameObject* go = eng::Instantiate(*prefab);
    go->transform()->SetLocalRotation(glm::angleAxis(glm::radians(-60.f), glm::vec3(0, 1, 0)));
    if (auto* monster = go->GetComponent<Monster>()) monster->SetEnabled(false);
    eng::Animator* animator = go->GetComponentInChildren<eng::Animator>();
    ASSERT_TRUE(animator);

    eng::GameObject* cam = eng::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, model.height * 0.6f, -model.height * 1.5f});
    cam->transform()->LookAt({0, model.height * 0.5f, 0});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    camera->backgroundColor = kBackground;
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({45, -30, 0});
    sun->AddComponent<eng::Light>();

    // Mid-stride, then held there for the three pictures.
    animator->Play("Walk", 0, 0.f);
    Frames(20);
    animator->SetEnabled(false);

    const eng::FrameImage litCpu = Draw(false, false);
    const eng::FrameImage litMerged = Draw(true, true);
    const auto [litDiffering, litCovered] = Compare(litCpu, litMerged, 40);
    EXPECT_GT(litCovered, 4000) << "the model should fill a good part of the picture";
    EXPECT_LE(litDiffering, litCovered / 50);

    const auto parts = go->GetComponentsInChildren<eng::SkinnedMeshRenderer>();
    for (eng::SkinnedMeshRenderer* part : parts) part->material()->SetShader("Unlit");
    const eng::FrameImage cpu = Draw(false, false);
    const int partCalls = drawCalls;
    const eng::FrameImage merged = Draw(true, true);
    const int mergedCalls = drawCalls;
    const auto [differing, covered] = Compare(cpu, merged, 8);
    EXPECT_GT(covered, 4000);
    EXPECT_LE(differing, covered / 200) << "edges may land a pixel apart, nothing more";

    ASSERT_GT(parts.size(), 10u);
    EXPECT_EQ(partCalls - mergedCalls, static_cast<int>(parts.size()) - 1) << "one draw for every part together";
}

INSTANTIATE_TEST_SUITE_P(Content, SkinnedContentDraw,
                         ::testing::Values(Model{"Prefabs/Monster/Fuzhu", 0.5f}, Model{"Prefabs/Monster/KungPeng", 3.4f},
                                           Model{"Prefabs/Monster/NPC_Normal", 1.8f}),
                         [](const ::testing::TestParamInfo<Model>& info) {
                             const std::string path = info.param.path;
                             return path.substr(path.rfind('/') + 1);
                         });

}  // namespace
