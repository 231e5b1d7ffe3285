// The screens in each language: every caption a template names shows its table's text, an
// English screen shows no Chinese but the name of the Chinese choice, and the settings switch
// every open screen at once.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/ui/BaseView.h"
#include "game/ui/CaptionKey.h"
#include "game/ui/GameView.h"
#include "game/ui/MonsterMsgCtrl.h"
#include "game/ui/PadCtrl.h"
#include "game/ui/SetView.h"
#include "game/ui/SingleBuffView.h"
#include "tests/fixtures/screens/ScreensWorld.h"

namespace {

using tarsuvo_test::ScreensWorld;

bool HasChinese(const std::string& text) {
    // The common Chinese characters are three UTF-8 bytes led by E4..E9.
    for (const char c : text) {
        // Where char is signed, E4 would be negative and fail the comparison below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xE4 && byte <= 0xE9) return true;
    }
    return false;
}

struct Screen {
    const char* view;
    Language language;
};
// googletest finds this by argument lookup and prints a failing case as view and language instead
// of raw bytes.
void PrintTo(const Screen& s, std::ostream* out) { *out << s.view << " in " << LangManager::Code(s.language); }

class LangViewsTest : public ScreensWorld {
protected:
    static LangManager& Lang() { return LangManager::GetInstance(); }

    GameView* OpenHud() {
        return Open<GameView>(PathData::View_GameView,
                              [](GameView* view) { GameManager::GetInstance()->gameView = view; });
    }

    // Every text of `root` that names a key shows that key's caption in `language`; the count.
    static int ExpectCaptionsIn(eng::GameObject* root, Language language) {
        int keyed = 0;
        // The true takes in texts on inactive objects too: their keys are counted and must be in
        // the table, but the wording is compared just for those active in the hierarchy.
        for (eng::Text* text : root->GetComponentsInChildren<eng::Text>(true)) {
            const auto* key = text->gameObject()->GetComponent<CaptionKey>();
            if (!key) continue;
            ++keyed;
            const std::string* caption = Lang().Find(language, key->key);
            EXPECT_NE(caption, nullptr) << key->key;
            if (caption && text->gameObject()->activeInHierarchy()) {
                EXPECT_EQ(text->text, *caption) << key->key;
            }
        }
        // Callers compare the count with a minimum, so a screen where no keyed text was found does
        // not pass by having nothing to check.
        return keyed;
    }
    // An English screen says nothing in Chinese but the name of the Chinese choice.
    static void ExpectNoChinese(eng::GameObject* root) {
        for (eng::Text* text : root->GetComponentsInChildren<eng::Text>(false)) {
            // The exception is by exact text, so a longer caption containing these characters
            // still fails.
            if (text->text == "中文") continue;
            EXPECT_FALSE(HasChinese(text->text)) << text->gameObject()->name << ": " << text->text;
        }
    }
};

class LangScreenTest : public LangViewsTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(LangScreenTest, EveryCaptionComesFromTheTableOfTheLanguage) {
    // Set before the view opens, so this covers a screen's first showing; the switch under an open
    // screen is tested further down.
    Lang().Set(GetParam().language);
    const std::string name = GetParam().view;
    BaseView* view = name == PathData::View_GameView ? OpenHud()
                     // The single card opens on a buff, as the shop opens it.
                     : name == PathData::View_SingleBuffView
                         ? Open<SingleBuffView>(name, [](SingleBuffView* card) { card->ShowCard(BuffType::Ex); })
                         : Open<BaseView>(name);
    ASSERT_NE(view, nullptr);
    // Has the creature panel's texts written before they are read, so that the check for Chinese
    // covers them as well.
    if (auto* hud = dynamic_cast<GameView*>(view)) hud->monsterMsgCtrl->InitMsg();
    EXPECT_GT(ExpectCaptionsIn(view->gameObject(), GetParam().language), 0);
    if (GetParam().language == Language::English) ExpectNoChinese(view->gameObject());
}

// Two languages times twelve views give 24 cases.
std::vector<Screen> Screens() {
    std::vector<Screen> out;
    for (const Language language : {Language::Chinese, Language::English}) {
        for (const char* view : {PathData::View_StartView, PathData::View_SetView, PathData::View_GameView,
                                 PathData::View_AddView, PathData::View_RampagefView, PathData::View_MapView,
                                 PathData::View_ResultView, PathData::View_ChoseView, PathData::View_ShopView,
                                 PathData::View_BuffView, PathData::View_UpgradeView, PathData::View_SingleBuffView}) {
            out.push_back({view, language});
        }
    }
    return out;
}

// googletest needs a different name for each case, and each view comes twice, so the language code
// is added to the view's name.
INSTANTIATE_TEST_SUITE_P(Languages, LangScreenTest, ::testing::ValuesIn(Screens()),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::string(info.param.view) + "_" + std::string(LangManager::Code(info.param.language));
                         });

