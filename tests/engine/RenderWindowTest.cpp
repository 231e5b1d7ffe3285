// The window renderer on a real GL context: SDL's offscreen driver (or a display, when the
// run sets SDL_VIDEODRIVER itself) under Mesa. A test scene is drawn and its pixels read
// back: opaque, cut-out, faded and transparent materials, an outline, lit shading, lines,
// particles, a camera drawing into a texture shown by an overlay, and the screenshot file.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stb_image.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/assets/Sprite.h"
#include "engine/core/Screen.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/Window.h"
#include "tests/engine/GlDriverPin.h"
#include "tests/engine/WorldTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
// PinGlDriver keeps the driver's libraries from being unloaded when a window closes.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this hook by its fixed name for a list of patterns. A leak is ignored
    // when a pattern matches a module, source file or function in its allocation stack, so leaks
    // whose stacks do not touch these libraries are still reported.
    return "leak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:_dri.so\nleak:libgallium\nleak:libglapi.so\n"
           "leak:libLLVM\nleak:libdbus-1.so\nleak:libX11.so\nleak:libxcb\n";
}
#endif

namespace {

using eng::GameObject;
using eng::Material;

// Small enough to read back quickly. With the 40 degree vertical view from 10 units away, about
// 9.7 by 7.3 units are visible at z = 0, so boxes centred at x = -3 and x = 3 fit with room for an
// outline.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// In bytes this is (51, 102, 204). The channels differ and none is 0 or 255, so both a darkening
// and a brightening blend show up in a pixel.
const glm::vec4 kBackground{0.2f, 0.4f, 0.8f, 1.f};

struct Pixel {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// Compares channel by channel after rounding the expected colour to bytes. 0.2 becomes 51, so the
// default tolerance accepts 48 to 54, which absorbs rounding in the blend and in the frame buffer.
bool Near(const Pixel& p, const glm::vec3& rgb, int tolerance = 3) {
    return std::abs(p.r - static_cast<int>(std::lround(rgb.r * 255.f))) <= tolerance &&
           std::abs(p.g - static_cast<int>(std::lround(rgb.g * 255.f))) <= tolerance &&
           std::abs(p.b - static_cast<int>(std::lround(rgb.b * 255.f))) <= tolerance;
}

// SetMode uses the enumerator values as array indexes, so their order must stay the same as the
// columns there.
enum class Mode { Opaque, Cutout, Fade, Transparent };

// What the game's mode switch writes.
void SetMode(Material& m, Mode mode) {
    // Column i belongs to mode i: Fade is 2 and takes source 5, destination 10, depth write 0 and
    // queue 3000. A new mode needs an entry in all four arrays.
    const int src[] = {1, 1, 5, 1}, dst[] = {0, 0, 10, 10}, zWrite[] = {1, 1, 0, 0}, queue[] = {2000, 2450, 3000, 3000};
    const int i = static_cast<int>(mode);
    m.SetInt("_Mode", i);
    m.SetInt("_SrcBlend", src[i]);
    m.SetInt("_DstBlend", dst[i]);
    m.SetInt("_ZWrite", zWrite[i]);
    // At most one of the three keywords is left on and the others are switched off, so a material
    // can go from one mode to another without keeping the old look. Opaque clears all three.
    mode == Mode::Cutout ? m.EnableKeyword("_ALPHATEST_ON") : m.DisableKeyword("_ALPHATEST_ON");
    mode == Mode::Fade ? m.EnableKeyword("_ALPHABLEND_ON") : m.DisableKeyword("_ALPHABLEND_ON");
    mode == Mode::Transparent ? m.EnableKeyword("_ALPHAPREMULTIPLY_ON") : m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    m.SetRenderQueue(queue[i]);
}

class RenderWindow : public eng::test::WorldTest {
protected:
    void SetUp() override {
        // Tests draw off screen unless the run picked a display driver itself.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.isEs = wantsEs;
        const eng::RendererFactory& factory = eng::WindowRendererFactory();
        ASSERT_TRUE(factory) << "the window renderer did not register its factory";
        std::unique_ptr<eng::Renderer> made = factory(options);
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
        camera = MakeCamera("Camera", {0, 0, -10});
    }

