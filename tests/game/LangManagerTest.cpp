/*
 * Checks how LangManager picks a language, fills placeholders, looks captions up and announces a
 * switch. The locale, pin and fill tests call static functions, the first two after setting
 * environment variables through EnvGuard, so they need no tables. The fixture tests write two
 * small JSON tables first, start pinned to Chinese and go through the shared instance. Switching
 * to English there shows the fallback from one table to the other, and eng::Captions is seen to
 * answer from the same tables.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Listener.h"
#include "engine/ui/Captions.h"
#include "game/core/LangManager.h"
#include "game/framework/EventManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/EnvGuard.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

using tarsuvo_test::EnvGuard;
using tarsuvo_test::LogCapture;
using tarsuvo_test::TempAssetRoot;

struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    Language expected;
};

// The first of LC_ALL, LC_MESSAGES, LANG that is set names the locale; LANGUAGE's list goes
// before it unless the locale is plain C.
TEST(LangLocale, AFirstStartFollowsTheSystemLocale) {
    // An empty LC_ALL counts as unset, so {"", "en_AU.UTF-8", ...} takes English from LC_MESSAGES,
    // while LC_ALL "C" hides an English LANG. LANGUAGE "fr:en_GB:zh" passes over French and stops
    // at English; "fr:de" names neither language, so the locale decides after all. With LANG "C",
    // or no locale set, an English LANGUAGE changes nothing.
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Language::Chinese},
        {nullptr, nullptr, "en_US.UTF-8", nullptr, Language::English},
        {nullptr, nullptr, "en", nullptr, Language::English},
        {nullptr, nullptr, "zh_CN.UTF-8", nullptr, Language::Chinese},
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, Language::Chinese},
        {nullptr, nullptr, "C.UTF-8", nullptr, Language::Chinese},
        {"C", nullptr, "en_US.UTF-8", nullptr, Language::Chinese},
        {"en_GB.UTF-8", nullptr, "zh_CN.UTF-8", nullptr, Language::English},
        {"", "en_AU.UTF-8", "zh_CN.UTF-8", nullptr, Language::English},
        {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", nullptr, Language::Chinese},
        {nullptr, nullptr, "de_DE.UTF-8", "fr:en_GB:zh", Language::English},
        {nullptr, nullptr, "en_US.UTF-8", "zh_CN:en", Language::Chinese},
        {nullptr, nullptr, "C", "en", Language::Chinese},
        {nullptr, nullptr, nullptr, "en", Language::Chinese},
        {nullptr, nullptr, "zh_CN.UTF-8", "fr:de", Language::Chinese},
    };
    for (const LocaleCase& c : cases) {
        // All four variables are given in each row, a null for one that is to be unset, so the
        // locale of the machine running the test cannot decide the outcome.
        EnvGuard env({{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}, {"LANGUAGE", c.language}});
        EXPECT_EQ(LangManager::LocaleLanguage(), c.expected)
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "-") << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "-")
            << " LANG=" << (c.lang ? c.lang : "-") << " LANGUAGE=" << (c.language ? c.language : "-");
    }
}

TEST(LangLocale, OnlyALanguageWeHaveCanPinARun) {
    // A pin must match a code exactly: "EN" pins nothing, just like an empty or unset variable.
    const std::pair<const char*, std::optional<Language>> cases[] = {
        {"zh", Language::Chinese}, {"en", Language::English}, {"EN", std::nullopt},
        {"fr", std::nullopt},      {"", std::nullopt},        {nullptr, std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        EnvGuard env({{LangManager::kPinVariable, value}});
        EXPECT_EQ(LangManager::Pinned(), expected) << (value ? value : "(unset)");
    }
}

TEST(LangFill, EachLanguagePutsThePlaceholdersWhereItWants) {
    EXPECT_EQ(LangManager::Fill("获得基因X{n}", {{"n", "3"}}), "获得基因X3");
    // The values come in another order than the placeholders; they are matched by name.
    EXPECT_EQ(LangManager::Fill("{n} genes for {name}", {{"name", "Crab"}, {"n", "12"}}), "12 genes for Crab");
    EXPECT_EQ(LangManager::Fill("{n}{n}", {{"n", "7"}}), "77");
    // The first has no value of its name, the second no closing brace.
    EXPECT_EQ(LangManager::Fill("{unknown} {n", {{"n", "1"}}), "{unknown} {n") << "what is no placeholder stays";
}

// Small tables of our own: a key only the Chinese table has, a key neither has.
class LangTablesFallbackTest : public tarsuvo_test::FrameworkWorld {
protected:
    // The members below are built before this body runs, so the asset folder and the pin are in
    // place before a test body asks for the manager.
    LangTablesFallbackTest() {
        assets.Write("Text/zh.json", R"({"a": "甲", "b": "乙", "ad.close": "关闭"})");
        assets.Write("Text/en.json", R"({"a": "A", "ad.close": "Close", "bad": 3})");
    }
    TempAssetRoot assets;
    EnvGuard env{{LangManager::kPinVariable, "zh"}};
};

TEST_F(LangTablesFallbackTest, AMissingCaptionFallsBackToChineseThenToItsKeyAndIsToldOnce) {
    LangManager& lang = LangManager::GetInstance();
    EXPECT_EQ(lang.Current(), Language::Chinese) << "pinned";
    EXPECT_EQ(Tr("a"), "甲");
    lang.Set(Language::English);
    LogCapture log;
    EXPECT_EQ(Tr("a"), "A");
    EXPECT_EQ(Tr("b"), "乙");
    // The repeat matters: two lookups of "b" must leave one line in the log.
    EXPECT_EQ(Tr("b"), "乙");
    EXPECT_EQ(Tr("c"), "c");
    EXPECT_EQ(log.Count("no caption \"b\""), 1);
    EXPECT_EQ(log.Count("no caption \"c\""), 1);
    // "c" is in neither table, so the caller's words are used; "b" is found in the Chinese table
    // before they are needed.
    EXPECT_EQ(lang.TextOr("c", "后备"), "后备");
    EXPECT_EQ(lang.TextOr("b", "后备"), "乙");
    EXPECT_EQ(lang.Find(Language::English, "bad"), nullptr) << "a caption that is not a string is left out";
}

TEST_F(LangTablesFallbackTest, ASwitchIsAnnouncedOnceAndTheEngineCaptionsFollow) {
    LangManager& lang = LangManager::GetInstance();
    int heard = 0;
    struct Ear {
        int* count;
        void Hear() { ++*count; }
    } ear;
    ear.count = &heard;
    EventManager::GetInstance().AddEventListener(LangManager::kLanguageChangedEvent, eng::Listener<>::Of(&ear, &Ear::Hear));
    EXPECT_EQ(lang.Current(), Language::Chinese);
    EXPECT_EQ(eng::Captions::Get("ad.close", "x"), "关闭");
    lang.Set(Language::English);
    // Setting the language that is already current raises no event, so the count stays at 1.
    lang.Set(Language::English);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(eng::Captions::Get("ad.close", "x"), "Close");
    EXPECT_EQ(eng::Captions::Get("b", "x"), "乙") << "the Chinese caption before the engine's own";
    EXPECT_EQ(eng::Captions::Get("c", "x"), "x");
    lang.Set(Language::Chinese);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(eng::Captions::Get("ad.close", "x"), "关闭");
    // `ear` is a local, while the event manager is a shared instance: a listener left behind would
    // be called on a dead object at the next switch.
    EventManager::GetInstance().RemoveEventListener(LangManager::kLanguageChangedEvent, eng::Listener<>::Of(&ear, &Ear::Hear));
}

}  // namespace
