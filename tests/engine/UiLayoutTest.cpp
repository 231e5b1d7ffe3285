// The canvas scaler's layout units, anchors and pivots on phone screens of 16:9 to 21:9, and
// world positions in screen pixels.

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/UiTestSupport.h"

namespace eng::test {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class UiLayoutTest : public UiTest {};

TEST_F(UiLayoutTest, TheCanvasIsReferenceHighAndAsWideAsTheAspectMakesIt) {
    struct Case {
        int width, height;
        glm::vec2 units;   // the canvas's size in layout units
    };
    const std::vector<Case> cases = {
        {1920, 1080, {1920, 1080}},
        {1280, 720, {1920, 1080}},
        {2520, 1080, {2520, 1080}},   // 21:9
        {1680, 720, {2520, 1080}},
        {2400, 1080, {2400, 1080}},   // 20:9
        {1080, 1080, {1080, 1080}},
    };
    for (const Case& c : cases) {
        canvas->FitScreen({static_cast<float>(c.width), static_cast<float>(c.height)});
        const RectTransform* root = canvasObject->transform()->asRect();
        EXPECT_NEAR(root->rect().width, c.units.x, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(root->rect().height, c.units.y, 0.01) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), static_cast<float>(c.height) / 1080.f);
        const Rect onScreen = ScreenRect(canvasObject);
        EXPECT_NEAR(onScreen.x, 0, 0.01);
        EXPECT_NEAR(onScreen.y, 0, 0.01);
        EXPECT_NEAR(onScreen.width, c.width, 0.01);
        EXPECT_NEAR(onScreen.height, c.height, 0.01);
    }
}

TEST_F(UiLayoutTest, WorldPositionsArePixelsAndLocalPositionsAreUnits) {
    // A widget at the canvas's middle, 300 units right and 100 up, on a 1280×720 screen.
    GameObject* w = Node("w", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 100}, {100, 50}});
    const glm::vec3 world = w->transform()->position();
    EXPECT_NEAR(world.x, 640 + 300 * (720.f / 1080.f), 0.01);
    EXPECT_NEAR(world.y, 360 + 100 * (720.f / 1080.f), 0.01);
    EXPECT_NEAR(w->transform()->localPosition().x, 300, 0.01);

    // Placing it by a screen point (what a head bar does) writes back its anchored position.
    w->transform()->SetPosition({640, 540, 0});
    EXPECT_NEAR(w->transform()->asRect()->anchoredPosition().x, 0, 0.01);
    EXPECT_NEAR(w->transform()->asRect()->anchoredPosition().y, 270, 0.01);
}

TEST_F(UiLayoutTest, EdgeAnchoredWidgetsStayApartFrom16By9To21By9) {
    // A HUD row: a 700-unit panel at the left edge, a 700-unit panel at the right edge, and a
    // stretched top bar with 40-unit margins.
    GameObject* left = Node("left", {{0, 0}, {0, 0}, {0, 0}, {40, 40}, {700, 300}});
    GameObject* right = Node("right", {{1, 0}, {1, 0}, {1, 0}, {-40, 40}, {700, 300}});
    GameObject* bar = Node("bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-80, 60}});
    for (glm::vec2 screen : {glm::vec2(1920, 1080), glm::vec2(1280, 720), glm::vec2(2400, 1080), glm::vec2(2520, 1080),
                             glm::vec2(3200, 1440)}) {
        canvas->FitScreen(screen);
        const float s = screen.y / 1080.f;
        const Rect l = ScreenRect(left), r = ScreenRect(right), b = ScreenRect(bar);
        EXPECT_FALSE(Overlap(l, r)) << screen.x << "x" << screen.y;
        EXPECT_NEAR(l.x, 40 * s, 0.05) << "left margin in units";
        EXPECT_NEAR(screen.x - (r.x + r.width), 40 * s, 0.05) << "right margin in units";
        EXPECT_NEAR(l.height, 300 * s, 0.05) << "heights scale with the screen's height";
        EXPECT_NEAR(b.width, screen.x - 80 * s, 0.05) << "a stretched bar spans the width";
        EXPECT_NEAR(b.y + b.height, screen.y - 20 * s, 0.05);
        // The gap between the panels grows with the aspect instead of the panels.
        EXPECT_NEAR(r.x - (l.x + l.width), screen.x - 1480 * s, 0.05);
    }
}

TEST_F(UiLayoutTest, PivotsAndNestedAnchorsPlaceChildrenInTheirParentsRectangle) {
    GameObject* panel = Node("panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {400, 200}});
    GameObject* corner = Node("corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}, panel);
    GameObject* fill = Node("fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, panel);
    canvas->FitScreen({1920, 1080});
    // The panel's lower-left corner is the screen's middle (pivot 0,0).
    EXPECT_NEAR(ScreenRect(panel).x, 960, 0.01);
    EXPECT_NEAR(ScreenRect(panel).y, 540, 0.01);
    const Rect c = ScreenRect(corner);
    EXPECT_NEAR(c.x + c.width, 960 + 400, 0.01);
    EXPECT_NEAR(c.y + c.height, 540 + 200, 0.01);
    const Rect f = ScreenRect(fill);
    EXPECT_NEAR(f.x, 970, 0.01);
    EXPECT_NEAR(f.width, 380, 0.01);
    EXPECT_NEAR(f.height, 180, 0.01);
}

TEST_F(UiLayoutTest, AScreenResizeLaysTheCanvasOutAtTheNextFrame) {
    GameObject* right = Node("right", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {100, 100}});
    EXPECT_NEAR(ScreenRect(right).x + ScreenRect(right).width, 1280, 0.01);
    Screen::SetSize(1680, 720);
    Frame();
    EXPECT_NEAR(canvas->size().x, 2520, 0.01);
    EXPECT_NEAR(ScreenRect(right).x + ScreenRect(right).width, 1680, 0.01);
    EXPECT_NEAR(ScreenRect(right).width, 100 * (720.f / 1080.f), 0.01);
}

TEST_F(UiLayoutTest, MatchingTheWidthScalesByWidthInstead) {
    auto* scaler = canvasObject->GetComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 0.f;
    canvas->FitScreen({2520, 1080});
    EXPECT_NEAR(canvas->scaleFactor(), 2520.f / 1920.f, 1e-5);
    EXPECT_NEAR(canvas->size().x, 1920, 0.01);
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    canvas->FitScreen({1280, 720});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
    EXPECT_NEAR(canvas->size().x, 1280, 0.01);
}

}  // namespace
}  // namespace eng::test
