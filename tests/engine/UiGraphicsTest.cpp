// What the UI draws: fill amounts, canvas group alpha, masks, batching into few draw calls,
// Chinese and Latin text layout with wrapping, the glyph atlas, and the clip player.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/UiTestSupport.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace eng::test {
namespace {

using ::testing::Each;
using ::testing::Le;

// The area the draw list's triangles cover, in square pixels, and their bounds.
struct Coverage {
    // Each triangle is summed on its own, so geometry drawn twice counts twice and a hole shows as
    // missing area.
    float area = 0;
    // The bounds start inside out, so the first vertex replaces both. With no vertices min stays
    // above max.
    glm::vec2 min{1e9f}, max{-1e9f};
};
// The area follows the indices batch by batch, while the bounds take in the whole vertex array,
// whether or not an index uses a vertex.
Coverage CoverageOf(const UiDrawList& list) {
    Coverage c;
    for (const UiBatch& batch : list.batches()) {
        for (std::uint32_t i = 0; i < batch.indexCount; i += 3) {
            const auto& v = list.vertices();
            // Indices count from their batch's first vertex, so firstVertex has to be added before
            // looking into the shared vertex array.
            const glm::vec2 a = v[batch.firstVertex + list.indices()[batch.firstIndex + i]].position;
            const glm::vec2 b = v[batch.firstVertex + list.indices()[batch.firstIndex + i + 1]].position;
            const glm::vec2 d = v[batch.firstVertex + list.indices()[batch.firstIndex + i + 2]].position;
            // Half the absolute cross product of two edges. The absolute value makes winding
            // irrelevant: (0,0), (4,0), (0,3) gives |4·3 − 0·0| / 2 = 6 either way round.
            c.area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        }
    }
    for (const UiVertex& v : list.vertices()) {
        c.min = glm::min(c.min, v.position);
        c.max = glm::max(c.max, v.position);
    }
    return c;
}

class UiGraphicsTest : public UiTest {
protected:
    // At 1920×1080 the canvas scale is 1, so one layout unit is one pixel and the tests can write
    // sizes and expected pixels in the same numbers.
    UiGraphicsTest() : UiTest(1920, 1080) {}
    // A 400×400 white square at the screen's middle (960, 540).
    Image* Square() { return Panel("square", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}}); }
};

TEST_F(UiGraphicsTest, LinearFillsShowTheirShareFromTheirOrigin) {
    Image* image = Square();
    image->imageType = ImageType::Filled;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        // x and y name the lower-left corner, and y grows upward.
        Rect shown;   // screen pixels
    };
    // Origin 0 is the left or bottom edge, origin 1 the right or top. A quarter from the right is
    // 400 · 0.25 = 100 wide and starts at 1160 − 100 = 1060; half from the top starts at 740 − 200
    // = 540.
    const std::vector<Case> cases = {
        {FillMethod::Horizontal, 0, 0.25f, {760, 340, 100, 400}},
        {FillMethod::Horizontal, 1, 0.25f, {1060, 340, 100, 400}},
        {FillMethod::Horizontal, 0, 1.f, {760, 340, 400, 400}},
        {FillMethod::Vertical, 0, 0.6f, {760, 340, 400, 240}},
        {FillMethod::Vertical, 1, 0.5f, {760, 540, 400, 200}},
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        // Each Build has to replace the previous draw list. Triangles left over from an earlier
        // case would push the area past this case's share.
        ui->Build();
        const Coverage cover = CoverageOf(ui->drawList());
        // Area and bounds are checked together: the bounds alone would miss a hole, and the area
        // alone would miss a fill growing from the wrong edge.
        EXPECT_NEAR(cover.area, c.shown.width * c.shown.height, 1.f) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
        EXPECT_NEAR(cover.min.x, c.shown.x, 0.01);
        EXPECT_NEAR(cover.min.y, c.shown.y, 0.01);
        EXPECT_NEAR(cover.max.x, c.shown.x + c.shown.width, 0.01);
        EXPECT_NEAR(cover.max.y, c.shown.y + c.shown.height, 0.01);
    }
    image->SetFillAmount(0.f);
    ui->Build();
    EXPECT_TRUE(ui->drawList().empty()) << "an empty bar draws nothing";
    // Too large an amount is clamped when it is set, so the field can be read back without another
    // Build.
    image->SetFillAmount(7.f);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.f);
}

