// A canvas draws its triangles anew only when something under it changed: each kind of change
// shows at once and draws what a canvas built from nothing draws, an unchanged canvas keeps
// its triangles, and a canvas whose neighbour changed is left as it was.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "tests/engine/UiTestSupport.h"

namespace eng::test {
namespace {

// A frame's triangles as plain numbers, to compare two builds.
struct Picture {
    // Eight floats for each vertex in this order, so the last vertex's colour is the last four
    // numbers; the two-canvas test below indexes from the end on that basis.
    std::vector<float> vertices;   // x, y, u, v, r, g, b, a
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> batches;   // first vertex, vertex count, first index, index count
    // One entry per batch, compared by address only: two textures with equal pixels still count as
    // different pictures.
    std::vector<const void*> textures;
    // Floats are compared exactly, without a tolerance, so kept triangles must match freshly made
    // ones to the last bit.
    friend bool operator==(const Picture&, const Picture&) = default;
};

// Copies everything out of the draw list, so a picture taken earlier stays comparable after later
// builds.
Picture PictureOf(const UiDrawList& list) {
    Picture p;
    for (const UiVertex& v : list.vertices()) {
        p.vertices.insert(p.vertices.end(), {v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
    }
    p.indices = list.indices();
    for (const UiBatch& b : list.batches()) {
        p.batches.insert(p.batches.end(), {b.firstVertex, b.vertexCount, b.firstIndex, b.indexCount});
        // A batch's texture takes precedence; the sprite pointer stands in when there is none, so
        // swapping either kind of source shows up in a comparison.
        p.textures.push_back(b.texture.texture ? static_cast<const void*>(b.texture.texture) : b.texture.sprite);
    }
    return p;
}

// Fills all four bytes of each pixel with one shade, so an 8-pixel square takes 256 equal bytes
// and no pattern is drawn.
std::shared_ptr<Sprite> Checker(int size, std::uint8_t shade) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4), shade);
    return Sprite::Create(size, size, std::move(pixels), "checker");
}

// An image that counts how often it made its triangles.
class CountingImage : public Image {
public:
    int populates = 0;
    // Counts the call, then draws as a plain image does, so the count rises only when the canvas
    // asks for new triangles and not when it reuses the kept ones.
    void Populate(UiPainter& painter) override {
        ++populates;
        Image::Populate(painter);
    }
};

class UiRebuildTest : public UiTest {
protected:
    // At 1920×1080 the canvas scale is 1080 / 1080 = 1, so layout units and pixels coincide in
    // these tests.
    UiRebuildTest() : UiTest(1920, 1080) {
        panel = Panel("panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300}});
        panel->color = {0.2f, 0.3f, 0.4f, 1.f};
        // Anchored across the panel's whole bottom edge with a width delta of 0, so it is 600 wide
        // and 40 high.
        bar = Panel("bar", {{0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 40}}, panel->gameObject());
        bar->imageType = ImageType::Filled;
        bar->fillAmount = 0.5f;
        label = Node("label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -60}}, panel->gameObject())->AddComponent<Text>();
        label->text = "生命 80";
        label->fontSize = 40;
        icon = Panel("icon", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {64, 64}}, panel->gameObject());
        icon->SetSprite(Checker(8, 200));
        // Pivot and anchor are both the top right corner and the offset is +32, so the picture
        // sticks out of the panel by 32 units on two sides. That gives the later mask case
        // something to cut off.
        picture = Node("picture", {{1, 1}, {1, 1}, {1, 1}, {32, 32}, {64, 64}}, panel->gameObject())->AddComponent<RawImage>();
        picture->SetTexture(Texture::Create(4, 4));
        picture->color = {1, 1, 1, 1};
    }

    // Builds the frame; the canvas's triangles as they came out.
    Picture Built() {
        // Builds directly, without a world tick, so nothing else that a frame would run can touch
        // the canvas between two pictures.
        ui->Build();
        return PictureOf(ui->drawList());
    }
    // What a canvas that never drew before draws for the same objects.
    Picture BuiltFromNothing() {
        // Switching the canvas off and on makes it drop its kept triangles. This disturbs the
        // rebuild count, so tests check the count before calling it.
        canvas->SetEnabled(false);
        canvas->SetEnabled(true);
        return Built();
    }

    Image* panel = nullptr;
    Image* bar = nullptr;
    Text* label = nullptr;
    Image* icon = nullptr;
    RawImage* picture = nullptr;
};

TEST_F(UiRebuildTest, AnUnchangedCanvasKeepsItsTriangles) {
    const Picture first = Built();
    ASSERT_FALSE(first.indices.empty());
    const long builds = canvas->rebuildCount();
    EXPECT_EQ(builds, 1);
    // Equal pictures alone would not tell kept triangles from identical redrawn ones; the rebuild
    // count checked next does.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Built(), first);
    EXPECT_EQ(canvas->rebuildCount(), builds) << "nothing changed, so nothing was drawn again";
    EXPECT_EQ(Built(), BuiltFromNothing()) << "the kept triangles are the ones a fresh build makes";
}

TEST_F(UiRebuildTest, EveryKindOfChangeIsDrawnAtOnce) {
    // Without a default font the text cases are skipped entirely, and the later cases then pile up
    // on the original label.
    const bool hasFont = Font::Default() != nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool needsFont = false;
    };
    // The changes pile up, each on the picture the ones before left.
    const std::vector<Case> cases = {
        {"text", [&] { label->text = "生命 79"; }, true},
        {"text through its setter", [&] { label->SetText("防御 5"); }, true},
        {"font size", [&] { label->fontSize = 32; }, true},
        {"text colour", [&] { label->color = {1, 0, 0, 1}; }, true},
        {"text effect", [&] { label->effect = TextEffect::Outline; }, true},
        {"image colour", [&] { panel->SetColor({0.9f, 0.1f, 0.1f, 1}); }},
        {"alpha", [&] { panel->SetAlpha(0.5f); }},
        {"fill amount, written directly", [&] { bar->fillAmount = 0.25f; }},
        {"fill amount through its setter", [&] { bar->SetFillAmount(0.75f); }},
        {"fill origin", [&] { bar->fillOrigin = 1; }},
        {"sprite", [&] { icon->SetSprite(Checker(16, 90)); }},
        {"sprite removed", [&] { icon->sprite.reset(); }},
        {"corner radius", [&] { panel->cornerRadius = 24; }},
        {"raw image part", [&] { picture->uvRect = {0, 0, 0.5f, 0.5f}; }},
        {"raw image texture", [&] { picture->SetTexture(Texture::Create(2, 2)); }},
        {"position", [&] { icon->transform()->asRect()->SetAnchoredPosition({30, -30}); }},
        {"size", [&] { bar->transform()->asRect()->SetSizeDelta({0, 80}); }},
        {"a parent moved", [&] { panel->transform()->asRect()->SetAnchoredPosition({-200, 100}); }},
        {"a parent turned", [&] { panel->transform()->SetLocalRotation(glm::quat(glm::vec3(0, 0, 0.3f))); }},
        {"an object switched off", [&] { icon->gameObject()->SetActive(false); }},
        {"a graphic disabled", [&] { bar->SetEnabled(false); }},
        {"an object added", [&] { Panel("late", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}}); }},
        {"siblings reordered", [&] { picture->transform()->SetSiblingIndex(0); }},
        {"a group's alpha", [&] { panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.4f; }},
        {"a mask", [&] { panel->gameObject()->AddComponent<RectMask>(); }},
        {"a button's disabled look", [&] {
             auto* button = picture->gameObject()->AddComponent<Button>();
             button->targetGraphic = picture;
             button->disabledColor = {0.3f, 0.3f, 0.3f, 1};
             button->interactable = false;
         }},
        {"the screen's size", [&] { Screen::SetSize(1280, 720); canvas->Refresh(); }},
    };
    // Each change has to alter the picture the earlier ones left, so order and values matter: the
    // fill goes 0.5, 0.25, 0.75, and the bar is still only partly filled when its origin flips.
    for (const Case& c : cases) {
        if (c.needsFont && !hasFont) continue;
        SCOPED_TRACE(c.what);
        // Brings the canvas up to date first, so the rebuild counted below can only come from this
        // case's change.
        const Picture before = Built();
        const long builds = canvas->rebuildCount();
        c.change();
        const Picture after = Built();
        EXPECT_NE(after, before) << "the change shows on the next build";
        // Exactly one more, even for the button case, which sets several fields before the build.
        // It must be checked before the fresh build below, which redraws the canvas again.
        EXPECT_EQ(canvas->rebuildCount(), builds + 1);
        EXPECT_EQ(after, BuiltFromNothing()) << "and it draws what a fresh build draws";
    }
}