    // Sets the clear mode, colour and angle explicitly, so the expected pixels do not hang on the
    // component's defaults. Used for the main camera and for the one that draws into a texture.
    eng::Camera* MakeCamera(const char* name, const glm::vec3& position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* cam = go->AddComponent<eng::Camera>();
        cam->clearFlags = eng::CameraClearFlags::SolidColor;
        cam->backgroundColor = kBackground;
        cam->fieldOfView = 40.f;
        return cam;
    }

    // An unlit box: its pixels are exactly its colour, whatever the light.
    eng::MeshRenderer* MakeBox(const char* name, const glm::vec3& position, const glm::vec4& color,
                               const char* shader = "Unlit", eng::PrimitiveType shape = eng::PrimitiveType::Box) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        // Boxes of one shape take their mesh from the same shared source, which lets the batching
        // tests put them into one draw.
        go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::PrimitiveMesh::Shared(shape);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        // A new material for each object: SetMode or EnableKeyword on one box must not change the
        // look of the others.
        auto m = Material::Create(shader);
        m->SetColor(color);
        r->SetSharedMaterial(m);
        return r;
    }

    // Leaves image untouched. Once a pixel has been read, a further frame has to go through
    // Redraw, or At keeps answering from the old picture.
    void Draw() { Frame(); }

    // The pixel at screen point (x, y), y up from the bottom.
    Pixel At(float x, float y) {
        // The first probe after a draw copies the whole frame; later probes reuse it, so all of
        // them see the same picture.
        if (image.pixels.empty()) {
            // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function
            // that returns a value.
            EXPECT_TRUE(renderer->ReadFrame(image));
        }
        // Clamping keeps a probe beyond the border inside the buffer. It then reads the nearest
        // edge pixel, so a probe meant for empty space must really lie on the screen.
        const int px = std::clamp(static_cast<int>(x), 0, image.width - 1);
        // The image has its top row first while y counts from the bottom. In a 240 pixel high
        // frame y = 0 is row 239 and y = 25 is row 214.
        const int row = std::clamp(image.height - 1 - static_cast<int>(y), 0, image.height - 1);
        // Four bytes per pixel, rows without padding: x = 25 in row 214 of a 320 wide frame starts
        // at (214 * 320 + 25) * 4 = 274020. The alpha byte is not passed on.
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(row) * image.width + px) * 4];
        return {p[0], p[1], p[2]};
    }
    // Projects with the main camera and ignores depth, so the result is whatever was drawn last at
    // that pixel, not necessarily the object at the given point.
    Pixel AtWorld(const glm::vec3& world) {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return At(s.x, s.y);
    }
    // The screen point at the right edge of a unit box's silhouette, level with its centre.
    glm::vec3 RightEdge(const glm::vec3& centre) {
        glm::vec3 edge = camera->WorldToScreenPoint(centre);
        // Perspective decides which face forms the edge, so both are tried. For a box at x = 3 the
        // near face wins (about 281 against 270 pixels); for one at x = -3 the far face does
        // (about 81 against 73).
        for (float dz : {-0.5f, 0.5f}) edge.x = std::max(edge.x, camera->WorldToScreenPoint(centre + glm::vec3(0.5f, 0, dz)).x);
        return edge;
    }
    // Emptying the image first makes the next At read the new frame.
    void Redraw() {
        image = {};
        Draw();
    }

    // Has to be set before SetUp runs, since the window is created there.
    bool wantsEs = false;
    // Not owned; the world holds the renderer. Stays null if SetUp skipped.
    eng::GlRenderer* renderer = nullptr;
    // Not owned either. It dangles once a test destroys the camera's object, and then AtWorld and
    // RightEdge may not be used.
    eng::Camera* camera = nullptr;
    // The last frame read back. Empty pixels mean that nothing has been read since the start or
    // the last Redraw.
    eng::FrameImage image;
};

// The kinds of context the game draws with: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 on
// the phone (and with --gles). The tests on this fixture run on both.
enum class Context { Core, Es };