TEST_F(UiGraphicsTest, ARadialFillSweepsItsShareOfTheTurn) {
    Image* image = Square();
    image->imageType = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    // Eighths of a turn around a square's middle cover eighths of its area.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.f}) {
        // The sweep goes by angle, so area matches the amount at whole eighths, where the edge
        // meets a corner or the middle of a side. One eighth is a triangle of 200 · 200 / 2 =
        // 20000, which is 160000 · 0.125. A sixteenth would cover about 8284, not 10000.
        image->SetFillAmount(amount);
        ui->Build();
        EXPECT_NEAR(CoverageOf(ui->drawList()).area, 400.f * 400.f * amount, 2.f) << amount;
    }
    // A quarter from the bottom, clockwise, is the lower-left quarter.
    image->SetFillAmount(0.25f);
    ui->Build();
    Coverage quarter = CoverageOf(ui->drawList());
    // An upper-right bound at the square's middle means nothing was drawn to the right of it or
    // above it.
    EXPECT_NEAR(quarter.max.x, 960, 0.01);
    EXPECT_NEAR(quarter.max.y, 540, 0.01);
    image->fillClockwise = false;
    ui->Build();
    quarter = CoverageOf(ui->drawList());
    EXPECT_NEAR(quarter.min.x, 960, 0.01) << "counter-clockwise: the lower-right quarter";
    EXPECT_NEAR(quarter.max.y, 540, 0.01);
}

TEST_F(UiGraphicsTest, SlicedAndRoundedPanelsKeepTheirCornersAndFillTheRectangle) {
    Image* panel = Square();
    panel->cornerRadius = 40.f;
    ui->Build();
    // Nine quads of two triangles each. The radius alone causes the slicing, since no sprite is
    // set.
    EXPECT_EQ(ui->drawList().triangleCount(), 18u) << "nine slices";
    EXPECT_NEAR(CoverageOf(ui->drawList()).area, 400.f * 400.f, 1.f);
    // The corner slice is 40 units (pixels here) square, showing the mask's rounded corner.
    const UiVertex& first = ui->drawList().vertices()[0];
    EXPECT_EQ(first.position, glm::vec2(760, 340));
    // This depends on the order vertices are written: the lower-left slice comes first, and its
    // vertex 2 lies on that slice's right side, at 800.
    EXPECT_NEAR(ui->drawList().vertices()[2].position.x - first.position.x, 40.f, 0.01);

    // A rounded bar filled to a third keeps its rounded left end and is cut straight.
    panel->imageType = ImageType::Filled;
    // The fill method and origin stay at their defaults, which must mean horizontal from the left
    // for the cut to fall at 760 + 133.33 = 893.33.
    panel->SetFillAmount(1.f / 3.f);
    ui->Build();
    const Coverage bar = CoverageOf(ui->drawList());
    EXPECT_NEAR(bar.max.x, 760 + 400.f / 3.f, 0.01);
    EXPECT_NEAR(bar.area, 400.f * 400.f / 3.f, 1.f);
}

TEST_F(UiGraphicsTest, CanvasGroupsMultiplyTheAlphaOfTheirSubtree) {
    GameObject* outer = Node("outer", {});
    GameObject* inner = Node("inner", {}, outer);
    Image* image = Panel("image", {}, inner);
    image->color = {1, 0, 0, 0.8f};
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    ui->Build();
    // Each() also matches an empty container, so without this check a build that drew nothing
    // would pass the next line.
    ASSERT_FALSE(ui->drawList().vertices().empty());
    // 0.8 · 0.5 · 0.5 = 0.2. Exact comparison works because halving a float changes its exponent
    // and leaves the digits alone.
    EXPECT_THAT(ui->drawList().vertices(), Each(::testing::Field(&UiVertex::color, glm::vec4(1, 0, 0, 0.2f))));
    // The inner group now drops the outer factor but keeps its own: 0.8 · 0.5 = 0.4.
    innerGroup->ignoreParentGroups = true;
    ui->Build();
    EXPECT_FLOAT_EQ(ui->drawList().vertices()[0].color.a, 0.4f);
    innerGroup->alpha = 0.f;
    ui->Build();
    EXPECT_TRUE(ui->drawList().empty()) << "invisible geometry is left out";
}

