// The frame screens laid out on landscape phones from 16:9 to 21:9: every dialog on the screen
// and within its safe middle, every button and switch big enough for a thumb, clear of every
// other and of the notch sides of a long phone, and every caption inside its box, with every
// part of a screen shown that can show, in each language.

#include <algorithm>
#include <functional>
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
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/ui/BaseView.h"
#include "game/ui/SetView.h"
#include "tests/fixtures/screens/ScreensWorld.h"
#include "tests/fixtures/game/CaptionFit.h"
#include "tests/fixtures/game/ScreenBox.h"

namespace {

using tarsuvo_test::ScreensWorld;

// Layout units of the 1920x1080 reference.
constexpr float kMinTouch = 100.f;                // a touch target's short side
constexpr glm::vec2 kSafeDialog{1800.f, 1000.f};  // what a dialog may cover, centred

using Box = tarsuvo_test::ScreenBox;
Box ScreenBox(const eng::GameObject* go) { return Box::Of(go); }

struct Screen {
    const char* view;   // the view, or "ResultView" with its panel
    bool isWin;         // for the result screen: the won panel
    int width;
    Language language;
};
void PrintTo(const Screen& s, std::ostream* out) {
    *out << s.view << (s.isWin ? " (won)" : "") << " at " << s.width << "x1080 in " << LangManager::Code(s.language);
}

class FrameScreensLayoutTest : public ScreensWorld, public ::testing::WithParamInterface<Screen> {
protected:
    FrameScreensLayoutTest() {
        eng::Screen::SetSize(GetParam().width, 1080);
        canvasObject->GetComponent<eng::Canvas>()->Refresh();
        Game().isFirst = false;   // the start screen with its continue button
        LangManager::GetInstance().Set(GetParam().language);
    }
    float Scale() const { return canvasObject->GetComponent<eng::Canvas>()->scaleFactor(); }

    // The view up and settled, with everything it can show shown.
    BaseView* OpenFully() {
        const std::string name = GetParam().view;
        if (name == PathData::View_ResultView) {
            Ui().ShowResultView(GetParam().isWin);
        } else {
            Ui().ShowView<BaseView>(name);
        }
        if (!RunUntil([&] { return IsOpen(name); })) return nullptr;
        RunFor(kShakeOver);
        BaseView* view = Ui().GetView<BaseView>(name);
        if (name == PathData::View_SetView) {
            for (const char* part : {"logoBtn_2", "logoBtn_3", "logoBtn_4", "logo"}) {
                view->transform()->Find(part)->gameObject()->SetActive(true);
            }
        }
        return view;
    }