class RenderWindowOn : public RenderWindow, public testing::WithParamInterface<Context> {
protected:
    RenderWindowOn() { wantsEs = GetParam() == Context::Es; }
};

INSTANTIATE_TEST_SUITE_P(Render, RenderWindowOn, testing::Values(Context::Core, Context::Es),
                         [](const testing::TestParamInfo<Context>& info) {
                             return std::string(info.param == Context::Es ? "Es" : "Core");
                         });

TEST_P(RenderWindowOn, OpensAtTheAskedSizeAndSetsTheScreen) {
    EXPECT_EQ(renderer->window().width(), kWidth);
    EXPECT_EQ(renderer->window().height(), kHeight);
    EXPECT_EQ(eng::Screen::width(), kWidth);
    EXPECT_EQ(eng::Window::Current(), &renderer->window());
    EXPECT_FALSE(renderer->isHeadless());
    // What the driver says it gave: an ES context names itself so in both strings.
    const eng::Window& window = renderer->window();
    const bool saysEs = window.glVersion().starts_with("OpenGL ES") && window.glslVersion().find("GLSL ES") != std::string::npos;
    EXPECT_EQ(saysEs, wantsEs) << window.glVersion() << " / " << window.glslVersion();
    EXPECT_FALSE(window.glRenderer().empty());
}

TEST_F(RenderWindow, OpaqueFadedAndOutlinedObjects) {
    // The outline takes two parts: this component on the camera and an Outline on the object to be
    // surrounded.
    camera->gameObject()->AddComponent<eng::OutlineEffect>();
    MakeBox("Opaque", {-3, 0, 0}, {1, 0, 0, 1});
    auto* faded = MakeBox("Faded", {0, 0, 0}, {0, 1, 0, 0.5f});
    SetMode(*faded->sharedMaterial(), Mode::Fade);
    auto* outlined = MakeBox("Outlined", {3, 0, 0}, {1, 1, 1, 1});
    auto* outline = outlined->gameObject()->AddComponent<eng::Outline>();
    outline->color = {1, 1, 0, 1};
    outline->width = 4.f;
    Draw();

    EXPECT_TRUE(Near(AtWorld({-3, 0, -0.5f}), {1, 0, 0})) << AtWorld({-3, 0, -0.5f});
    // Half the green over the background.
    const glm::vec3 blend = glm::vec3(0, 1, 0) * 0.5f + glm::vec3(kBackground) * 0.5f;
    // Worked out, the blend is (0.1, 0.7, 0.4), or about (26, 179, 102) in bytes.
    EXPECT_TRUE(Near(AtWorld({0, 0, -0.5f}), blend)) << AtWorld({0, 0, -0.5f});
    EXPECT_TRUE(Near(AtWorld({3, 0, -0.5f}), {1, 1, 1})) << AtWorld({3, 0, -0.5f});

    // Just outside each box's right edge: the outline's yellow only beside the outlined one.
    const glm::vec3 outlinedEdge = RightEdge({3, 0, 0});
    EXPECT_TRUE(Near(At(outlinedEdge.x + 2, outlinedEdge.y), {1, 1, 0})) << At(outlinedEdge.x + 2, outlinedEdge.y);
    // Twelve pixels out is well past the band but still on the screen: the edge is near x = 281
    // and the frame is 320 wide. Closer to the border the clamp in At could return the wrong
    // pixel.
    EXPECT_TRUE(Near(At(outlinedEdge.x + 12, outlinedEdge.y), kBackground)) << "the band is 4 pixels wide";
    const glm::vec3 opaqueEdge = RightEdge({-3, 0, 0});
    EXPECT_TRUE(Near(At(opaqueEdge.x + 2, opaqueEdge.y), kBackground)) << At(opaqueEdge.x + 2, opaqueEdge.y);
    const glm::vec3 fadedEdge = RightEdge({0, 0, 0});
    EXPECT_TRUE(Near(At(fadedEdge.x + 2, fadedEdge.y), kBackground)) << At(fadedEdge.x + 2, fadedEdge.y);

    // Kept in the working folder (the build tree's tests/ under CTest) for a look by eye.
    EXPECT_TRUE(renderer->SaveScreenshot("RenderTestScene.png"));

    // Erased, the band goes.
    outline->eraseRenderer = true;
    // A plain Draw would not do here, because image already holds the frame with the outline.
    Redraw();
    EXPECT_TRUE(Near(At(outlinedEdge.x + 2, outlinedEdge.y), kBackground)) << At(outlinedEdge.x + 2, outlinedEdge.y);

    // These are the numbers of the second frame, with the outline erased, so no outline work is
    // mixed into the draw count. The faded box makes the second draw call.
    const eng::FrameStats stats = renderer->lastFrameStats();
    EXPECT_EQ(stats.renderersDrawn, 3);
    EXPECT_EQ(stats.cameras, 1);
    EXPECT_EQ(stats.drawCalls, 2);   // the two opaque boxes differ only in colour: one batch
}