TEST_F(UiGraphicsTest, AMaskCutsWhatItsChildrenDraw) {
    GameObject* view = Node("view", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    view->AddComponent<RectMask>();
    // The panel spans 960 to 1260 and the view 860 to 1060, so a strip 100 wide remains, at the
    // panel's full height of 100.
    Panel("wide", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 0}, {300, 100}}, view);
    ui->Build();
    const Coverage c = CoverageOf(ui->drawList());
    // The bounds come from the vertices, so the mask has to trim the geometry itself. Clipping at
    // draw time would leave this edge at 1260.
    EXPECT_NEAR(c.max.x, 960 + 100, 0.01);
    EXPECT_NEAR(c.min.x, 960, 0.01);
    EXPECT_NEAR(c.area, 100 * 100, 0.5);
}

TEST_F(UiGraphicsTest, PanelsAndTextsBatchIntoOneDrawCallAndSpritesBreakIt) {
    // A HUD's worth: 20 flat or rounded panels with a Chinese caption each.
    for (int i = 0; i < 20; ++i) {
        Image* panel = Panel("panel" + std::to_string(i), {{0, 0}, {0, 0}, {0, 0}, {20.f + 90.f * i, 40.f}, {80, 60}});
        // Alternating flat and rounded panels, with glyphs between them, puts all three kinds next
        // to each other in draw order. A separate texture for one of them would split the batch.
        panel->cornerRadius = i % 2 ? 12.f : 0.f;
        auto* text = Node("caption", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, panel->gameObject())->AddComponent<Text>();
        text->text = "生命" + std::to_string(i * 10) + "/100";
        text->fontSize = 20;
    }
    ui->Build();
    EXPECT_EQ(ui->drawList().drawCallCount(), 1);

    Image* icon = Panel("icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64}});
    // 2×2 pixels of four bytes each make the 16 bytes.
    icon->sprite = Sprite::Create(2, 2, std::vector<std::uint8_t>(16, 255), "gene");
    Panel("after", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {64, 64}});
    ui->Build();
    // The calls are everything before the icon, the icon, and the panel after it. That last panel
    // cannot join the first batch, because draw order has to be kept.
    ASSERT_EQ(ui->drawList().drawCallCount(), 3);
    EXPECT_EQ(ui->drawList().batches()[1].texture.sprite, icon->sprite.get());
}

TEST_F(UiGraphicsTest, PrefabsSetTheUiFieldsByNameAndRefuseBadNames) {
    tarsuvo_test::TempAssetRoot assets;
    const std::uint8_t pixels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::filesystem::create_directories(assets.root() / "Icon");
    // The last argument is the row stride, two pixels of four bytes. The file must exist before
    // Instantiate, which resolves "Icon/gene" under this root without its extension.
    ASSERT_TRUE(stbi_write_png((assets.root() / "Icon" / "gene.png").string().c_str(), 2, 2, 4, pixels, 8));
    // The child "bad" holds two deliberate mistakes: "Middle" is no alignment name, and Text has
    // no imageType.
    const nlohmann::json entry = nlohmann::json::parse(R"({"name":"hpBar",
        "rect":{"sizeDelta":[300,40]},
        "components":[
            {"type":"Image","color":[0,1,0,1],"sprite":"Icon/gene","imageType":"Filled","fillMethod":"Radial360",
             "fillAmount":0.3,"fillOrigin":2,"fillClockwise":false,"cornerRadius":8,"raycastTarget":false},
            {"type":"Button","interactable":false,"pressedScale":0.9}],
        "children":[{"name":"value","rect":{},"components":[
            {"type":"Text","text":"30%","fontSize":24,"alignment":"MiddleRight","effect":"Shadow","isWrapping":false},
            {"type":"CanvasGroup","alpha":0.5,"blocksRaycasts":false}]},
          {"name":"bad","rect":{},"components":[{"type":"Text","alignment":"Middle","imageType":3}]}]})");
    // The capture has to exist before Instantiate, because the field errors are logged while the
    // components are being set up.
    tarsuvo_test::LogCapture log;
    GameObject* bar = Instantiate(Prefab::FromJson(entry), canvasObject->transform());
    ASSERT_NE(bar, nullptr);
    auto* image = bar->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->width, 2);
    EXPECT_EQ(image->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(image->imageType, ImageType::Filled);
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.3f);
    EXPECT_EQ(image->fillOrigin, 2);
    EXPECT_FALSE(image->fillClockwise);
    EXPECT_FALSE(image->raycastTarget);
    auto* button = bar->GetComponent<Button>();
    EXPECT_FALSE(button->interactable);
    EXPECT_FLOAT_EQ(button->pressedScale, 0.9f);
    // The JSON names no target, so the button has to find the Image on its own object.
    EXPECT_EQ(button->targetGraphic.Get(), image) << "the button tints its own image";
    auto* text = bar->transform()->Find("value")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(text->text, "30%");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(text->effect, TextEffect::Shadow);
    EXPECT_FALSE(text->isWrapping);
    EXPECT_FLOAT_EQ(bar->transform()->Find("value")->gameObject()->GetComponent<CanvasGroup>()->alpha, 0.5f);

    auto* bad = bar->transform()->Find("bad")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(bad->alignment, TextAnchor::UpperLeft) << "a wrong name keeps the default";
    EXPECT_EQ(log.Count("alignment"), 1);
    // The Image's valid imageType must log nothing, so the single message belongs to the Text.
    EXPECT_EQ(log.Count("imageType"), 1) << "a field the type does not have is named";
}

