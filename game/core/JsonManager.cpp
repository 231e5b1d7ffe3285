#include "game/core/JsonManager.h"

#include <cstdint>
#include <memory>

#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/prefs/Prefs.h"

void JsonManager::Report(Problems* problems, std::string message) {
    if (!problems) throw JsonDataError(message);
    problems->push_back(std::move(message));
}

std::string JsonManager::LoadText(const std::string& path) {
    const auto asset = eng::Resources::Load<eng::TextAsset>(path);
    if (!asset) throw JsonDataError(eng::Str("no text resource at '", path, "'"));
    return asset->text;
}

nlohmann::json JsonManager::ParseText(std::string_view text, std::string_view where) {
    try {
        return eng::ParseJsonText(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number beyond a double (1e999) is the library's out_of_range.
        throw JsonDataError(eng::Str("'", where, "' is not valid JSON (", e.what(), ")"));
    }
}

// `out` is written only when the result is true.
bool JsonManager::ToInt(const nlohmann::json& value, int& out) {
    if (value.is_number_integer()) {
        // Signed and unsigned both; anything beyond int is not a value we ever wrote.
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            // Compared as unsigned, since a value above INT64_MAX would turn negative if read as
            // signed.
            if (v > static_cast<std::uint64_t>(INT_MAX)) return false;
            out = static_cast<int>(v);
            return true;
        }
        const auto v = value.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float()) {
        // 3.0 is an integer written by a tool that only knows doubles; 3.9 is a mistake.
        const double v = value.get<double>();
        // The range is tested before the cast, which is undefined for a double that int cannot
        // hold: 2147483648.0 is refused, -2147483648.0 passes.
        if (!std::isfinite(v) || v != std::trunc(v) || v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

void JsonManager::StoreAndFlush(const std::string& key, const std::string& text) {
    eng::Prefs::SetString(key, text);
    eng::Prefs::Save();
}

std::string JsonManager::GetStored(const std::string& key) { return eng::Prefs::GetString(key); }