// One row of the table below. The colour is green with the given alpha, and expectedShare is what
// should remain of it on the screen.
struct ModeCase {
    const char* name;
    Mode mode;
    float alpha;
    float expectedShare;   // of the green in the pixel; the rest is background
};

// Joins the window fixture with gtest's parameter access, so each row gets a new window and world.
class RenderWindowModes : public RenderWindow, public testing::WithParamInterface<ModeCase> {};

TEST_P(RenderWindowModes, DrawTheirWay) {
    const ModeCase& c = GetParam();
    auto* box = MakeBox("Box", {0, 0, 0}, {0, 1, 0, c.alpha});
    SetMode(*box->sharedMaterial(), c.mode);
    Draw();
    // For a share of 0.25 this gives (0.15, 0.55, 0.6), or (38, 140, 153). A share of 1 is pure
    // green and a share of 0 the bare background.
    const glm::vec3 expected = glm::vec3(0, 1, 0) * c.expectedShare + glm::vec3(kBackground) * (1.f - c.expectedShare);
    EXPECT_TRUE(Near(AtWorld({0, 0, -0.5f}), expected)) << AtWorld({0, 0, -0.5f});
}

// The two cutout rows lie on either side of the material's default cutoff, which the test leaves
// alone. Fade and Transparent must reach the same pixel although their source factors and keywords
// differ. The lambda turns each row's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Render, RenderWindowModes,
                         testing::Values(ModeCase{"OpaqueIgnoresAlpha", Mode::Opaque, 0.5f, 1.f},
                                         ModeCase{"CutoutDropsBelowTheCutoff", Mode::Cutout, 0.3f, 0.f},
                                         ModeCase{"CutoutKeepsAboveTheCutoff", Mode::Cutout, 0.7f, 1.f},
                                         ModeCase{"FadeBlends", Mode::Fade, 0.25f, 0.25f},
                                         ModeCase{"TransparentBlendsPremultiplied", Mode::Transparent, 0.25f, 0.25f},
                                         ModeCase{"FadedToNothing", Mode::Fade, 0.f, 0.f}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(RenderWindow, TransparentObjectsDrawFarthestFirst) {
    // Two faded squares, one behind the other: the nearer one's colour lies on top.
    auto* far = MakeBox("Far", {0, 0, 2}, {1, 0, 0, 0.5f});
    auto* near = MakeBox("Near", {0, 0, 0}, {0, 0, 1, 0.5f});
    SetMode(*far->sharedMaterial(), Mode::Fade);
    SetMode(*near->sharedMaterial(), Mode::Fade);
    Draw();
    const glm::vec3 behind = glm::vec3(1, 0, 0) * 0.5f + glm::vec3(kBackground) * 0.5f;
    // Red over the background is (0.6, 0.2, 0.4), and blue over that (0.3, 0.1, 0.7). Drawn in the
    // wrong order the pixel would be (0.55, 0.1, 0.45), far outside the tolerance.
    const glm::vec3 expected = glm::vec3(0, 0, 1) * 0.5f + behind * 0.5f;
    EXPECT_TRUE(Near(AtWorld({0, 0, -0.5f}), expected)) << AtWorld({0, 0, -0.5f});
}

TEST_P(RenderWindowOn, TheSunLightsWhatFacesIt) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});   // shining straight down
    sun->AddComponent<eng::Light>()->intensity = 1.f;
    MakeBox("Ball", {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, "Standard", eng::PrimitiveType::Sphere);
    Draw();
    const Pixel top = AtWorld({0, 0.4f, -0.2f});
    const Pixel bottom = AtWorld({0, -0.4f, -0.2f});
    EXPECT_GT(top.r, bottom.r + 60) << top << " above " << bottom;
    // Unlit by the sun, the underside still has the ambient light.
    EXPECT_GT(bottom.r, 20) << bottom;
}

