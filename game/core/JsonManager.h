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
// Every number has a range, given on its ReadMember line (a number read without one does not
// compile); an enumeration's range is its members.
//   JsonManager::ReadMember(j, where, "Speed", p.Speed, problems, {1.0, 50.0});
//
// Bad input raises JsonDataError: text that is not a JSON object (or holds a number beyond a
// double), a missing table, a member of the wrong type, a number out of its range. Where a
// caller passes a Problems list, members of the wrong type are listed there instead and keep
// their defaults, and numbers out of range are listed and clamped into it, so the rest of the
// record can still be used.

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
#include "game/framework/EnumCount.h"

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
    // The closed range a number (or each number of a list) must lie in.
    struct Bounds {
        double low;
        double high;
    };
    // Every int, for the values that are checked against the tables afterwards.
    static constexpr Bounds kAnyInt{static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)};

    // A member that is not a number: a boolean, a string, a list of those, an enumeration, a
    // nested record.
    template <typename T>
    static void ReadMember(const nlohmann::json& obj, std::string_view where, const char* key, T& field,
                           Problems* problems);
    // A number, or a list of numbers, within `bounds`.
    template <typename T>
    static void ReadMember(const nlohmann::json& obj, std::string_view where, const char* key, T& field,
                           Problems* problems, Bounds bounds);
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
    template <typename T>
    static constexpr bool kIsNumber = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    template <typename T>
    struct IsNumberList : std::false_type {};
    template <typename U, typename A>
    struct IsNumberList<std::vector<U, A>> : std::bool_constant<kIsNumber<U>> {};

    // A number outside `bounds` is clamped into them and noted in `problems`; without a list
    // it raises JsonDataError. Returns whether `value` was out of range (then `field` is set).
    template <typename T>
    static bool ClampIntoBounds(const nlohmann::json& value, T& field, Bounds bounds, const std::string& path,
                                Problems* problems);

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
    static_assert(!kIsNumber<T> && !IsNumberList<T>::value,
                  "a number read from a file needs its range: pass Bounds{low, high} after problems");
    const auto it = obj.find(key);
    if (it == obj.end()) return;
    const std::string path = eng::Str(where, ".", key);
    std::string why;
    if (!Convert(*it, field, why, path, problems)) Report(problems, eng::Str(path, ": ", why));
}

template <typename T>
void JsonManager::ReadMember(const nlohmann::json& obj, std::string_view where, const char* key, T& field,
                             Problems* problems, Bounds bounds) {
    static_assert(kIsNumber<T> || IsNumberList<T>::value, "Bounds are for numbers and lists of numbers");
    const auto it = obj.find(key);
    if (it == obj.end()) return;
    const std::string path = eng::Str(where, ".", key);
    std::string why;
    if constexpr (kIsNumber<T>) {
        if (ClampIntoBounds(*it, field, bounds, path, problems)) return;
        if (!Convert(*it, field, why, path, problems)) Report(problems, eng::Str(path, ": ", why));
    } else {
        T list;
        if (!Convert(*it, list, why, path, problems)) {
            Report(problems, eng::Str(path, ": ", why));
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            ClampIntoBounds((*it)[i], list[i], bounds, eng::Str(path, "[", i, "]"), problems);
        }
        field = std::move(list);
    }
}

template <typename T>
bool JsonManager::ClampIntoBounds(const nlohmann::json& value, T& field, Bounds bounds, const std::string& path,
                                  Problems* problems) {
    if (!value.is_number()) return false;
    // Wide integers lose digits as doubles, but never enough to cross a bound the wrong way.
    const double v = value.get<double>();
    if (v >= bounds.low && v <= bounds.high) return false;
    const double fixed = v < bounds.low ? bounds.low : bounds.high;
    const std::string shown = eng::Str(bounds.low, "..", bounds.high);
    if (!problems) throw JsonDataError(eng::Str(path, ": ", value.dump(), " is out of range (", shown, ")"));
    field = static_cast<T>(fixed);
    problems->push_back(eng::Str(path, " ", value.dump(), " -> ", field, " (range ", shown, ")"));
    return true;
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
        if (v < 0 || v >= kEnumCount<T>) {
            why = eng::Str(v, " is no value of the enumeration (0..", kEnumCount<T> - 1, ")");
            return false;
        }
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