TEST_F(UiRebuildTest, ACanvasDrawnAgainKeepsTheTrianglesOfWhatDidNotChange) {
    // A child of the canvas and not of the panel, so changing the panel's colour cannot reach it.
    auto* still = Node("still", {{0, 0}, {0, 0}, {0, 0}, {40, 40}, {80, 80}})->AddComponent<CountingImage>();
    still->color = {0, 0, 1, 1};
    Built();
    ASSERT_EQ(still->populates, 1);
    Built();
    EXPECT_EQ(still->populates, 1) << "an unchanged canvas draws nothing again";
    // Written straight to the field, with no setter to announce it; the build has to notice the
    // difference itself.
    panel->color = {1, 1, 0, 1};
    const Picture changed = Built();
    EXPECT_EQ(canvas->rebuildCount(), 2);
    EXPECT_EQ(still->populates, 1) << "the unchanged image handed over its triangles";
    still->color = {0, 1, 1, 1};
    Built();
    EXPECT_EQ(still->populates, 2) << "a changed image draws again";
    // Back to the blue it had when `changed` was taken, while the panel stays yellow, so the
    // redrawn image must reproduce that picture exactly.
    still->color = {0, 0, 1, 1};
    EXPECT_EQ(Built(), changed);
    EXPECT_EQ(changed, BuiltFromNothing());
}

