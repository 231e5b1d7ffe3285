// The simulated advert's words: the engine's own Chinese words are the Chinese table's, and
// an advert that comes up after a switch of language shows the new language's.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/ads/AdOverlay.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/LangManager.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

class LangAdvertTest : public tarsuvo_test::FrameworkWorld {
protected:
    // Every fixed caption of the advert and of the privacy notice, by its label's name.
    std::map<std::string, std::string> Words() {
        eng::AdOverlay* overlay = eng::AdOverlay::Ensure();
        overlay->ShowVideo({}, {});
        overlay->ShowPrivacy();
        Frame();
        std::map<std::string, std::string> out;
        for (eng::Text* text : eng::GameObject::Find(eng::AdOverlay::kCanvasName)->GetComponentsInChildren<eng::Text>(true)) {
            const std::string& name = text->gameObject()->name;
            if (name != "adCountdownText" && name != "adNoticeText") out[name] = text->text;
        }
        return out;
    }
};

TEST_F(LangAdvertTest, TheEnginesChineseWordsAreTheTablesAndASwitchReachesTheNextAdvert) {
    const auto fallback = Words();   // no table installed yet: the engine's own words
    ASSERT_GE(fallback.size(), 9u);
    EXPECT_EQ(fallback.at("adCloseText"), "关闭");

    LangManager& lang = LangManager::GetInstance();
    ASSERT_EQ(lang.Current(), Language::Chinese);
    EXPECT_EQ(Words(), fallback) << "the Chinese table says what the engine says";

    lang.Set(Language::English);
    const auto english = Words();
    ASSERT_EQ(english.size(), fallback.size());
    for (const auto& [name, text] : english) {
        EXPECT_NE(text, fallback.at(name)) << name;
        EXPECT_EQ(text.find("关闭"), std::string::npos) << name;
    }
    EXPECT_EQ(english.at("adCloseText"), *lang.Find(Language::English, "ad.close"));
    EXPECT_EQ(english.at("adPrivacyText"), *lang.Find(Language::English, "ad.privacyText"));
}

}  // namespace
