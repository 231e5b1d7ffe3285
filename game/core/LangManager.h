#pragma once
// The language every caption is shown in, and its text table (Text/zh.json, Text/en.json: one
// object of key -> caption). Code asks by key; a prefab's text names its key through a
// CaptionKey component beside it. A caption may carry placeholders ("{n}", "{name}") that each
// language puts where its grammar wants them:
//
//   label->SetText(Tr("set.title"));                                     // "设置" / "Settings"
//   ui.ShowToast(TrFormat("toast.genes", {{"n", std::to_string(n)}}));   // "获得基因X3" / "+3 genes"
//
// A key the current table lacks falls back to the Chinese one, then to the key itself, with one
// log line per key. Tables are read once, when a language is first used; a lookup is a hash find.
//
// Which language: TARSUVO_LANG ("zh" or "en") pins a run without changing a saved choice;
// otherwise the saved game's. A first start (no saved game) saves the pinned language, or else
// the system locale's (LocaleLanguage). Set() announces a change on kLanguageChangedEvent.

#include <array>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "game/framework/BaseManager.h"

struct MonsterData;

enum class Language { Chinese, English };

class LangManager : public BaseManager<LangManager> {
public:
    static constexpr const char* kLanguageChangedEvent = "Event_LanguageChanged";  // no payload
    static constexpr const char* kPinVariable = "TARSUVO_LANG";
    static constexpr Language kDefault = Language::Chinese;

    LangManager();
    ~LangManager();

    // The language in use; the first call settles the start language (pin, saved game, locale).
    Language Current();
    // Switches every caption; no-op when `language` is already current.
    void Set(Language language);

    const std::string& Text(std::string_view key);
    // Text(key), or `fallback` when no table has the key (a caption that must read well even
    // with the tables missing: the failure screens).
    std::string TextOr(std::string_view key, std::string_view fallback);
    // `pattern` with each "{name}" of `values` replaced.
    static std::string Fill(std::string_view pattern,
                            std::initializer_list<std::pair<std::string_view, std::string>> values);
    // Text(key) filled with `values`.
    std::string Format(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> values) {
        return Fill(Text(key), values);
    }
    // The caption of `key` in `language`'s own table, or nullptr (no fallback, no log).
    const std::string* Find(Language language, std::string_view key);

    // ---- naming and choosing
    static std::string_view Code(Language language);           // "zh", "en"
    static std::optional<Language> FromCode(std::string_view code);
    // The language of a first start: from LANGUAGE's list (its first entry we have), unless
    // the locale is unset or "C"/"POSIX"; else from the locale, the first set of LC_ALL,
    // LC_MESSAGES, LANG. English when that starts with "en", else the default.
    static Language LocaleLanguage();
    // TARSUVO_LANG when it names a language.
    static std::optional<Language> Pinned();

private:
    struct TransparentHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Lookup = std::unordered_map<std::string, std::string, TransparentHash, std::equal_to<>>;

    const Lookup& TableOf(Language language);
    Language StartLanguage() const;
    void InstallEngineCaptions();

    std::optional<Language> current_;
    std::array<std::optional<Lookup>, 2> tables_;
    std::set<std::string, std::less<>> reportedMissing_;
};

// Shorthands for LangManager::GetInstance().Text / Format.
const std::string& Tr(std::string_view key);
std::string TrFormat(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> values);

// A creature kind's name and description. The Chinese ones live in the creature table itself
// (chineseName, msg); the other languages' under "monster.<name>.name" and ".msg", falling
// back to the Chinese ones.
const std::string& MonsterName(const MonsterData& row);
const std::string& MonsterMsg(const MonsterData& row);