// ---- text

class UiTextTest : public UiGraphicsTest {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests below can rely on a
        // default font.
        if (!Font::Default()) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    }
    static TextLayout Lay(const std::string& text, float width, TextAnchor alignment = TextAnchor::UpperLeft, bool wrap = true) {
        TextLayout::Settings s;
        s.fontSize = 30;
        s.size = {width, 400};
        s.alignment = alignment;
        s.isWrapping = wrap;
        return TextLayout::Build(text, s, Font::Default());
    }
    // A line is a range in the layout's shared glyph array. The result includes spaces at the
    // line's end, as they are glyphs too.
    static std::u32string LineText(const TextLayout& layout, int line) {
        std::u32string out;
        const TextLayout::Line& l = layout.lines[static_cast<std::size_t>(line)];
        for (int i = 0; i < l.glyphCount; ++i) out.push_back(layout.glyphs[static_cast<std::size_t>(l.firstGlyph + i)].codePoint);
        return out;
    }
};

TEST_F(UiTextTest, AChineseLineHasAGlyphForEveryCodePoint) {
    const std::string line = "获得基因300";
    const TextLayout layout = Lay(line, 1000);
    // Length counts code points, not bytes: four Chinese characters and three digits give 7,
    // though the string takes 15 bytes.
    ASSERT_EQ(layout.glyphs.size(), Utf8::Length(line));
    EXPECT_EQ(layout.glyphs.size(), 7u);
    ASSERT_EQ(layout.lines.size(), 1u);
    for (std::size_t i = 1; i < layout.glyphs.size(); ++i) {
        EXPECT_GT(layout.glyphs[i].pen.x, layout.glyphs[i - 1].pen.x);
        EXPECT_EQ(layout.glyphs[i].pen.y, layout.glyphs[0].pen.y) << "one baseline";
    }
    EXPECT_GT(layout.glyphs[1].advance, layout.glyphs[5].advance) << "a Chinese character is wider than a digit";
    EXPECT_NEAR(layout.glyphs[0].advance, 30, 3) << "about one em";
}

TEST_F(UiTextTest, ChineseWrapsBetweenAnyTwoCharactersWithinTheWidth) {
    // Measuring the advance keeps the widths below independent of the font's exact metrics. At 4.5
    // em four characters fit and a fifth does not.
    const float em = Lay("你", 1000).glyphs[0].advance;
    const TextLayout layout = Lay("你好世界你好世界", em * 4.5f);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(LineText(layout, 0), U"你好世界");
    EXPECT_EQ(LineText(layout, 1), U"你好世界");
    for (const TextLayout::Line& l : layout.lines) EXPECT_LE(l.width, em * 4.5f);
    EXPECT_EQ(layout.glyphs[4].pen.x, 0.f) << "the second line starts at the left edge";
    // Layout y grows upward, so a later line has a lower baseline.
    EXPECT_LT(layout.lines[1].baseline, layout.lines[0].baseline);
}

TEST_F(UiTextTest, ClosingPunctuationNeverStartsALine) {
    const float em = Lay("一", 1000).glyphs[0].advance;
    // Four characters fit in 4.2 em and the comma would be fifth. It may not open a line, so 四
    // moves down with it, leaving three above and four below.
    const TextLayout layout = Lay("一二三四，五六", em * 4.2f);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(LineText(layout, 0), U"一二三");
    EXPECT_EQ(LineText(layout, 1), U"四，五六");
}

