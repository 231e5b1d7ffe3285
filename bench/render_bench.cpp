// Frame time of the window renderer on this machine's software GL (Mesa llvmpipe, SDL's
// offscreen driver unless SDL_VIDEODRIVER says otherwise) at 1280×720: a sunlit open field
// with 200 lit objects, each with its own material, and 30 skinned creatures whose joints
// move every frame, under a full HUD of 40 UI elements: 20 rounded panels and bars and 20
// outlined Chinese captions on a canvas scaled to the 1920×1080 reference screen. A frame is World::Tick at 60 fps plus waiting for the GPU to finish.
// Reported per frame: the median and the 95th percentile in milliseconds, draw calls.
//
// The last frame of the first run is written to render_bench.png in the working folder.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using eng::GameObject;
using eng::PrimitiveType;

// Draws a generated field of props, creatures and HUD panels over and over and times each whole
// frame. Opening the scene creates the renderer, hands it to the world and builds the objects;
// this has to succeed before a frame can be drawn. A frame then bends the creatures' joints, ticks
// the world and waits for the GPU. The benchmark runs a few untimed frames, saves a screenshot
// once, and collects the timed ones for its percentiles. The random helper below drives the props
// from a fixed seed, so the picture is repeatable.
float Random01(unsigned& state) {
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result can be 0 but
    // stays below 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

eng::MeshRenderer* AddShape(GameObject* go, PrimitiveType type, const glm::vec4& color) {
    // Objects of one type share a mesh, so editing it through one of them would change the others;
    // the colour goes into the renderer's own material.
    go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::PrimitiveMesh::Shared(type);
    auto* r = go->AddComponent<eng::MeshRenderer>();
    r->material()->SetColor(color);
    return r;
}

// A creature: a capsule body bent by a chain of three joints, with a head on the last one.
struct Creature {
    // Ordered from the lowest joint to the top one; Frame and the head's placement both rely on
    // this order.
    std::vector<eng::Transform*> joints;
    float phase;
};

Creature MakeCreature(const glm::vec3& at, const glm::vec4& color, float phase) {
    GameObject* root = GameObject::Create("Creature");
    root->transform()->SetPosition(at);
    Creature c{{}, phase};
    eng::Transform* parent = root->transform();
    for (int i = 0; i < 3; ++i) {
        GameObject* joint = GameObject::Create("J" + std::to_string(i));
        joint->transform()->SetParent(parent, false);
        // Positions are relative to the parent: the first joint is 1 m below the root and the next
        // two are each 1 m above the one before, which puts them at -1, 0 and 1 along the body.
        joint->transform()->SetLocalPosition({0, i == 0 ? -1.f : 1.f, 0});
        c.joints.push_back(joint->transform());
        parent = joint->transform();
    }
    auto* skin = root->AddComponent<eng::SkinnedMeshRenderer>();
    skin->sharedMesh = eng::PrimitiveMesh::Shared(PrimitiveType::Capsule);
    skin->SetBones({c.joints[0], c.joints[1], c.joints[2]});
    skin->material()->SetColor(color);
    GameObject* head = GameObject::Create("Head");
    head->transform()->SetParent(c.joints[2], false);
    head->transform()->SetLocalPosition({0, 0.6f, 0.2f});
    head->transform()->SetLocalScale(glm::vec3(0.7f));
    // Darkens the body colour by a fifth and gives back the alpha lost in the scaling: 1 * 0.8 +
    // 0.2 is 1, so the head stays opaque.
    AddShape(head, PrimitiveType::Sphere, color * 0.8f + glm::vec4(0, 0, 0, 0.2f));
    return c;
}

class RenderScene {
public:
    bool Open() {
        // The final 0 keeps a value already in the environment. This has to come before the
        // factory call that opens the window.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::WindowOptions options;
        // With vsync on, a frame would wait for the display and the timing would show the refresh
        // rate instead of the work.
        options.vsync = false;
        std::unique_ptr<eng::Renderer> made = eng::WindowRendererFactory()(options);
        // The plain pointer is taken before ownership moves to the world below, and it is valid as
        // long as the world keeps the renderer. The cast also gives null if the factory returned
        // nothing or another kind of renderer, and Open then stops before building anything.
        renderer = dynamic_cast<eng::GlRenderer*>(made.get());
        if (!renderer) return false;
        world.AddSubsystem(std::move(made));
        Build();
        return true;
    }

    void Build() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 14, -34});
        cam->transform()->LookAt({0, 0, 4});
        cam->AddComponent<eng::Camera>()->farClipPlane = 300.f;
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<eng::Light>();
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetLocalScale({12, 1, 12});
        AddShape(ground, PrimitiveType::Plane, {0.42f, 0.6f, 0.3f, 1});

        unsigned seed = 7;
        const PrimitiveType shapes[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                        PrimitiveType::Cylinder, PrimitiveType::Cone};
        for (int i = 0; i < 200; ++i) {
            GameObject* go = GameObject::Create("Prop");
            // Spreads the props over x from -28 to 28 and z from -16 to 28, with scales from 0.6
            // to 2.
            const float x = (Random01(seed) - 0.5f) * 56.f, z = (Random01(seed) - 0.5f) * 44.f + 6.f;
            const float s = 0.6f + Random01(seed) * 1.4f;
            // Raising the object by half its scale rests a shape of unit height on the ground.
            go->transform()->SetPosition({x, s * 0.5f, z});
            go->transform()->SetEulerAngles({0, Random01(seed) * 360.f, 0});
            go->transform()->SetLocalScale(glm::vec3(s));
            AddShape(go, shapes[i % 5], {0.3f + Random01(seed) * 0.7f, 0.3f + Random01(seed) * 0.7f, 0.3f + Random01(seed) * 0.7f, 1});
        }
        for (int i = 0; i < 30; ++i) {
            // Three rows of ten, 4.5 m apart in x and 5 m in z: creature 23 is column 3 of row 2,
            // at x = (3 - 4.5) * 4.5 = -6.75 and z = -10 + 2 * 5 = 0.
            const float x = (static_cast<float>(i % 10) - 4.5f) * 4.5f, z = -10.f + static_cast<float>(i / 10) * 5.f;
            creatures.push_back(MakeCreature({x, 2.f, z}, {0.85f, 0.35f + 0.02f * i, 0.25f, 1}, static_cast<float>(i)));
        }
        BuildHud();
    }

    // Twenty panels in two columns along the screen's sides, each with its caption.
    void BuildHud() {
        GameObject* canvasObject = GameObject::Create("Canvas", true);
        canvasObject->AddComponent<eng::Canvas>();
        canvasObject->AddComponent<eng::CanvasScaler>();
        // The loop below reads one caption for each of its 20 panels, so a larger panel count
        // needs more entries here.
        const char* captions[] = {"等级 12", "生命 340/340", "攻击 50", "防御 12", "速度 1.2", "水分 86",
                                  "饥饿 72", "基因 1250", "经验 3/7", "西王母", "攻击", "吞噬", "进化",
                                  "地图", "设置", "商店", "升级", "奖励", "暂停", "返回"};
        for (int i = 0; i < 20; ++i) {
            const bool isLeft = i < 10;
            // Panels are 80 high and start 95 apart, which leaves gaps of 15. The tenth starts at
            // -915 and ends at -995, still within the 1080 of the reference screen.
            const float y = -60.f - 95.f * static_cast<float>(i % 10);
            GameObject* panel = GameObject::Create("Panel", true);
            panel->transform()->SetParent(canvasObject->transform(), false);
            eng::RectTransform* rt = panel->transform()->asRect();
            // Anchors and pivot share the same upper corner, so a left panel extends right from 30
            // units inside its edge and a right one extends left from 30 inside the other.
            rt->SetAnchorMin({isLeft ? 0.f : 1.f, 1.f});
            rt->SetAnchorMax({isLeft ? 0.f : 1.f, 1.f});
            rt->SetPivot({isLeft ? 0.f : 1.f, 1.f});
            rt->SetSizeDelta({300, 80});
            rt->SetAnchoredPosition({isLeft ? 30.f : -30.f, y});
            auto* image = panel->AddComponent<eng::Image>();
            image->color = {0.1f, 0.1f, 0.15f, 0.6f};
            image->cornerRadius = 16.f;

            GameObject* label = GameObject::Create("Caption", true);
            label->transform()->SetParent(panel->transform(), false);
            eng::RectTransform* lt = label->transform()->asRect();
            lt->SetAnchorMin({0, 0});
            lt->SetAnchorMax({1, 1});
            // With the anchors stretched over the panel, the size is relative to it: 300 - 24 by
            // 80 - 12 leaves a caption area of 276 by 68.
            lt->SetSizeDelta({-24, -12});
            auto* text = label->AddComponent<eng::Text>();
            text->text = captions[i];
            text->fontSize = 40;
            text->alignment = eng::TextAnchor::MiddleLeft;
            text->effect = eng::TextEffect::Outline;
        }
    }

    void Frame() {
        time += 1.f / 60.f;
        for (Creature& c : creatures) {
            // Starts at 1 because the lowest joint stays still as the base. The others swing up to
            // 25 degrees either way, one radian apart, and the creature's phase keeps neighbours
            // out of step.
            for (std::size_t j = 1; j < c.joints.size(); ++j) {
                c.joints[j]->SetLocalEulerAngles({0, 0, 25.f * std::sin(time * 3.f + c.phase + static_cast<float>(j))});
            }
        }
        world.Tick(1.0 / 60.0);
        // Without this wait the clock could stop while drawing commands were still queued.
        renderer->Finish();
    }

    eng::World world;
    eng::GlRenderer* renderer = nullptr;
    std::vector<Creature> creatures;
    float time = 0.f;
};

void BM_RenderFrame(benchmark::State& state) {
    RenderScene scene;
    if (!scene.Open()) {
        state.SkipWithError("no GL context: set SDL_VIDEODRIVER=offscreen or run under Xvfb");
        return;
    }
    for (int i = 0; i < 10; ++i) scene.Frame();   // uploads and shader warm-up
    static bool isShotTaken = false;
    if (!isShotTaken) isShotTaken = scene.renderer->SaveScreenshot("render_bench.png");

    std::vector<double> frameMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.Frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1000.0);
    }
    std::sort(frameMs.begin(), frameMs.end());
    // Picks a sorted sample by its fraction of the count: with 300 frames, 0.5 gives index 150 and
    // 0.95 gives 285. The min keeps a fraction of 1 inside the list, but the list must not be
    // empty.
    const auto at = [&](double q) { return frameMs[std::min(frameMs.size() - 1, static_cast<std::size_t>(q * frameMs.size()))]; };
    // These counts describe the last frame drawn, not an average over the run.
    const eng::FrameStats stats = scene.renderer->lastFrameStats();
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["ui_draw_calls"] = stats.overlayDrawCalls;
    state.counters["drawn"] = stats.renderersDrawn;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
}

BENCHMARK(BM_RenderFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
