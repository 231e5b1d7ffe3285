/*
 * Resolves caption keys to text in the current language, loading each language's JSON table on
 * first use and keeping it. The first call that needs the language settles it from the pin, the
 * stored record or the locale, and hands the engine a caption source that reads the same tables.
 * Lookups go through Find, with callers adding their own fallback to Chinese, to the key or to a
 * given text. A language change reinstalls the engine source before the event goes out, so
 * listeners already read the new captions.
 */
#include "game/core/LangManager.h"

#include <cstdlib>

#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Captions.h"
#include "game/core/MonsterData.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"

namespace {

constexpr const char* kModule = "Lang";

// An unset variable reads as empty, because a string_view must not be built from null. The view
// points into the environment's own storage and owns nothing.
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// substr clamps to the length of s, so a shorter s compares unequal instead of throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "en_GB.UTF-8", "en", "zh_CN" -> the language we have for it.
std::optional<Language> OfLocaleName(std::string_view name) {
    if (StartsWith(name, "en")) return Language::English;
    if (StartsWith(name, "zh")) return Language::Chinese;
    return std::nullopt;
}

}  // namespace

LangManager::LangManager() = default;

LangManager::~LangManager() {
    // The engine must not call back into a manager that is gone.
    if (current_) eng::Captions::SetSource({});
}

// current_ must be set before InstallEngineCaptions, which dereferences it.
Language LangManager::Current() {
    if (!current_) {
        current_ = StartLanguage();
        InstallEngineCaptions();
        eng::Log::Info(kModule, eng::Str("captions in ", Code(*current_)));
    }
    return *current_;
}

void LangManager::Set(Language language) {
    // An empty current_ equals no language, so a Set made before the first Current() goes through,
    // skips StartLanguage and still triggers the event.
    if (current_ == language) return;
    current_ = language;
    InstallEngineCaptions();
    eng::Log::Info(kModule, eng::Str("captions in ", Code(language)));
    EventManager::GetInstance().TriggerEvent(kLanguageChangedEvent);
}

// The returned reference points into a table or into reportedMissing_. Both containers keep their
// elements in place as they grow, and neither has entries removed here.
const std::string& LangManager::Text(std::string_view key) {
    const Language language = Current();
    if (const std::string* text = Find(language, key)) return *text;
    const std::string* chinese = language == Language::Chinese ? nullptr : Find(Language::Chinese, key);
    // The set does two jobs: isNew limits the warning to one per key, whatever the language, and
    // the stored copy outlives the caller's view when the key itself is returned.
    auto [it, isNew] = reportedMissing_.emplace(key);
    if (isNew) {
        eng::Log::Warning(kModule, eng::Str("no caption \"", key, "\" in Text/", Code(language),
                                            chinese ? "; showing the Chinese one" : "; showing the key"));
    }
    return chinese ? *chinese : *it;
}

std::string LangManager::TextOr(std::string_view key, std::string_view fallback) {
    const Language language = Current();
    if (const std::string* text = Find(language, key)) return *text;
    if (const std::string* chinese = Find(Language::Chinese, key)) return *chinese;
    return std::string(fallback);
}

// Works in one pass from left to right, and inserted values are not scanned again, so a value
// containing "{n}" stays as it is. With n = 3, "+{n} {x}" becomes "+3 {x}": a name not in values
// keeps its braces.
std::string LangManager::Fill(std::string_view pattern,
                              std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            if (close != std::string::npos) {
                const std::string_view name(pattern.data() + i + 1, close - i - 1);
                bool isReplaced = false;
                for (const auto& [placeholder, value] : values) {
                    if (placeholder == name) {
                        out += value;
                        isReplaced = true;
                        break;
                    }
                }
                if (isReplaced) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is copied, even after an unmatched brace, so in "{a{n}" the inner
        // "{n}" is still found.
        out += pattern[i++];
    }
    return out;
}

