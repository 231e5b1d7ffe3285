// What the window renderer leaves out or draws coarser to spare software GL, and that it still
// draws the same things: the round primitives' levels of detail and where they switch, the
// renderers a fixed camera draws on each side of a switch, the order of opaque batches (nearest
// first, the ground last) against the depth test, and a 3D picture drawn below the window's
// size under a full-size UI.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/gl/GlRenderer.h"
#include "tests/engine/GlDriverPin.h"
#include "tests/engine/WorldTestSupport.h"

namespace {

using eng::GameObject;
using eng::PrimitiveMesh;
using eng::PrimitiveType;

constexpr PrimitiveType kRound[] = {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                                    PrimitiveType::Cone};

long Triangles(PrimitiveType type, int level) {
    return static_cast<long>(PrimitiveMesh::SharedLevel(type, level)->triangles().size() / 3);
}

TEST(PrimitiveLevels, RoundShapesGetCoarserAndFlatOnesStayTheSame) {
    for (PrimitiveType type : kRound) {
        SCOPED_TRACE(PrimitiveMesh::Name(type));
        EXPECT_EQ(PrimitiveMesh::SharedLevel(type, 0), PrimitiveMesh::Shared(type));
        for (int level = 1; level < PrimitiveMesh::kLevels; ++level) {
            EXPECT_LT(Triangles(type, level), Triangles(type, level - 1));
            // The same shape: as wide and as tall, within what fewer slices cut off the round.
            const eng::Bounds fine = PrimitiveMesh::SharedLevel(type, 0)->bounds();
            const eng::Bounds coarse = PrimitiveMesh::SharedLevel(type, level)->bounds();
            EXPECT_NEAR(coarse.extents.y, fine.extents.y, 1e-4f);
            EXPECT_NEAR(coarse.extents.x, fine.extents.x, 0.07f);
        }
    }
    for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Plane, PrimitiveType::Quad}) {
        EXPECT_EQ(PrimitiveMesh::SharedLevel(type, 2), PrimitiveMesh::Shared(type)) << PrimitiveMesh::Name(type);
    }
}

TEST(PrimitiveLevels, TheLevelFollowsTheRadiusOnScreen) {
    struct Case {
        float radiusPx;
        int level;
    };
    const float one = PrimitiveMesh::kLevel1BelowPx, two = PrimitiveMesh::kLevel2BelowPx;
    for (const Case& c : {Case{200.f, 0}, Case{one, 0}, Case{one - 0.1f, 1}, Case{two, 1}, Case{two - 0.1f, 2}, Case{0.f, 2}}) {
        EXPECT_EQ(PrimitiveMesh::LevelForScreenRadius(c.radiusPx), c.level) << c.radiusPx << " px";
    }
    // Only the shared round meshes have coarser stand-ins.
    const eng::Mesh* sphere = PrimitiveMesh::Shared(PrimitiveType::Sphere).get();
    EXPECT_EQ(PrimitiveMesh::AtScreenRadius(sphere, 1.f), PrimitiveMesh::SharedLevel(PrimitiveType::Sphere, 2).get());
    EXPECT_EQ(PrimitiveMesh::AtScreenRadius(sphere, 100.f), sphere);
    const std::shared_ptr<eng::Mesh> own = PrimitiveMesh::Create(PrimitiveType::Sphere);
    EXPECT_EQ(PrimitiveMesh::AtScreenRadius(own.get(), 1.f), own.get());
}

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kFieldOfView = 40.f;

struct Pixel {
    int r, g, b;
};

bool Near(const Pixel& p, const glm::vec3& rgb, int tolerance = 4) {
    return std::abs(p.r - static_cast<int>(std::lround(rgb.r * 255.f))) <= tolerance &&
           std::abs(p.g - static_cast<int>(std::lround(rgb.g * 255.f))) <= tolerance &&
           std::abs(p.b - static_cast<int>(std::lround(rgb.b * 255.f))) <= tolerance;
}

class RenderLevels : public eng::test::WorldTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        std::unique_ptr<eng::Renderer> made = eng::WindowRendererFactory() ? eng::WindowRendererFactory()(options) : nullptr;
        if (!made) GTEST_SKIP() << "no GL context can be created here (see the log above)";
        renderer = dynamic_cast<eng::GlRenderer*>(made.get());
        ASSERT_TRUE(renderer);
        PinGlDriver();
        world.AddSubsystem(std::move(made));
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition({0, 0, -10});   // looking along +z
        camera = go->AddComponent<eng::Camera>();
        camera->clearFlags = eng::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
        camera->fieldOfView = kFieldOfView;
    }

    eng::MeshRenderer* Make(PrimitiveType shape, const glm::vec3& at, const glm::vec4& color, const glm::vec3& scale = glm::vec3(1.f)) {
        GameObject* go = GameObject::Create("Shape");
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<eng::MeshFilter>()->sharedMesh = PrimitiveMesh::Shared(shape);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        auto m = eng::Material::Create("Unlit");
        m->SetColor(color);
        r->SetSharedMaterial(m);
        return r;
    }
    // The distance from the camera at which a unit sphere's radius on screen is `px` pixels.
    static float DistanceForRadius(float px) {
        const float pixelsPerMetre = kHeight * 0.5f / std::tan(glm::radians(kFieldOfView) * 0.5f);
        return 0.5f * pixelsPerMetre / px;
    }
    Pixel At(int x, int y) {
        if (image.pixels.empty()) {
            EXPECT_TRUE(renderer->ReadFrame(image));
        }
        const int row = std::clamp(image.height - 1 - y, 0, image.height - 1);
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(row) * image.width + std::clamp(x, 0, image.width - 1)) * 4];
        return {p[0], p[1], p[2]};
    }
    Pixel AtWorld(const glm::vec3& world) {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    eng::GlRenderer* renderer = nullptr;
    eng::Camera* camera = nullptr;
    eng::FrameImage image;
};

