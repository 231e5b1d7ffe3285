// The HUD and the full map laid out on landscape phones of 16:9, 19.5:9, 20:9 and 21:9: every
// button big enough for a thumb and clear of the notch and the rounded corners, nothing on top
// of anything else, the joystick's corner left free, everything on the screen and every
// caption inside its box, in each language.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/JsonConfigData.h"
#include "game/core/LangManager.h"
#include "game/ui/MapCtrl.h"
#include "game/ui/MapView.h"
#include "game/ui/MonsterMsgCtrl.h"
#include "tests/fixtures/game/CaptionFit.h"
#include "tests/fixtures/hud/HudWorld.h"
#include "tests/fixtures/game/ScreenBox.h"

namespace {

using tarsuvo_test::HudWorld;

// Where the scene's joystick takes the thumb: the bottom-left corner, in layout units.
constexpr glm::vec2 kJoystickArea{640.f, 560.f};
// A touch target's short side, as a share of the screen's width.
constexpr float kMinTouchShare = 0.045f;

using Box = tarsuvo_test::ScreenBox;
// Gives an object's box in screen pixels, the unit of the limits checked below. Values in layout
// units, such as kJoystickArea, have to be multiplied by ScaleFactor() before they are compared
// with such a box.
Box ScreenBox(const eng::GameObject* go) { return Box::Of(go); }

// One parameter of the suite: the screen to imitate and the language to show on it. The fixture's
// constructor applies both, so a test body finds them in force before it opens a view.
struct Phone {
    int width, height;
    const char* aspect;
    float notch;   // pixels a long side loses to the notch and the corners: 4 % of the width from 19:9 on
    Language language = Language::Chinese;
};
// gtest finds this overload through the type's namespace and uses it to print the parameter of a
// failing test; without it the struct would show up as raw bytes.
void PrintTo(const Phone& phone, std::ostream* out) {
    *out << phone.width << "x" << phone.height << " (" << phone.aspect << ") in " << LangManager::Code(phone.language);
}

// Each phone in each language.
std::vector<Phone> Phones() {
    // The notch is worked out by hand from the width: 2340 * 0.04 = 93.6, 2400 * 0.04 = 96 and
    // 2520 * 0.04 = 100.8. The 16:9 and 18:9 screens are below the 19:9 limit and lose nothing. A
    // new row needs its own figure, since nothing here computes it.
    const Phone phones[] = {{1920, 1080, "16:9", 0.f}, {2340, 1080, "19.5:9", 93.6f}, {2400, 1080, "20:9", 96.f},
                            {2520, 1080, "21:9", 100.8f}, {1280, 720, "16:9 small", 0.f}, {2160, 1080, "18:9", 0.f}};
    // Six screens in two languages make twelve parameters, the Chinese ones first.
    std::vector<Phone> out;
    for (const Language language : {Language::Chinese, Language::English}) {
        // Taken by value on purpose: the table is const, and each copy gets its own language
        // before it is stored.
        for (Phone phone : phones) {
            phone.language = language;
            out.push_back(phone);
        }
    }
    return out;
}

// Runs the HUD's world once per phone and holds the checks the tests share. The checks take boxes
// in pixels and use EXPECT, so one run reports each offending element instead of stopping at the
// first.
class HudLayoutTest : public HudWorld, public ::testing::WithParamInterface<Phone> {
protected:
    // The order matters: the screen gets its size first, then the canvas refreshes so that its
    // scale factor belongs to that size. The language is set here too, before a test opens a view
    // and its captions are measured.
    HudLayoutTest() {
        eng::Screen::SetSize(GetParam().width, GetParam().height);
        canvasObject->GetComponent<eng::Canvas>()->Refresh();
        LangManager::GetInstance().Set(GetParam().language);
    }
    // Pixels per layout unit on this phone. It is read from the canvas at each call, so it follows
    // a later refresh.
    float ScaleFactor() const { return canvasObject->GetComponent<eng::Canvas>()->scaleFactor(); }
    float Width() const { return static_cast<float>(GetParam().width); }
    float Height() const { return static_cast<float>(GetParam().height); }