TEST_F(UiTextTest, LatinWrapsAtSpacesAndNewlinesAlwaysBreak) {
    const float width = Lay("hello world", 1000).width + 1;
    const TextLayout layout = Lay("hello world again", width);
    ASSERT_EQ(layout.lines.size(), 2u);
    // The space at the break stays on the first line, although the width left just one unit to
    // spare.
    EXPECT_EQ(LineText(layout, 0), U"hello world ");
    EXPECT_EQ(LineText(layout, 1), U"again");

    const TextLayout lines = Lay("攻击\n防御", 1000);
    EXPECT_EQ(lines.glyphs.size(), 4u) << "a line break is no glyph";
    EXPECT_EQ(lines.lines.size(), 2u);

    const TextLayout unwrapped = Lay("你好世界你好世界", 40, TextAnchor::UpperLeft, false);
    EXPECT_EQ(unwrapped.lines.size(), 1u) << "without wrapping a line runs past the edge";
    EXPECT_GT(unwrapped.width, 40.f);
}

TEST_F(UiTextTest, AlignmentPlacesTheLinesInTheRectangle) {
    const TextLayout left = Lay("基因", 400, TextAnchor::UpperLeft);
    const TextLayout centre = Lay("基因", 400, TextAnchor::MiddleCenter);
    const TextLayout right = Lay("基因", 400, TextAnchor::LowerRight);
    EXPECT_EQ(left.glyphs[0].pen.x, 0.f);
    EXPECT_NEAR(centre.glyphs[0].pen.x, (400 - centre.width) / 2, 0.01);
    EXPECT_NEAR(right.glyphs[1].pen.x + right.glyphs[1].advance, 400, 0.01);
    EXPECT_GT(left.lines[0].baseline, centre.lines[0].baseline);
    EXPECT_GT(centre.lines[0].baseline, right.lines[0].baseline);
    // Both layouts hold the same text at the same height, so moving from top to bottom shifts the
    // baseline by exactly the unused height.
    EXPECT_NEAR(left.lines[0].baseline - right.lines[0].baseline, 400 - left.height, 0.01)
        << "upper and lower blocks touch the top and the bottom";
}

TEST_F(UiTextTest, ATextDrawsItsGlyphsFromTheAtlasWithAnOutlineUnderneath) {
    auto* text = Node("hpText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100}})->AddComponent<Text>();
    text->text = "生命 100/100";
    text->fontSize = 40;
    text->color = {1, 1, 0, 1};
    ui->Build();
    // Ten code points less the space leave 9 quads, so 18 triangles plain and 90 with the outline.
    const std::size_t inked = Utf8::Length(text->text) - 1;   // the space has no ink
    EXPECT_EQ(ui->drawList().triangleCount(), inked * 2);
    // Every quad samples pixels that hold ink.
    const Texture& atlas = *ui->atlas().texture();
    int inkedPixels = 0;
    for (std::uint8_t a : atlas.pixels()) inkedPixels += a > 128;
    EXPECT_GT(inkedPixels, 200);
    const Coverage c = CoverageOf(ui->drawList());
    const Rect area = ScreenRect(text->gameObject());
    EXPECT_GE(c.min.x, area.x - 0.5f);
    EXPECT_LE(c.max.x, area.x + area.width + 0.5f);

    text->effect = TextEffect::Outline;
    ui->Build();
    EXPECT_EQ(ui->drawList().triangleCount(), inked * 2 * 5) << "four offset copies, then the text";
    // Vertices come in draw order: the first belongs to an outline copy underneath, the last to
    // the text on top.
    EXPECT_EQ(ui->drawList().vertices()[0].color, glm::vec4(0, 0, 0, 0.5f));
    EXPECT_EQ(ui->drawList().vertices().back().color, text->color);
    EXPECT_EQ(ui->drawList().drawCallCount(), 1);
}

TEST_F(UiTextTest, BestFitShrinksTheTextUntilItFits) {
    auto* text = Node("msg", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40}})->AddComponent<Text>();
    text->text = "基因不足，无法购买";
    text->fontSize = 40;
    text->isBestFit = true;
    text->minSize = 8;
    // No Build has run, so layout() has to do the fitting on request. Nine characters need about
    // 360 units at size 40; 200 / 9 puts the one-line size near 22.
    const TextLayout& laid = text->layout();
    EXPECT_LT(laid.fontSize, 40);
    EXPECT_TRUE(laid.Fits({200, 40}));
    EXPECT_EQ(laid.lines.size(), 1u);
}