TEST_F(UiRebuildTest, ACanvasIsLeftAloneWhenAnotherOneChanges) {
    GameObject* otherObject = GameObject::Create("Other", true);
    auto* other = otherObject->AddComponent<Canvas>();
    // Puts this canvas above the fixture's one, so its vertices end the shared draw list.
    other->sortingOrder = 1;
    other->Refresh();
    GameObject* badge = GameObject::Create("badge", true);
    badge->transform()->SetParent(otherObject->transform(), false);
    badge->transform()->asRect()->SetSizeDelta({50, 50});
    Image* badgeImage = badge->AddComponent<Image>();
    Built();
    // Read after a build that drew both canvases, so each later difference belongs to the badge's
    // colour alone.
    const long mine = canvas->rebuildCount(), theirs = other->rebuildCount();
    badgeImage->color = {0, 1, 0, 1};
    const Picture changed = Built();
    EXPECT_EQ(canvas->rebuildCount(), mine);
    EXPECT_EQ(other->rebuildCount(), theirs + 1);
    // Stops the test on an empty list, where the unsigned `size() - 4` below would wrap round to a
    // huge index.
    ASSERT_FALSE(changed.vertices.empty());
    // The last four floats are r, g, b, a: the green {0, 1, 0, 1} puts 0 at size - 4 and 1 at size
    // - 3.
    EXPECT_EQ(changed.vertices[changed.vertices.size() - 4], 0.f) << "the top canvas's new colour comes last";
    EXPECT_EQ(changed.vertices[changed.vertices.size() - 3], 1.f);
}

}  // namespace
}  // namespace eng::test