    // Half a pixel of slack on each side absorbs rounding in the scaled layout; an element may
    // reach the edge exactly.
    void ExpectOnScreen(const Box& box) const {
        EXPECT_GE(box.min.x, -0.5f) << box.name;
        EXPECT_GE(box.min.y, -0.5f) << box.name;
        EXPECT_LE(box.max.x, Width() + 0.5f) << box.name;
        EXPECT_LE(box.max.y, Height() + 0.5f) << box.name;
    }
    // The screen without its notch sides.
    Box SafeRegion() const {
        // The notch is taken off both ends of the long side, because the phone can be held either
        // way round, while the full height stays usable. On 2400x1080 the region runs from x = 96
        // to x = 2304.
        return Box{"safe area", glm::vec2(GetParam().notch, 0.f), glm::vec2(Width() - GetParam().notch, Height())};
    }
    // The limit grows with the screen's width: 0.045 * 1920 = 86.4 px, but 108 px at 2400 and 57.6
    // px at 1280. The short side counts, so a long thin button does not pass by its length.
    void ExpectBigEnough(const Box& box) const {
        EXPECT_GE(box.ShortSide(), kMinTouchShare * Width())
            << box.name << " is " << box.ShortSide() << " px across on a " << GetParam().aspect << " screen";
    }
    // Compares each pair once: j starts behind i, so a box is never held against itself, which
    // would count as an overlap.
    static void ExpectApart(const std::vector<Box>& boxes) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << boxes[i].name << " overlaps " << boxes[j].name;
            }
        }
    }
    // Every text with something to say fits its box on one line (or its wrapped lines).
    static void ExpectCaptionsFit(eng::GameObject* root) {
        // The box measured against is the text's own rect in layout units, the same units as its
        // preferred size, so no scale factor comes in here.
        for (eng::Text* text : root->GetComponentsInChildren<eng::Text>(true)) {
            if (text->text.empty()) continue;
            const eng::Rect rect = text->rectTransform()->rect();
            // Each kind of text can fail in its own way. A best-fit text must end up with a layout
            // that fits in both directions; a wrapped one is bound to its width, so the height is
            // what can run over; a plain one stays on its line, so the width is.
            if (text->isBestFit) {
                EXPECT_TRUE(text->layout().Fits({rect.width, rect.height})) << text->gameObject()->name << ": " << text->text;
            } else if (text->isWrapping) {
                EXPECT_LE(text->preferredHeight(), rect.height + 0.5f)
                    << text->gameObject()->name << ": " << text->text;
            } else {
                EXPECT_LE(text->preferredWidth(), rect.width + 0.5f) << text->gameObject()->name << ": " << text->text;
            }
            // Covers the height of plain texts, which the branch above checks for width alone: a
            // 40 unit font in a box 30 high fails here.
            EXPECT_LE(static_cast<float>(text->layout().fontSize), rect.height + 0.5f) << text->gameObject()->name;
            // A wrapped or shrunk caption can fit its box and still be split in the middle of a
            // word, which the size checks cannot see.
            EXPECT_FALSE(tarsuvo_test::BreaksAWord(*text)) << text->gameObject()->name << ": " << text->text;
        }
    }
};