TEST_F(RenderWindow, CullingMaskHidesLayers) {
    auto* box = MakeBox("Hidden", {0, 0, 0}, {1, 0, 0, 1});
    box->gameObject()->layer = 9;
    // Everything except bit 9, the layer set on the box. The mask is built from an unsigned 1 so
    // that the complement stays an unsigned value.
    camera->cullingMask = ~(1u << 9);
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 0, -0.5f}), kBackground)) << AtWorld({0, 0, -0.5f});
    // An object hidden by the mask is left out of the count, so it was dropped before drawing and
    // not merely painted over.
    EXPECT_EQ(renderer->lastFrameStats().renderersDrawn, 0);
}

TEST_F(RenderWindow, LinesDrawInTheirColours) {
    auto* line = GameObject::Create("Line")->AddComponent<eng::LineRenderer>();
    line->SetPositions(std::vector<glm::vec3>{{-2, 0, 0}, {2, 0, 0}});
    // Half a unit wide, so the line covers y from -0.25 to 0.25; the background probe at y = 0.5
    // lies clear of it.
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = {1, 0, 1, 1};
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 0, 0}), {1, 0, 1})) << AtWorld({0, 0, 0});
    EXPECT_TRUE(Near(AtWorld({0, 0.5f, 0}), kBackground)) << AtWorld({0, 0.5f, 0});
}

TEST_F(RenderWindow, ParticlesAddTheirLight) {
    GameObject* go = GameObject::Create("Flash");
    auto* system = go->AddComponent<eng::ParticleSystem>();
    // Without automatic play the one particle emitted below is the only one, and the brightness
    // does not depend on emission timing.
    system->playOnAwake = false;
    system->startSize = 2.f;
    // Without speed the particle stays at the origin, where the probe looks, even if the frame
    // advances the system.
    system->startSpeed = 0.f;
    system->startColor = {1, 0.5f, 0, 1};
    go->AddComponent<eng::ParticleRenderer>();
    system->Emit(1);
    Draw();
    const Pixel centre = AtWorld({0, 0, 0});
    // Additive: the background plus the flame colour, brightest in the middle of the soft sprite.
    EXPECT_GT(centre.r, static_cast<int>(kBackground.r * 255) + 150) << centre;
    // The flame has no blue, so adding it leaves the background's 204 alone. Ordinary alpha
    // blending would pull blue down and fail here.
    EXPECT_GE(centre.b, static_cast<int>(kBackground.b * 255) - 3) << centre;
    // The particle is 2 units across and reaches 1 unit from its centre, so 1.5 is outside.
    EXPECT_TRUE(Near(AtWorld({0, 1.5f, 0}), kBackground)) << AtWorld({0, 1.5f, 0});
}