// Both screens stay open through two switches, Chinese to English and back. Texts without a
// CaptionKey, which ExpectCaptionsIn passes over, are compared one by one.
TEST_F(LangViewsTest, TheSettingsSwitchEveryOpenScreenAtOnceAndSaveTheChoice) {
    ASSERT_EQ(Lang().Current(), Language::Chinese);
    GameView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    hud->monsterMsgCtrl->InitMsg();
    auto* settings = Open<SetView>(PathData::View_SetView);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->langZhToggle->isOn);
    EXPECT_FALSE(settings->langEnToggle->isOn);
    // A copy of the Chinese name, compared after each switch: it must differ in English and be the
    // same again at the end.
    const std::string chineseName = hud->monsterMsgCtrl->nameText->text;
    eng::Text* padMap = settings->transform()->Find(std::string(SetView::kPadMapName) + "/Label")->gameObject()->GetComponent<eng::Text>();
    // rfind with position 0 can match at the start alone, so a result of 0 means "begins with".
    EXPECT_EQ(padMap->text.rfind("手柄", 0), 0u);

    // Goes through the toggle instead of Lang().Set, so the settings screen's own handling is
    // tested, including the saved code and the other toggle going off.
    ASSERT_TRUE(Switch("langEnToggle", true));
    EXPECT_EQ(Lang().Current(), Language::English);
    EXPECT_FALSE(settings->langZhToggle->isOn) << "one choice of two";
    EXPECT_EQ(Game().language, "en");
    EXPECT_GT(ExpectCaptionsIn(hud->gameObject(), Language::English), 10);
    EXPECT_GT(ExpectCaptionsIn(settings->gameObject(), Language::English), 5);
    ExpectNoChinese(hud->gameObject());
    ExpectNoChinese(settings->gameObject());
    EXPECT_EQ(padMap->text, PadCtrl::MappingText());
    EXPECT_EQ(padMap->text.rfind("Controller", 0), 0u);
    EXPECT_NE(hud->monsterMsgCtrl->nameText->text, chineseName);

    // The hidden credit follows the language too.
    for (const char* mark : {"logoBtn_1", "logoBtn_2", "logoBtn_3", "logoBtn_4"}) ASSERT_TRUE(Tap(mark)) << mark;
    // The label is looked up once, after the four marks have been tapped. The same pointer is read
    // again after the switch back, so the open credit must be rewritten in place.
    eng::Text* back = settings->view->transform()->Find("setBg/backBtn/Label")->gameObject()->GetComponent<eng::Text>();
    EXPECT_EQ(back->text, "Made by Tarsuvo Studio");

    ASSERT_TRUE(Switch("langZhToggle", true));
    EXPECT_EQ(Lang().Current(), Language::Chinese);
    EXPECT_EQ(Game().language, "zh");
    // The counts are not needed here: the same two screens passed their minimum above.
    ExpectCaptionsIn(hud->gameObject(), Language::Chinese);
    ExpectCaptionsIn(settings->gameObject(), Language::Chinese);
    EXPECT_EQ(back->text, "制作：Tarsuvo 工作室");
    EXPECT_EQ(hud->monsterMsgCtrl->nameText->text, chineseName);
    EXPECT_EQ(padMap->text.rfind("手柄", 0), 0u);
}

}  // namespace