const std::string* LangManager::Find(Language language, std::string_view key) {
    const Lookup& table = TableOf(language);
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

const LangManager::Lookup& LangManager::TableOf(Language language) {
    std::optional<Lookup>& slot = tables_[static_cast<std::size_t>(language)];
    if (slot) return *slot;
    // The slot is filled before loading, so a missing or malformed file leaves an empty table that
    // is neither loaded nor reported again.
    slot.emplace();
    const std::string path = eng::Str("Text/", Code(language));
    const auto asset = eng::Resources::Load<eng::TextAsset>(path);
    nlohmann::json table;
    std::string error;
    if (!asset) {
        eng::Log::Error(kModule, eng::Str("no text table at ", path, ".json: its captions fall back to Chinese"));
    } else if (!eng::TryParseJsonText(asset->text, table, error) || !table.is_object()) {
        eng::Log::Error(kModule, eng::Str(path, ".json is not one JSON object of key -> caption",
                                          error.empty() ? "" : " (" + error + ")"));
    } else {
        for (const auto& [key, value] : table.items()) {
            if (value.is_string()) {
                slot->emplace(key, value.get<std::string>());
            } else {
                eng::Log::Error(kModule, eng::Str(path, ".json: \"", key, "\" is not a string; it is left out"));
            }
        }
    }
    return *slot;
}

Language LangManager::StartLanguage() const {
    if (const auto pinned = Pinned()) return *pinned;
    // Before the saved game is loaded (the loading screen) its choice is read straight from
    // the store; DataManager settles it for good once the record is loaded.
    const std::string stored = eng::Prefs::GetString(PathData::Json_GameData);
    if (stored.empty()) return LocaleLanguage();
    // A record that does not parse, or whose language is absent or unknown, ends at kDefault; the
    // locale counts only when nothing is stored.
    nlohmann::json record;
    std::string error;
    if (eng::TryParseJsonText(stored, record, error) && record.is_object()) {
        const auto it = record.find("language");
        if (it != record.end() && it->is_string()) {
            if (const auto saved = FromCode(it->get<std::string>())) return *saved;
        }
    }
    return kDefault;  // a record from before the choice existed
}

void LangManager::InstallEngineCaptions() {
    const Language language = *current_;
    // The source holds its language by value, so it must be installed again whenever current_
    // changes.
    eng::Captions::SetSource([this, language](std::string_view key) -> const std::string* {
        if (const std::string* text = Find(language, key)) return text;
        return Find(Language::Chinese, key);
    });
}

std::string_view LangManager::Code(Language language) { return language == Language::English ? "en" : "zh"; }

std::optional<Language> LangManager::FromCode(std::string_view code) {
    if (code == "zh") return Language::Chinese;
    if (code == "en") return Language::English;
    return std::nullopt;
}

Language LangManager::LocaleLanguage() {
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty string is passed over like an unset one.
        locale = Env(name);
        if (!locale.empty()) break;
    }
    const bool isPlainLocale = locale.empty() || locale == "C" || locale == "POSIX" || StartsWith(locale, "C.");
    if (!isPlainLocale) {
        // LANGUAGE lists the languages to try in order: the first one we have wins.
        std::string_view list = Env("LANGUAGE");
        // With "fr:en:zh", "fr" matches nothing, "en" matches and English is returned. Without a
        // colon, substr takes the whole rest and the list then becomes empty, ending the loop.
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            if (const auto language = OfLocaleName(list.substr(0, colon))) return *language;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    return OfLocaleName(locale).value_or(kDefault);
}

// The match is exact, so "en_US" pins nothing.
std::optional<Language> LangManager::Pinned() { return FromCode(Env(kPinVariable)); }

const std::string& Tr(std::string_view key) { return LangManager::GetInstance().Text(key); }

std::string TrFormat(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    return LangManager::GetInstance().Format(key, values);
}

namespace {

// Chinese comes straight from the row, without a table lookup, so the result may refer to the
// row's own string and must not outlive it. Find is used instead of Text so that a missing
// translation falls back to the row without a warning.
const std::string& MonsterCaption(const MonsterData& row, const char* part, const std::string& chinese) {
    LangManager& lang = LangManager::GetInstance();
    const Language language = lang.Current();
    if (language == Language::Chinese) return chinese;
    const std::string* text = lang.Find(language, eng::Str("monster.", row.name, ".", part));
    return text ? *text : chinese;
}

}  // namespace

const std::string& MonsterName(const MonsterData& row) { return MonsterCaption(row, "name", row.chineseName); }
const std::string& MonsterMsg(const MonsterData& row) { return MonsterCaption(row, "msg", row.msg); }