TEST(Utf8, BadBytesReadAsReplacementCharacters) {
    // The literal is split because "\xffb" would be read as one longer hex escape.
    EXPECT_EQ(Utf8::Decode("a\xff" "b"), (std::u32string{U'a', Utf8::kReplacement, U'b'}));
    // These are the first two of the three bytes of 基. Each stray byte gives its own replacement
    // character.
    EXPECT_EQ(Utf8::Decode("\xe5\x9f"), (std::u32string{Utf8::kReplacement, Utf8::kReplacement})) << "cut short";
    // Decoded loosely, these two bytes would give '/', which has a one-byte form, so the longer
    // spelling is refused.
    EXPECT_EQ(Utf8::Decode("\xc0\xaf"), (std::u32string{Utf8::kReplacement, Utf8::kReplacement})) << "overlong";
    EXPECT_EQ(Utf8::Encode(Utf8::Decode("基因X")), "基因X");
    EXPECT_EQ(Utf8::Length("找不到id为：3的Touch"), 14u);
}

// ---- the clip player

class UiAnimationTest : public UiTest {};

TEST_F(UiAnimationTest, TheHurtFlashFadesInAndOutAndHoldsItsLastValue) {
    const nlohmann::json prefab = nlohmann::json::parse(R"({"name":"HitImg",
        "rect":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
        "components":[
            {"type":"Image","color":[1,0,0,0],"raycastTarget":false},
            {"type":"UiAnimation","clips":[{"name":"HitEffect","tracks":[
                {"path":"","property":"Alpha","keys":[[0,0],[0.1,0.6],[0.6,0]]},
                {"path":"","property":"Scale","keys":[[0,1.2],[0.6,1]]}]}]}]})");
    GameObject* flash = Instantiate(Prefab::FromJson(prefab), canvasObject->transform());
    ASSERT_NE(flash, nullptr);
    auto* animation = flash->GetComponent<UiAnimation>();
    auto* image = flash->GetComponent<Image>();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->clips.size(), 1u);
    // The length is the time of the last key, 0.6 in both tracks.
    EXPECT_NEAR(animation->clips[0].length(), 0.6f, 1e-6);

    ASSERT_TRUE(animation->Play("HitEffect"));
    Frame(0.05);
    // Halfway to the key at 0.1, alpha is half of 0.6. With no CanvasGroup on the object, the
    // track drives the image's colour.
    EXPECT_NEAR(image->color.a, 0.3f, 1e-4);
    EXPECT_NEAR(flash->transform()->localScale().x, 1.2f - 0.2f * (0.05f / 0.6f), 1e-4);
    Frame(0.05);
    EXPECT_NEAR(image->color.a, 0.6f, 1e-4);
    Frame(0.25);
    // The clip is at 0.35, halfway between the keys at 0.1 and 0.6.
    EXPECT_NEAR(image->color.a, 0.3f, 1e-4);
    Frame(0.5);
    // The time is now 0.85, past the end, so the clip stops and its last key stays applied.
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_NEAR(image->color.a, 0.f, 1e-6);
    EXPECT_EQ(image->color.r, 1.f) << "only the alpha is animated";

    // Played again mid-way, it starts over.
    animation->Play("HitEffect");
    Frame(0.1);
    animation->Play("HitEffect");
    // No frame runs after the second Play, so Play itself must apply the keys at time 0. Alpha
    // stood at 0.6 just before.
    EXPECT_NEAR(image->color.a, 0.f, 1e-6);
    EXPECT_TRUE(animation->IsPlaying("HitEffect"));
}

TEST_F(UiAnimationTest, AlphaGoesToTheCanvasGroupAndPausedGameTimeHoldsTheClip) {
    Image* image = Panel("tip", {});
    auto* group = image->gameObject()->AddComponent<CanvasGroup>();
    auto* animation = image->gameObject()->AddComponent<UiAnimation>();
    UiAnimationClip clip;
    clip.name = "Fade";
    clip.tracks.push_back({"", UiAnimatedProperty::Alpha, {{0, glm::vec4(1)}, {1, glm::vec4(0)}}});
    animation->clips.push_back(clip);
    animation->Play("Fade");
    world.clock().SetTimeScale(0.f);
    Frame(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.f) << "game time stands still";
    EXPECT_FLOAT_EQ(image->color.a, 1.f) << "the group takes the alpha, not the image";
    animation->useUnscaledTime = true;
    Frame(0.5);
    // Just this frame's 0.5 counts. Had the paused frame advanced the clip as well, it would have
    // reached 1 and alpha 0.
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);

    tarsuvo_test::LogCapture log;
    EXPECT_FALSE(animation->Play("Missing"));
    EXPECT_EQ(log.Count("no clip named 'Missing'"), 1);
    EXPECT_TRUE(animation->IsPlaying("Fade")) << "a failed Play leaves the clip playing";
}

}  // namespace
}  // namespace eng::test
