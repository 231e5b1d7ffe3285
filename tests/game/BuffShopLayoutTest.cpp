// The buff cards, the single card, the level-up summary and the shop laid out on landscape
// phones from 16:9 to 21:9: each dialog inside the screen and inside 1800 x 1000 layout units,
// every button big enough for a thumb, inside its dialog and clear of every other, and every
// caption inside its box even with large numbers, in each language.

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/LangManager.h"
#include "game/ui/BuffView.h"
#include "game/ui/ShopView.h"
#include "game/ui/SingleBuffView.h"
#include "game/ui/UpgradeView.h"
#include "tests/fixtures/game/CaptionFit.h"
#include "tests/fixtures/game/ScreenBox.h"
#include "tests/game/BuffShopWorld.h"

namespace {

// Layout units, not pixels: the checks multiply both limits by Scale() before comparing them with
// boxes measured on the screen.
constexpr float kMinButtonUnits = 100.f;
constexpr glm::vec2 kMaxDialogUnits{1800.f, 1000.f};

using Box = tarsuvo_test::ScreenBox;
Box ScreenBox(const eng::GameObject* go) { return Box::Of(go); }

// One test case: a screen size in pixels and the language its captions are drawn in.
struct Phone {
    int width, height;
    Language language;
};
// GoogleTest finds this by argument-dependent lookup and prints the case with it when a test
// fails, so it must stay in the namespace of Phone.
void PrintTo(const Phone& phone, std::ostream* out) {
    *out << phone.width << "x" << phone.height << " in " << LangManager::Code(phone.language);
}

class BuffShopLayoutTest : public tarsuvo_test::BuffShopWorld, public ::testing::WithParamInterface<Phone> {
protected:
    // The base class has already built the world, so the canvas has to be refreshed here, after
    // the new size is set, for Scale() to match this phone. The language is chosen before Check
    // opens a view.
    BuffShopLayoutTest() {
        eng::Screen::SetSize(GetParam().width, GetParam().height);
        canvasObject->GetComponent<eng::Canvas>()->Refresh();
        LangManager::GetInstance().Set(GetParam().language);
    }
    // Pixels per layout unit. At a factor of 0.5, for example, a button's shorter side must
    // measure at least 100 * 0.5 - 0.5 = 49.5 pixels.
    float Scale() const { return canvasObject->GetComponent<eng::Canvas>()->scaleFactor(); }

    // Opens `name` (after `prepare`), lets its opening settle and checks the whole dialog.
    void Check(const std::string& name, const std::function<void()>& prepare, double settle) {
        SCOPED_TRACE(name);
        // Runs before the view is requested, so the numbers it sets are in place when the captions
        // are filled in.
        if (prepare) prepare();
        BaseView* view = Open<BaseView>(name);
        // A failed ASSERT leaves only this call of Check; the test body goes on to the next
        // dialog.
        ASSERT_NE(view, nullptr);
        RunFor(settle);
        eng::Transform* dialogNode = view->transform()->Find("view");
        ASSERT_NE(dialogNode, nullptr);
        const Box dialog = ScreenBox(dialogNode->gameObject());
        const Box screen{"screen", glm::vec2(0.f), glm::vec2(GetParam().width, GetParam().height)};
        EXPECT_TRUE(dialog.Inside(screen));
        // The half pixel here and below absorbs rounding in the scaled layout.
        EXPECT_LE(dialog.Size().x, kMaxDialogUnits.x * Scale() + 0.5f);
        EXPECT_LE(dialog.Size().y, kMaxDialogUnits.y * Scale() + 0.5f);

        std::vector<Box> buttons;
        for (eng::Button* button : view->gameObject()->GetComponentsInChildren<eng::Button>(true)) {
            buttons.push_back(ScreenBox(button->gameObject()));
        }
        // Without a button the loop below would pass having checked nothing.
        EXPECT_FALSE(buttons.empty());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const Box& b = buttons[i];
            EXPECT_GE(std::min(b.Size().x, b.Size().y), kMinButtonUnits * Scale() - 0.5f) << b.name;
            EXPECT_TRUE(b.Inside(dialog)) << b.name;
            // Starting at i + 1 compares each pair once and never a button with itself.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                EXPECT_FALSE(b.Overlaps(buttons[j])) << b.name << " overlaps " << buttons[j].name;
            }
        }