TEST_F(RenderLevels, ASphereSwitchesLevelAtItsDistances) {
    struct Case {
        float px;    // its radius on screen
        int level;
    };
    const float one = PrimitiveMesh::kLevel1BelowPx, two = PrimitiveMesh::kLevel2BelowPx;
    // On each side of each switch, by a few per cent of the distance.
    const Case cases[] = {{one * 1.05f, 0}, {one * 0.95f, 1}, {two * 1.05f, 1}, {two * 0.95f, 2}};
    std::vector<long> expected;
    for (const Case& c : cases) expected.push_back(Triangles(PrimitiveType::Sphere, c.level));
    eng::MeshRenderer* sphere = Make(PrimitiveType::Sphere, {0, 0, 0}, {1, 1, 1, 1});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        sphere->transform()->SetPosition({0, 0, -10.f + DistanceForRadius(cases[i].px)});
        Frame();
        const eng::FrameStats stats = renderer->lastFrameStats();
        EXPECT_EQ(stats.renderersDrawn, 1) << cases[i].px << " px";
        EXPECT_EQ(stats.triangles, expected[i]) << cases[i].px << " px: level " << cases[i].level;
    }
}

TEST_F(RenderLevels, AFixedCameraDrawsEveryShapeInViewNearAndFar) {
    // A fan of shapes from 3 m to 38 m ahead (the last a sphere), across every switch, each on a ray of its own so
    // that none hides another; some behind the camera and one off to the side, outside the view.
    const auto placeOf = [](int i) {
        const float ahead = 3.f + 3.2f * static_cast<float>(i);   // nearer than the default fog
        return glm::vec3(ahead * (-0.35f + 0.06f * static_cast<float>(i)), 0.f, -10.f + ahead);
    };
    int inView = 0;
    for (int i = 0; i < 12; ++i) {
        Make(kRound[(i + 1) % 4], placeOf(i), i == 11 ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 1, 1, 1));
        ++inView;
    }
    for (int i = 0; i < 4; ++i) Make(PrimitiveType::Box, {0.f, 0.f, -14.f - 5.f * static_cast<float>(i)}, {1, 0, 0, 1});
    Make(PrimitiveType::Sphere, {200.f, 0.f, 0.f}, {1, 0, 0, 1});
    Frame();
    EXPECT_EQ(renderer->lastFrameStats().renderersDrawn, inView);
    // The nearest and the farthest of them show.
    EXPECT_TRUE(Near(AtWorld(placeOf(0) - glm::vec3(0, 0, 0.45f)), {1, 1, 1})) << "3 m ahead";
    EXPECT_TRUE(Near(AtWorld(placeOf(11)), {0, 1, 0})) << "38 m ahead";
}

TEST_F(RenderLevels, TheNearestSurfaceWinsWhateverTheOrderOfBatches) {
    // A floor wider than any object: drawn last, under the boxes standing on it. A box in front
    // of another of a different look, and a cut-out one (the program that may discard) behind.
    Make(PrimitiveType::Box, {0, -1.5f, 20}, {0, 1, 0, 1}, {120.f, 1.f, 120.f});
    Make(PrimitiveType::Box, {0, 0, 0}, {1, 0, 0, 1});
    eng::MeshRenderer* back = Make(PrimitiveType::Box, {0.3f, 0.3f, 3}, {0, 0, 1, 1}, glm::vec3(3.f));
    back->sharedMaterial()->EnableKeyword("_ALPHATEST_ON");
    back->sharedMaterial()->SetRenderQueue(2450);
    Frame();
    EXPECT_TRUE(Near(AtWorld({0, 0, -0.5f}), {1, 0, 0})) << "the near box over the far one";
    EXPECT_TRUE(Near(AtWorld({1.4f, 1.4f, 1.5f}), {0, 0, 1})) << "the cut-out box where nothing is in front";
    EXPECT_TRUE(Near(AtWorld({-4.f, -1.f, 10.f}), {0, 1, 0})) << "the floor";
}

TEST_F(RenderLevels, AScaledPictureIsScaledUpUnderAFullSizeUi) {
    Make(PrimitiveType::Box, {-1.5f, 0, 0}, {1, 0, 0, 1}, glm::vec3(2.f));
    Make(PrimitiveType::Box, {1.5f, 0, 0}, {0, 0, 1, 1}, glm::vec3(2.f));
    // A line one window pixel wide: the UI is drawn after the picture is scaled up.
    renderer->AddOverlay(0, [](eng::Draw2D& draw) { draw.DrawRect({100, 0, 1, kHeight}, glm::vec4(1.f)); });
    renderer->renderScale = 0.5f;
    Frame();
    EXPECT_FLOAT_EQ(renderer->lastFrameStats().renderScale, 0.5f);
    EXPECT_TRUE(Near(AtWorld({-1.5f, 0, -1}), {1, 0, 0}));
    EXPECT_TRUE(Near(AtWorld({1.5f, 0, -1}), {0, 0, 1}));
    ASSERT_EQ(image.width, kWidth);
    EXPECT_TRUE(Near(At(100, 10), {1, 1, 1}));
    EXPECT_TRUE(Near(At(101, 10), {0, 0, 0}));
    EXPECT_TRUE(Near(At(99, 10), {0, 0, 0}));

    // Back to full size at once: nothing adapts unless asked.
    renderer->renderScale = 1.f;
    image = {};
    Frame();
    EXPECT_FLOAT_EQ(renderer->lastFrameStats().renderScale, 1.f);
    EXPECT_TRUE(Near(AtWorld({-1.5f, 0, -1}), {1, 0, 0}));
}

}  // namespace
