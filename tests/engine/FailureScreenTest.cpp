// The screen a windowed run shows when the game cannot go on, drawn by the window renderer on
// SDL's offscreen driver and read back: only the message and the hint on a dark screen, over
// whatever the scene and its UI were showing, and the world is never stepped for it.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/FailureScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/GlDriverPin.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Brightest() const { return std::max({r, g, b}); }
};

class UpdateCounter : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

class FailureScreenTest : public WorldTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        const RendererFactory& factory = WindowRendererFactory();
        ASSERT_TRUE(factory) << "the window renderer did not register its factory";
        std::unique_ptr<Renderer> made = factory(options);
        if (!made) GTEST_SKIP() << "no GL context can be created here (see the log above)";
        renderer = made.get();
        PinGlDriver();
        world.AddSubsystem(std::move(made));
        UiSystem::Install(world);

        // What the game showed when it failed: a blue sky and a bright green panel on its canvas.
        GameObject* cameraObject = GameObject::Create("Camera");
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.1f, 0.3f, 0.9f, 1.f};
        GameObject* canvasObject = GameObject::Create("Canvas", true);
        canvasObject->AddComponent<Canvas>()->sortingOrder = 20000;
        canvasObject->AddComponent<CanvasScaler>();
        GameObject* panel = GameObject::Create("panel", true);
        panel->transform()->SetParent(canvasObject->transform(), false);
        panel->transform()->asRect()->SetAnchorMin({0.f, 0.f});
        panel->transform()->asRect()->SetAnchorMax({1.f, 1.f});
        panel->transform()->asRect()->SetSizeDelta({0.f, 0.f});
        panel->AddComponent<Image>()->color = {0.1f, 0.95f, 0.2f, 1.f};
        counter = GameObject::Create("game")->AddComponent<UpdateCounter>();
    }

    // The pixel at screen point (x, y), y up from the bottom.
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {frame.pixels[i], frame.pixels[i + 1], frame.pixels[i + 2]};
    }
    // How many pixels of the rows [y0, y1) are brighter than `level` in some channel.
    int BrightPixels(int y0, int y1, int level) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < kWidth; ++x) n += At(x, y).Brightest() > level;
        }
        return n;
    }

    Renderer* renderer = nullptr;
    UpdateCounter* counter = nullptr;
    FrameImage frame;
};

TEST_F(FailureScreenTest, ShowsOnlyTheMessageAndTheHintOverEverythingWithoutSteppingTheWorld) {
    const std::string message = "游戏配置无法读取，无法开始游戏。";
    GameObject* root = FailureScreen::Build(message);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, FailureScreen::kSortingOrder);
    GameObject* messageObject = GameObject::Find(FailureScreen::kMessageName);
    GameObject* hintObject = GameObject::Find(FailureScreen::kHintName);
    ASSERT_TRUE(messageObject && hintObject);
    EXPECT_EQ(messageObject->GetComponent<Text>()->text, message);
    EXPECT_EQ(hintObject->GetComponent<Text>()->text, "按任意键或关闭窗口退出");

    FailureScreen::Draw(world, *renderer);
    FailureScreen::Draw(world, *renderer);
    ASSERT_TRUE(renderer->ReadFrame(frame));
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);

    // Nothing of the sky or of the game's panel shows anywhere.
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) {
            const Rgb p = At(x, y);
            ASSERT_FALSE(p.b > 150 && p.r < 100) << "sky at " << x << ", " << y;
            ASSERT_FALSE(p.g > 150 && p.r < 100 && p.b < 100) << "game panel at " << x << ", " << y;
        }
    }
    // A dark screen: the corners and the band between the two lines are the background.
    for (const auto& [x, y] : {std::pair{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}}) {
        EXPECT_LT(At(x, y).Brightest(), 40) << x << ", " << y;
    }
    EXPECT_EQ(BrightPixels(0, 60, 40), 0) << "below the hint";
    EXPECT_EQ(BrightPixels(kHeight - 60, kHeight, 40), 0) << "above the message";
    // The message, centred 20 px above the middle (60 layout units at a third of a pixel
    // each), in white; the hint 73 px below the middle, in grey.
    const int middle = kHeight / 2;
    EXPECT_GT(BrightPixels(middle + 10, middle + 32, 200), 100) << "the message's white glyphs";
    EXPECT_GT(BrightPixels(middle - 82, middle - 64, 120), 30) << "the hint's glyphs";
    int left = kWidth, right = 0;
    for (int y = middle + 10; y < middle + 32; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (At(x, y).Brightest() > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_NEAR((left + right) / 2.0, kWidth / 2.0, 12.0) << "the message is centred";

    // No frame of the game ran for any of it.
    EXPECT_EQ(world.clock().frameCount(), 0);
    EXPECT_EQ(counter->updates, 0);
}

}  // namespace
}  // namespace eng::test