        for (eng::Text* text : view->gameObject()->GetComponentsInChildren<eng::Text>(true)) {
            if (text->text.empty()) continue;
            const eng::Rect rect = text->rectTransform()->rect();
            const std::string what = text->gameObject()->name + ": " + text->text;
            // What can overflow depends on the mode: best-fit text must fit in both directions,
            // wrapped text can only grow too tall, and unwrapped text is measured by its width.
            if (text->isBestFit) {
                EXPECT_TRUE(text->layout().Fits({rect.width, rect.height})) << what;
            } else if (text->isWrapping) {
                EXPECT_LE(text->preferredHeight(), rect.height + 0.5f) << what;
            } else {
                EXPECT_LE(text->preferredWidth(), rect.width + 0.5f) << what;
            }
            // Covers the height of unwrapped text, which the branch above leaves unchecked.
            EXPECT_LE(static_cast<float>(text->layout().fontSize), rect.height + 0.5f) << what;
            // A caption can pass the size checks by splitting a word across lines, so that is
            // ruled out separately.
            EXPECT_FALSE(tarsuvo_test::BreaksAWord(*text)) << what;
        }
        // The four dialogs share one world, so each is hidden and given time to go before the next
        // is measured.
        Ui().HideView(name);
        RunFor(0.3);
    }
};

TEST_P(BuffShopLayoutTest, TheCardsTheSummaryAndTheShopFitWithRoomForEveryButton) {
    Check(PathData::View_BuffView, nullptr, 1.3);
    Check(
        PathData::View_SingleBuffView,
        [] {
            // The longest description, ahead of the view's arrival.
            Ui().ShowView<SingleBuffView>(PathData::View_SingleBuffView,
                                          [](SingleBuffView* view) { view->ShowCard(BuffType::Ex); });
        },
        1.05);
    Check(
        PathData::View_UpgradeView,
        [this] {
            // These values outlive this dialog: the shop check below overwrites some of them,
            // while others, such as Level, stay as set here.
            Saved().Level = 999;
            Saved().extraAtkValue = 99999;
            Saved().extraHp = 99999;
            Saved().maxHP = 99999;
            player->atkValue = 99999;
            player->defense = 999.5f;
            Saved().extraDefense = 9990;
        },
        0.1);
    Check(
        PathData::View_ShopView,
        [this] {
            Game().coins = 99999999;
            Saved().extraAtkValue = 99999;
            Saved().extraHp = 99980;
            Saved().Bld = 9999;
            // The double that 1.1 + 0.1 yields. Printed unrounded it takes 18 characters, which
            // makes it a hard case for the caption's width.
            Saved().Speed = 1.2000000000000002;
            Saved().Range = 9.9;
        },
        1.05);
}

// Three sizes in two languages: 1920x1080 and 1280x720 share the 16:9 shape at different scales,
// and 2520x1080 is 21:9.
INSTANTIATE_TEST_SUITE_P(LandscapePhones, BuffShopLayoutTest,
                         ::testing::Values(Phone{1920, 1080, Language::Chinese}, Phone{2520, 1080, Language::Chinese},
                                           Phone{1280, 720, Language::Chinese}, Phone{1920, 1080, Language::English},
                                           Phone{2520, 1080, Language::English}, Phone{1280, 720, Language::English}),
                         [](const ::testing::TestParamInfo<Phone>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs each to be unique, hence "x" and "_" as separators
                             // and the language code at the end.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    std::string(LangManager::Code(info.param.language));
                         });

}  // namespace