TEST_P(RenderWindowOn, ACameraDrawsIntoATextureThatAnOverlayShows) {
    // A preview camera looking at a red box placed above its view's centre.
    eng::Camera* preview = MakeCamera("Preview", {100, 0, -10});
    preview->targetTexture = eng::RenderTexture::Create(64, 64);
    preview->backgroundColor = {0, 0, 0, 1};
    MakeBox("Model", {100, 1.5f, 0}, {1, 0, 0, 1});
    // The main view sees nothing of it; an overlay shows the picture in the lower-left corner.
    renderer->AddOverlay(0, [&](eng::Draw2D& draw) { draw.DrawRect({0, 0, 64, 64}, glm::vec4(1.f), preview->targetTexture.get()); });
    Draw();

    eng::FrameImage picture;
    ASSERT_TRUE(renderer->ReadTexture(*preview->targetTexture, picture));
    ASSERT_EQ(picture.width, 64);
    const auto pixelOf = [&](int x, int rowFromTop) {
        const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(rowFromTop) * 64 + x) * 4];
        return Pixel{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(Near(pixelOf(32, 16), {1, 0, 0})) << pixelOf(32, 16);   // upper half: the box
    EXPECT_TRUE(Near(pixelOf(32, 56), {0, 0, 0})) << pixelOf(32, 56);

    // On screen, upright: the red in the upper half of the shown square.
    EXPECT_TRUE(Near(At(32, 48), {1, 0, 0})) << At(32, 48);
    EXPECT_TRUE(Near(At(32, 8), {0, 0, 0})) << At(32, 8);
    EXPECT_TRUE(Near(At(200, 200), kBackground)) << At(200, 200);
    EXPECT_EQ(renderer->lastFrameStats().cameras, 2);
    EXPECT_EQ(renderer->lastFrameStats().overlayDrawCalls, 1);
}

TEST_P(RenderWindowOn, OverlaysBatchByTextureAndClip) {
    auto a = eng::Texture::Create(2, 2, eng::TextureFormat::Alpha8, "atlas");
    std::fill(a->pixels().begin(), a->pixels().end(), std::uint8_t{255});
    a->Apply();
    renderer->AddOverlay(0, [&](eng::Draw2D& draw) {
        for (int i = 0; i < 10; ++i) draw.DrawRect({10.f * i, 100, 8, 8}, {1, 1, 0, 1}, a.get());   // one batch
        draw.PushClip({0, 0, 50, 50});
        draw.DrawRect({0, 0, 100, 100}, {1, 0, 0, 1});   // clipped to the corner
        draw.PopClip();
    });
    Draw();
    EXPECT_EQ(renderer->lastFrameStats().overlayDrawCalls, 2);
    EXPECT_TRUE(Near(At(25, 25), {1, 0, 0})) << At(25, 25);
    EXPECT_TRUE(Near(At(75, 75), kBackground)) << At(75, 75);
    // An alpha texture draws as white with its alpha: tinted yellow.
    EXPECT_TRUE(Near(At(4, 104), {1, 1, 0})) << At(4, 104);
}

TEST_F(RenderWindow, ObjectsThatDifferOnlyInColourDrawAsOneBatch) {
    const glm::vec4 colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    // Centres at -3, -1.5, 0, 1.5 and 3 leave half a unit between the boxes, so none covers
    // another's probe.
    for (int i = 0; i < 5; ++i) MakeBox("Box", {-3.f + 1.5f * i, 0, 0}, colors[i]);
    MakeBox("Behind", {0, 0, -20}, {1, 1, 1, 1});   // behind the camera: culled
    auto* cut = MakeBox("Cut", {0, 2, 0}, {1, 1, 1, 1});
    cut->sharedMaterial()->EnableKeyword("_ALPHATEST_ON");   // another look: its own batch
    Draw();
    const eng::FrameStats stats = renderer->lastFrameStats();
    EXPECT_EQ(stats.drawCalls, 2);
    // Five coloured boxes and the cut-out one; the box behind the camera is not counted.
    EXPECT_EQ(stats.renderersDrawn, 6);
    // A box has six faces of two triangles each, so 72 in all. Batching lowers the draw calls, not
    // the triangles.
    EXPECT_EQ(stats.triangles, 6 * 12);
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 world(-3.f + 1.5f * i, 0, -0.5f);
        EXPECT_TRUE(Near(AtWorld(world), glm::vec3(colors[i]))) << "box " << i << ": " << AtWorld(world);
    }
}