    // Pixels each long side of the phone loses to its notch and corners.
    float Notch() const {
        switch (GetParam().width) {
        case 2400: return 96.f;
        case 2520: return 100.8f;
        default: return 0.f;
        }
    }
    void ExpectInSafeArea(const Box& box) const {
        EXPECT_GE(box.min.x, Notch() - 0.5f) << box.name;
        EXPECT_LE(box.max.x, static_cast<float>(GetParam().width) - Notch() + 0.5f) << box.name;
    }
    void ExpectOnScreen(const Box& box) const {
        EXPECT_GE(box.min.x, -0.5f) << box.name;
        EXPECT_GE(box.min.y, -0.5f) << box.name;
        EXPECT_LE(box.max.x, static_cast<float>(GetParam().width) + 0.5f) << box.name;
        EXPECT_LE(box.max.y, 1080.f + 0.5f) << box.name;
    }
};

TEST_P(FrameScreensLayoutTest, TheDialogFitsAndItsControlsAreBigAndApart) {
    BaseView* view = OpenFully();
    ASSERT_NE(view, nullptr);

    eng::Transform* dialog = view->transform()->Find("view");
    ASSERT_NE(dialog, nullptr);
    const Box body = ScreenBox(dialog->gameObject());
    ExpectOnScreen(body);
    const glm::vec2 middle(static_cast<float>(GetParam().width) * 0.5f, 540.f);
    // A full-screen title page is its own safe area; a dialog keeps inside the middle.
    if (body.Size().x < static_cast<float>(GetParam().width) - 1.f) {
        EXPECT_LE(body.Size().x, kSafeDialog.x * Scale() + 0.5f);
        EXPECT_LE(body.Size().y, kSafeDialog.y * Scale() + 0.5f);
        EXPECT_NEAR((body.min.x + body.max.x) * 0.5f, middle.x, 0.5f) << "centred";
        EXPECT_NEAR((body.min.y + body.max.y) * 0.5f, middle.y, 0.5f) << "centred";
    }

    std::vector<Box> controls;
    for (eng::Button* button : view->gameObject()->GetComponentsInChildren<eng::Button>(false)) {
        controls.push_back(ScreenBox(button->gameObject()));
    }
    for (eng::Toggle* toggle : view->gameObject()->GetComponentsInChildren<eng::Toggle>(false)) {
        controls.push_back(ScreenBox(toggle->gameObject()));
    }
    ASSERT_FALSE(controls.empty());
    if (std::string(GetParam().view) == PathData::View_SetView) {
        controls.push_back(ScreenBox(view->transform()->Find("logo")->gameObject()));
        ExpectInSafeArea(ScreenBox(view->transform()->Find(SetView::kPadMapName)->gameObject()));
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        ExpectOnScreen(controls[i]);
        ExpectInSafeArea(controls[i]);
        EXPECT_GE(std::min(controls[i].Size().x, controls[i].Size().y), kMinTouch * Scale() - 0.5f) << controls[i].name;
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(controls[i].Overlaps(controls[j])) << controls[i].name << " overlaps " << controls[j].name;
        }
    }
}

TEST_P(FrameScreensLayoutTest, EveryCaptionFitsItsBoxEvenTheLongestOnes) {
    BaseView* view = OpenFully();
    ASSERT_NE(view, nullptr);
    // The longest texts these screens put up while they are open.
    if (std::string(GetParam().view) == PathData::View_SetView) {
        view->transform()->Find("view/setBg/backBtn")->GetChild(0)->gameObject()->GetComponent<eng::Text>()->SetText(
            Tr("setView.credit"));
    }
    for (eng::Text* text : view->gameObject()->GetComponentsInChildren<eng::Text>(false)) {
        if (text->text.empty()) continue;
        if (text->gameObject()->name == "countText") text->SetText("X99999");
        const eng::Rect rect = text->rectTransform()->rect();
        if (text->isBestFit) {
            EXPECT_TRUE(text->layout().Fits({rect.width, rect.height})) << text->gameObject()->name << ": " << text->text;
        } else if (text->isWrapping) {
            EXPECT_LE(text->preferredHeight(), rect.height + 0.5f) << text->gameObject()->name << ": " << text->text;
        } else {
            EXPECT_LE(text->preferredWidth(), rect.width + 0.5f) << text->gameObject()->name << ": " << text->text;
        }
        EXPECT_LE(static_cast<float>(text->layout().fontSize), rect.height + 0.5f) << text->gameObject()->name;
        EXPECT_FALSE(tarsuvo_test::BreaksAWord(*text)) << text->gameObject()->name << ": " << text->text;
    }
}

std::vector<Screen> AllScreens() {
    std::vector<Screen> out;
    for (const Language language : {Language::Chinese, Language::English}) {
        for (const int width : {1920, 2400, 2520}) {
            out.push_back({PathData::View_StartView, false, width, language});
            out.push_back({PathData::View_SetView, false, width, language});
            out.push_back({PathData::View_ResultView, false, width, language});
            out.push_back({PathData::View_ResultView, true, width, language});
            out.push_back({PathData::View_AddView, false, width, language});
            out.push_back({PathData::View_RampagefView, false, width, language});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Phones, FrameScreensLayoutTest, ::testing::ValuesIn(AllScreens()),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::string(info.param.view) + (info.param.isWin ? "Won" : "") + "_" +
                                    std::to_string(info.param.width) + "_" +
                                    std::string(LangManager::Code(info.param.language));
                         });

}  // namespace
