#pragma once
// JSON text <-> records, for the configuration tables and the saved game.
//
//   auto rows = JsonManager::AnalysisJsonDataArray<PropData>("Data/GameSystemData", "PropData");
//   JsonManager::SaveJson(gameData, PathData::Json_GameData);     // preference store, flushed
//   JsonManager::LoadJsonData(gameData, PathData::Json_GameData);
//
// Mapping by member name: members that name no field are ignored, fields without a member keep
// their defaults, enumerations are integers, lists are arrays. A record type takes part by
// declaring, next to itself,
//   void ReadJson(const nlohmann::json& j, T& t, std::string_view where, JsonManager::Problems* problems);
//   void WriteJson(nlohmann::ordered_json& j, const T& t);
// with one ReadMember / j["key"] line per field, in declaration order (the stored order).
//
// Bad input raises JsonDataError: text that is not a JSON object, a missing table, a member of
// the wrong type. Where a caller passes a Problems list, members of the wrong type are listed
// there instead and keep their defaults, so the rest of the record can still be used.

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/JsonDataError.h"

class JsonManager {
public:
    using Problems = std::vector<std::string>;

    // ---- the three operations
    // The array member `tabName` of the text resource at `fliePath`, one T per element.
    template <typename T>
    static std::vector<T> AnalysisJsonDataArray(const std::string& fliePath, const std::string& tabName);
    // Writes `save` as JSON text under the preference key `fileName` and flushes the store.
    template <typename T>
    static void SaveJson(const T& save, const std::string& fileName);
    // Replaces `save` with a new T mapped from the text under the preference key `fileName`.
    template <typename T>
    static void LoadJsonData(T& save, const std::string& fileName, Problems* problems = nullptr);

    // ---- text
    template <typename T>
    static std::string ToJsonText(const T& save);
    // `where` names the text in messages ("Json_GameData").
    template <typename T>
    static T FromJsonText(std::string_view text, std::string_view where, Problems* problems = nullptr);

    // ---- members, for the records' ReadJson
    template <typename T>
    static void ReadMember(const nlohmann::json& obj, std::string_view where, const char* key, T& field,
                           Problems* problems);
    // Raises JsonDataError when there is no list to note the problem in.
    static void Report(Problems* problems, std::string message);

    // The text of a text resource; raises JsonDataError when there is none.
    static std::string LoadText(const std::string& path);
    // Raises JsonDataError when `text` is not JSON.
    static nlohmann::json ParseText(std::string_view text, std::string_view where);

private:
    template <typename T>
    struct IsVector : std::false_type {};
    template <typename U, typename A>
    struct IsVector<std::vector<U, A>> : std::true_type {};

    static bool ToInt(const nlohmann::json& value, int& out);
    // The preference store, kept out of this header.
    static void StoreAndFlush(const std::string& key, const std::string& text);
    static std::string GetStored(const std::string& key);
    // Converts one value; on a mismatch fills `why` and returns false, leaving `field` as it was.
    template <typename T>
    static bool Convert(const nlohmann::json& value, T& field, std::string& why, const std::string& where,
                        Problems* problems);
};

template <typename T>
std::vector<T> JsonManager::AnalysisJsonDataArray(const std::string& fliePath, const std::string& tabName) {
    const nlohmann::json root = ParseText(LoadText(fliePath), fliePath);
    if (!root.is_object()) throw JsonDataError(eng::Str("'", fliePath, "' is not a JSON object"));
    const auto table = root.find(tabName);
    if (table == root.end()) throw JsonDataError(eng::Str("'", fliePath, "' has no table \"", tabName, "\""));
    if (!table->is_array()) throw JsonDataError(eng::Str("'", fliePath, "': \"", tabName, "\" is not an array"));

    std::vector<T> rows(table->size());
    for (std::size_t i = 0; i < table->size(); ++i) {
        const std::string where = eng::Str(fliePath, ": ", tabName, "[", i, "]");
        const nlohmann::json& element = (*table)[i];
        if (!element.is_object()) throw JsonDataError(where + " is not an object");
        ReadJson(element, rows[i], where, nullptr);
    }
    return rows;
}

template <typename T>
void JsonManager::SaveJson(const T& save, const std::string& fileName) {
    StoreAndFlush(fileName, ToJsonText(save));
}

template <typename T>
void JsonManager::LoadJsonData(T& save, const std::string& fileName, Problems* problems) {
    save = FromJsonText<T>(GetStored(fileName), fileName, problems);
}

template <typename T>
std::string JsonManager::ToJsonText(const T& save) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    WriteJson(j, save);
    return j.dump();
}

template <typename T>
T JsonManager::FromJsonText(std::string_view text, std::string_view where, Problems* problems) {
    const nlohmann::json root = ParseText(text, where);
    if (!root.is_object()) throw JsonDataError(eng::Str("'", where, "' is not a JSON object"));
    T result{};
    ReadJson(root, result, std::string(where), problems);
    return result;
}

template <typename T>
void JsonManager::ReadMember(const nlohmann::json& obj, std::string_view where, const char* key, T& field,
                             Problems* problems) {
    const auto it = obj.find(key);
    if (it == obj.end()) return;
    const std::string path = eng::Str(where, ".", key);
    std::string why;
    if (!Convert(*it, field, why, path, problems)) Report(problems, eng::Str(path, ": ", why));
}

template <typename T>
bool JsonManager::Convert(const nlohmann::json& value, T& field, std::string& why, const std::string& where,
                          Problems* problems) {
    const auto expected = [&](const char* what) {
        why = eng::Str("expected ", what, ", found ", value.type_name());
        if (value.is_primitive()) why += " " + value.dump();
        return false;
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return expected("a boolean");
        field = value.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        int v = 0;
        if (!ToInt(value, v)) return expected("an integer (enumeration value)");
        field = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, int>) {
        int v = 0;
        if (!ToInt(value, v)) return expected("an integer");
        field = v;
    } else if constexpr (std::is_same_v<T, double>) {
        if (!value.is_number()) return expected("a number");
        field = value.get<double>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) return expected("a string");
        field = value.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) return expected("an array");
        T out;
        out.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            typename T::value_type element{};
            if (!Convert(value[i], element, why, where, problems)) {
                why = eng::Str("element ", i, ": ", why);
                return false;
            }
            out.push_back(std::move(element));
        }
        field = std::move(out);
    } else {
        // A nested record.
        if (!value.is_object()) return expected("an object");
        T nested{};
        ReadJson(value, nested, where, problems);
        field = std::move(nested);
    }
    return true;
}