TEST_F(RenderWindow, ScreenshotsRoundTripThroughPng) {
    MakeBox("Opaque", {0, 0, 0}, {1, 0, 0, 1});
    Draw();
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tarsuvo-shot-" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes the decoded layout match the frame's, whatever the file stores.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_TRUE(data) << stbi_failure_reason();
    // Copied at once so that the decoder's buffer can be freed before any assertion can leave the
    // test.
    std::vector<std::uint8_t> file(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer->ReadFrame(image));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // Nothing is drawn between saving and reading, so the two must agree byte for byte, alpha
    // included.
    EXPECT_EQ(file, image.pixels);
    // Top row first in the file: the box in the middle, the background in the first row.
    EXPECT_EQ(file[0], static_cast<std::uint8_t>(std::lround(kBackground.r * 255)));
    // For 320 by 240 this is (120 * 320 + 160) * 4 = 154240, the red byte of the middle pixel.
    const std::size_t centre = (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
    EXPECT_EQ(file[centre], 255);
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-folder/shot.png"));
}

TEST_F(RenderWindow, AResizedWindowDrawsAtItsNewSize) {
    MakeBox("Box", {0, 0, 0}, {1, 0, 0, 1});
    renderer->window().SetSize(400, 200);
    // The new size is checked only after the window's events have been handled, and before
    // anything is drawn.
    renderer->PumpEvents();
    EXPECT_EQ(eng::Screen::width(), 400);
    EXPECT_EQ(eng::Screen::height(), 200);
    Draw();
    ASSERT_TRUE(renderer->ReadFrame(image));
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 200);
    // The camera follows the new shape: the box is still where projection says.
    EXPECT_TRUE(Near(AtWorld({0.4f, 0.4f, -0.5f}), {1, 0, 0})) << AtWorld({0.4f, 0.4f, -0.5f});
    // The box reaches about 14.5 pixels from the centre and this probe sits at about 20. A picture
    // still shaped 4:3 and stretched over the 2:1 window would be 1.5 times as wide, about 21.7
    // pixels, and cover it.
    EXPECT_TRUE(Near(AtWorld({0.7f, 0.f, -0.5f}), kBackground)) << AtWorld({0.7f, 0.f, -0.5f});
}

TEST_F(RenderWindow, SpritesShowUprightInOverlays) {
    // 2 × 2 pixels, top row red then green, bottom row blue then white.
    auto sprite = eng::Sprite::Create(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, "quad");
    renderer->AddOverlay(0, [&](eng::Draw2D& draw) { draw.DrawRect({100, 100, 40, 40}, glm::vec4(1.f), sprite); });
    Draw();
    // Each texel covers 20 by 20 pixels and the probes sit at the texel centres. The wide
    // tolerance leaves room for filtering to mix in some of a neighbour, yet still tells the four
    // colours apart.
    EXPECT_TRUE(Near(At(110, 130), {1, 0, 0}, 40)) << "upper left " << At(110, 130);
    EXPECT_TRUE(Near(At(130, 130), {0, 1, 0}, 40)) << "upper right " << At(130, 130);
    EXPECT_TRUE(Near(At(110, 110), {0, 0, 1}, 40)) << "lower left " << At(110, 110);
    EXPECT_TRUE(Near(At(130, 110), {1, 1, 1}, 40)) << "lower right " << At(130, 110);
}

TEST_P(RenderWindowOn, TexturedMaterialsShowTheImageUpright) {
    // Top row red, bottom row blue, on a quad facing the camera.
    auto texture = eng::Texture::Create(1, 2, eng::TextureFormat::Rgba8, "stripes");
    texture->pixels() = {255, 0, 0, 255, 0, 0, 255, 255};
    texture->filterMode = eng::FilterMode::Point;
    texture->Apply();
    auto* quad = MakeBox("Sign", {0, 0, 0}, {1, 1, 1, 1}, "Unlit", eng::PrimitiveType::Quad);
    quad->gameObject()->transform()->SetLocalScale(glm::vec3(4.f));
    quad->sharedMaterial()->SetTexture("_MainTex", texture);
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 1, 0}), {1, 0, 0})) << AtWorld({0, 1, 0});
    EXPECT_TRUE(Near(AtWorld({0, -1, 0}), {0, 0, 1})) << AtWorld({0, -1, 0});
}