TEST_P(HudLayoutTest, EveryButtonIsBigEnoughApartFromTheRestAndClearOfTheJoystick) {
    GameView* hud = OpenGameView();
    ASSERT_NE(hud, nullptr);
    eng::GameObject* root = hud->gameObject();

    std::vector<Box> buttons;
    for (eng::Button* button : root->GetComponentsInChildren<eng::Button>(true)) {
        buttons.push_back(ScreenBox(button->gameObject()));
    }
    // Runs parallel to buttons, index for index. The attack button's box is looked up further down
    // by the position of its name, so the two lists must keep the same order.
    std::vector<std::string> names;
    for (const Box& b : buttons) names.push_back(b.name);
    // Names the buttons that have to be there. Without this a button lost from the template would
    // simply drop out of the checks below and the test would still pass.
    for (const char* expected : {"atkBtn", "eatBtn", "upBtn", "speedBtn", "exBtn", "setBtn", "Map", "addBtn"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << "no button " << expected;
    }
    for (const Box& b : buttons) ExpectBigEnough(b);

    // A copy, so that the panels join the overlap and screen checks but stay out of the size
    // comparison with the attack button, which walks the buttons alone.
    std::vector<Box> elements = buttons;
    for (const char* panel : {"statePanel", "powerGroup", "monsterMsg"}) {
        eng::Transform* t = hud->transform()->Find(panel);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(t, nullptr) << panel;
        elements.push_back(ScreenBox(t->gameObject()));
    }
    ExpectApart(elements);

    // The origin is the screen's bottom-left corner and y grows upwards. At a scale factor of 1
    // the area covers x 0 to 640 and y 0 to 560.
    const Box joystick{"joystick area", glm::vec2(0.f), kJoystickArea * ScaleFactor()};
    for (const Box& e : elements) {
        EXPECT_FALSE(e.Overlaps(joystick)) << e.name << " sits where the thumb steers";
        ExpectOnScreen(e);
    }

    // The attack button is the biggest action button, at the bottom right.
    const Box& atk = buttons[static_cast<std::size_t>(std::find(names.begin(), names.end(), "atkBtn") - names.begin())];
    for (const Box& b : buttons) {
        // The minimap is a button too, but it opens the full map and is no action button, so it
        // may be larger than the attack button.
        if (b.name != "atkBtn" && b.name != "Map") {
            EXPECT_GT(atk.ShortSide(), b.ShortSide()) << b.name;
        }
    }
    // On 1920x1080 the button's left edge must lie beyond x = 1440 and its top edge below y = 432.
    EXPECT_GT(atk.min.x, Width() * 0.75f);
    EXPECT_LT(atk.max.y, Height() * 0.4f);
}

TEST_P(HudLayoutTest, EveryButtonAndPanelKeepsInsideTheSafeArea) {
    GameView* hud = OpenGameView();
    ASSERT_NE(hud, nullptr);
    // Lets some frames pass, so that the HUD has taken up its place for this screen before it is
    // measured.
    RunFor(0.1);
    const Box safe = SafeRegion();
    std::vector<Box> elements;
    for (eng::Button* button : hud->gameObject()->GetComponentsInChildren<eng::Button>(true)) {
        elements.push_back(ScreenBox(button->gameObject()));
    }
    // Keeps the loop below from passing on a list that is nearly empty; eight is the number of
    // buttons the previous test asks for by name.
    ASSERT_GE(elements.size(), 8u);
    for (const char* panel : {"statePanel", "powerGroup", "monsterMsg"}) {
        elements.push_back(ScreenBox(hud->transform()->Find(panel)->gameObject()));
    }
    for (const Box& e : elements) {
        EXPECT_TRUE(e.Inside(safe)) << e.name << " spans x " << e.min.x << " .. " << e.max.x << ", the safe area "
                                    << safe.min.x << " .. " << safe.max.x;
    }
    // The corner buttons sit at their margin from the safe area's edge, not further in.
    const Box set = ScreenBox(hud->transform()->Find("setBtn")->gameObject());
    const Box state = ScreenBox(hud->transform()->Find("statePanel")->gameObject());
    // Being inside the safe area would also hold for a button far too close to the middle, so the
    // distance itself is checked. On a screen 2400 wide at scale 1, setBtn's right edge belongs at
    // 2400 - 96 - 30 = 2274.
    EXPECT_NEAR(safe.max.x - set.max.x, 30.f * ScaleFactor(), 0.5f);
    EXPECT_NEAR(state.min.x - safe.min.x, 30.f * ScaleFactor(), 0.5f);
}

TEST_P(HudLayoutTest, CaptionsFitTheirBoxesEvenWithLargeNumbers) {
    // The values are set before the HUD opens, so that its captions are built up from them. They
    // are chosen for their length: the health caption alone becomes eleven characters.
    Player().Level = 99;
    Player().HP = 99999;
    Player().maxHP = 99999;
    Saved().coins = 9999999;
    GameView* hud = OpenGameView([](GameView* view) {
        view->monsterMsgCtrl->gameObject()->SetActive(true);  // its texts too
    });
    ASSERT_NE(hud, nullptr);
    // Fills the creature panel for the current kind; its texts would otherwise be measured without
    // this content.
    hud->monsterMsgCtrl->InitMsg();
    RunFor(1.2);  // the health caption and the coin count have arrived
    // Proves that the long caption is really on show. If the HUD still displayed a shorter one,
    // the fit check below would pass without testing the worst case.
    ASSERT_EQ(hud->hpText->text, "99999/99999");
    ExpectCaptionsFit(hud->gameObject());
}

TEST_P(HudLayoutTest, EveryKindsNameAndDescriptionFitTheCreaturePanel) {
    GameView* hud = OpenGameView([](GameView* view) { view->monsterMsgCtrl->gameObject()->SetActive(true); });
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(JsonConfigData::monsterData.size(), 12u);
    // Walks the table by index, since a row's index is the kind's number. The HUD stays open and
    // is refilled for each kind, and SCOPED_TRACE puts the kind into a failure's message.
    for (int kind = 0; kind < static_cast<int>(JsonConfigData::monsterData.size()); ++kind) {
        SCOPED_TRACE(kind);
        // InitMsg takes the kind from the player's record, so the record has to change first.
        Player().modelType = kind;
        hud->monsterMsgCtrl->InitMsg();
        // Makes sure the panel was refilled: a name left over from the previous kind would be
        // measured again and hide a caption that is too long.
        EXPECT_EQ(hud->monsterMsgCtrl->nameText->text, MonsterName(JsonConfigData::monsterData[static_cast<std::size_t>(kind)]));
        ExpectCaptionsFit(hud->monsterMsgCtrl->gameObject());
    }
}

TEST_P(HudLayoutTest, TheFullMapFitsTheScreenWithItsCloseButtonBesideThePicture) {
    Ui().ShowView<MapView>(PathData::View_MapView);
    // The view is not there as soon as ShowView returns, so frames are run until it can be
    // fetched. ASSERT stops the test before a null map is used.
    ASSERT_TRUE(RunUntil([] { return Ui().GetView<MapView>(PathData::View_MapView) != nullptr; }));
    MapView* map = Ui().GetView<MapView>(PathData::View_MapView);
    RunFor(1.1);  // the opening shake has settled
    const Box view = ScreenBox(map->view.Get());
    const Box picture = ScreenBox(map->map->gameObject());
    eng::Transform* close = map->view->transform()->Find("closeBtn");
    ASSERT_NE(close, nullptr);
    const Box closeBtn = ScreenBox(close->gameObject());
    ExpectOnScreen(view);
    ExpectBigEnough(closeBtn);
    EXPECT_FALSE(closeBtn.Overlaps(picture));
    // Compares the width with the height in pixels, so a map stretched in one direction fails.
    EXPECT_NEAR(picture.max.x - picture.min.x, picture.max.y - picture.min.y, 0.5f) << "a square map";
    for (eng::Button* button : map->gameObject()->GetComponentsInChildren<eng::Button>(true)) {
        ExpectBigEnough(ScreenBox(button->gameObject()));
    }
    ExpectCaptionsFit(map->gameObject());
}

// The width, height and language code together make each name unique, for example 1920x1080
// followed by the code. The aspect text would not do: gtest allows letters, digits and underscores
// in these names, and "19.5:9" has a dot and a colon.
INSTANTIATE_TEST_SUITE_P(LandscapePhones, HudLayoutTest,
                         ::testing::ValuesIn(Phones()), [](const ::testing::TestParamInfo<Phone>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    std::string(LangManager::Code(info.param.language));
                         });

// ---- the templates against the configuration

class HudTemplateTest : public HudWorld {};

TEST_F(HudTemplateTest, TheRowsOfSegmentsAndStarsHoldTheLongestKind) {
    GameView* hud = OpenGameView();
    ASSERT_NE(hud, nullptr);
    // The length of the rows is fixed in the templates, while upLevel comes from the
    // configuration. Raising the largest upLevel from, say, 8 to 9 therefore requires a ninth
    // child in both rows. The ASSERT below keeps an empty table from comparing zero with zero.
    int longest = 0;
    for (const MonsterData& row : JsonConfigData::monsterData) longest = std::max(longest, row.upLevel);
    ASSERT_GT(longest, 0);
    EXPECT_EQ(hud->exGroup->transform()->childCount(), longest);
    EXPECT_EQ(hud->monsterMsgCtrl->lvs->transform()->childCount(), longest);
    for (int i = 0; i < hud->exGroup->transform()->childCount(); ++i) {
        eng::Transform* segment = hud->exGroup->transform()->GetChild(i);
        // The first child is the segment's fill and has to carry an Image; the count is checked
        // first because GetChild(0) needs a child.
        ASSERT_GT(segment->childCount(), 0) << "segment " << i << " has no fill";
        EXPECT_NE(segment->GetChild(0)->gameObject()->GetComponent<eng::Image>(), nullptr) << "segment " << i;
    }
}

// Turning to a longer screen while the HUD is up moves its edge buttons in from the notch, and
// back out on a shorter one, by the inset alone.
TEST_F(HudTemplateTest, TheEdgeButtonsFollowTheScreenInAndOutOfTheNotch) {
    eng::Screen::SetSize(1920, 1080);
    GameView* hud = OpenGameView();
    ASSERT_NE(hud, nullptr);
    RunFor(0.1);
    // Looks the element up and measures it again at each call, so a call after a resize sees the
    // new place. The three boxes below are copies and keep the places from before the first turn.
    auto box = [hud](const char* name) { return ScreenBox(hud->transform()->Find(name)->gameObject()); };
    const Box set = box("setBtn"), ex = box("exBtn"), msg = box("monsterMsg");
    EXPECT_NEAR(set.max.x, 1920.f - 30.f, 0.5f);
    EXPECT_NEAR(ex.min.x, 30.f, 0.5f);
    // The second pass repeats the turn from a layout that has already been moved once, so an inset
    // that piled up from turn to turn would show.
    for (int pass = 0; pass < 2; ++pass) {
        eng::Screen::SetSize(2400, 1080);
        RunFor(0.1);
        // With a scale factor of 1 the numbers are pixels: the right edge comes to 2400 - 96 - 30
        // = 2274, and exBtn's left edge to 96 + 30 = 126.
        EXPECT_NEAR(box("setBtn").max.x, 2400.f - 96.f - 30.f, 0.5f);
        EXPECT_NEAR(box("exBtn").min.x, 96.f + 30.f, 0.5f);
        // The screen grows by 480 and its centre moves by half of that, 240. The notch does not
        // enter, since it takes the same amount from both ends.
        EXPECT_NEAR(box("monsterMsg").min.x, msg.min.x + 240.f, 0.5f) << "the middle stays the middle";
        eng::Screen::SetSize(1920, 1080);
        RunFor(0.1);
        EXPECT_NEAR(box("setBtn").max.x, set.max.x, 0.5f);
        EXPECT_NEAR(box("exBtn").min.x, ex.min.x, 0.5f);
        EXPECT_NEAR(box("monsterMsg").min.x, msg.min.x, 0.5f);
    }
}

TEST_F(HudTemplateTest, EveryFieldOfTheViewsIsSetByTheirTemplates) {
    GameView* hud = OpenGameView();
    ASSERT_NE(hud, nullptr);
    // These references are filled from the template by name or path and not by the compiler, so a
    // renamed node would leave one empty without a build error.
    EXPECT_TRUE(hud->hpText && hud->moistrueText && hud->hungryText && hud->lvText);
    EXPECT_TRUE(hud->hpImgValue && hud->moistrueValue && hud->hungryValue);
    EXPECT_TRUE(hud->exGroup && hud->powerGroup && hud->mapCtrl && hud->monsterMsgCtrl);
    EXPECT_TRUE(hud->runEffect && hud->eatBtn && hud->upBtn);
    EXPECT_FALSE(hud->runEffect->activeSelf()) << "the creature starts walking";
    EXPECT_TRUE(hud->mapCtrl->map && hud->mapCtrl->bossList);
    EXPECT_TRUE(hud->monsterMsgCtrl->nameText && hud->monsterMsgCtrl->msgText && hud->monsterMsgCtrl->lvs);
    // Flying genes land on the middle of the counter's icon.
    const Box icon = ScreenBox(hud->powerGroup->gameObject());
    // Checks that the object's position, which is the target of the flight, coincides with the
    // centre of its box: a pivot at a corner would move it off by half the icon's size.
    EXPECT_NEAR(hud->powerGroup->position().x, (icon.min.x + icon.max.x) * 0.5f, 0.5f);
    EXPECT_NEAR(hud->powerGroup->position().y, (icon.min.y + icon.max.y) * 0.5f, 0.5f);
    for (const eng::Ref<eng::Image>& bar : {hud->hpImgValue, hud->moistrueValue, hud->hungryValue}) {
        EXPECT_EQ(bar->imageType, eng::ImageType::Filled) << bar->gameObject()->name;
    }

    Ui().ShowView<MapView>(PathData::View_MapView);
    ASSERT_TRUE(RunUntil([] { return Ui().GetView<MapView>(PathData::View_MapView) != nullptr; }));
    MapView* map = Ui().GetView<MapView>(PathData::View_MapView);
    EXPECT_TRUE(map->blackBg && map->view && map->map && map->playerImg);
    // The marker is placed by its local position, worked out from the map's own rect, so it has to
    // hang below the map object for that position to mean a place on the picture.
    EXPECT_TRUE(map->playerImg->transform()->IsChildOf(map->map.Get()));
}

}  // namespace