TEST_F(RenderWindow, FogHidesTheDistance) {
    auto* environment = GameObject::Create("Environment")->AddComponent<eng::RenderEnvironment>();
    environment->fogStartDistance = 5.f;
    environment->fogEndDistance = 15.f;
    environment->fogColor = {0.5f, 0.5f, 0.5f, 1};
    MakeBox("Near", {-1, 0, -6}, {1, 0, 0, 1});      // 3.5 m away: clear
    // Placed right of the centre so that the near box, which looks large on the left, does not
    // cover it.
    MakeBox("Far", {6, 0, 20}, {1, 0, 0, 1});        // 30 m away: all fog
    Draw();
    EXPECT_TRUE(Near(AtWorld({-1, 0, -6.5f}), {1, 0, 0})) << AtWorld({-1, 0, -6.5f});
    // Fully fogged, the box shows the fog's grey. The probe would also fail if the box were
    // missing, since the camera's clear colour is blue.
    EXPECT_TRUE(Near(AtWorld({6, 0, 19.5f}), {0.5f, 0.5f, 0.5f})) << AtWorld({6, 0, 19.5f});
}

TEST_P(RenderWindowOn, TheSkyFillsWhatTheObjectsLeave) {
    auto* environment = GameObject::Create("Environment")->AddComponent<eng::RenderEnvironment>();
    environment->skyTopColor = {0, 0, 1, 1};
    environment->skyHorizonColor = {1, 1, 1, 1};
    environment->skyGroundColor = {0, 0, 0, 1};
    camera->clearFlags = eng::CameraClearFlags::Skybox;
    MakeBox("Box", {0, 0, 0}, {1, 0, 0, 1});
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 0, -0.5f}), {1, 0, 0})) << AtWorld({0, 0, -0.5f});
    // Level with the eye: the horizon's white; above it bluer, below it darker.
    const Pixel horizon = At(20, kHeight / 2.f);
    const Pixel above = At(20, kHeight - 2.f);
    const Pixel below = At(20, 2.f);
    EXPECT_TRUE(Near(horizon, {1, 1, 1}, 12)) << horizon;
    EXPECT_LT(above.r, horizon.r - 40) << above;
    EXPECT_GT(above.b, 200) << above;
    EXPECT_LT(below.b, horizon.b - 40) << below;
}

TEST_P(RenderWindowOn, NoCameraStillClearsTheScreen) {
    eng::DestroyImmediate(camera->gameObject());
    Draw();
    EXPECT_TRUE(Near(At(10, 10), {0, 0, 0})) << At(10, 10);
    EXPECT_EQ(renderer->lastFrameStats().cameras, 0);
}

// The phone's kind of context: the same shaders built as GLSL ES 3.00.
class RenderWindowEs : public RenderWindow {
protected:
    // Done in the constructor because gtest calls SetUp after it, and SetUp passes the flag to the
    // window.
    RenderWindowEs() { wantsEs = true; }
};

TEST_F(RenderWindowEs, DrawsTheSameOnOpenGlEs) {
    camera->gameObject()->AddComponent<eng::OutlineEffect>();
    MakeBox("Opaque", {-2, 0, 0}, {1, 0, 0, 1});
    auto* faded = MakeBox("Faded", {2, 0, 0}, {0, 1, 0, 0.5f});
    SetMode(*faded->sharedMaterial(), Mode::Fade);
    faded->gameObject()->AddComponent<eng::Outline>()->color = {1, 1, 0, 1};
    Draw();
    EXPECT_TRUE(Near(AtWorld({-2, 0, -0.5f}), {1, 0, 0})) << AtWorld({-2, 0, -0.5f});
    const glm::vec3 blend = glm::vec3(0, 1, 0) * 0.5f + glm::vec3(kBackground) * 0.5f;
    EXPECT_TRUE(Near(AtWorld({2, 0, -0.5f}), blend)) << AtWorld({2, 0, -0.5f});
    const glm::vec3 edge = RightEdge({2, 0, 0});
    EXPECT_TRUE(Near(At(edge.x + 1, edge.y), {1, 1, 0})) << At(edge.x + 1, edge.y);
}

}  // namespace
