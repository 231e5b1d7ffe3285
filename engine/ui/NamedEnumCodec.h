#pragma once
// Prefab fields of the UI's enums read as their names ("Filled", "MiddleCenter") and also as
// their numbers; they are written as names. A type opts in with a table of names:
//
//   template <> struct eng::FieldCodec<ImageType> : eng::NamedEnumCodec<ImageType, kImageTypeNames> {};
//
// Specialise only in the source file that registers the fields, which is the only user.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/FieldCodec.h"

namespace eng {

template <typename T, std::size_t N>
using EnumNameTable = std::array<std::pair<std::string_view, T>, N>;

template <typename T, std::size_t N, const EnumNameTable<T, N>& kNames>
struct NamedEnumCodecImpl {
    static void Read(const nlohmann::json& j, T& out, FieldReader&) {
        if (j.is_string()) {
            for (const auto& [name, value] : kNames) {
                if (name == j.get_ref<const std::string&>()) {
                    out = value;
                    return;
                }
            }
            std::string expected = "one of";
            for (const auto& entry : kNames) expected += std::string(" ") + std::string(entry.first);
            ThrowFieldError(expected, j);
        }
        if (j.is_number_integer()) {
            const long long v = j.get<long long>();
            for (const auto& entry : kNames) {
                if (static_cast<long long>(entry.second) == v) {
                    out = entry.second;
                    return;
                }
            }
        }
        ThrowFieldError("a name or number of the enum", j);
    }
    static nlohmann::json Write(T value, FieldWriter&) {
        for (const auto& [name, v] : kNames) {
            if (v == value) return std::string(name);
        }
        return static_cast<long long>(value);
    }
};

}  // namespace eng

// FieldCodec<Type> reads the names in `table`, a constexpr EnumNameTable at namespace scope.
#define ENG_NAMED_ENUM_CODEC(Type, table)                                                        \
    template <>                                                                                   \
    struct eng::FieldCodec<Type> : eng::NamedEnumCodecImpl<Type, std::tuple_size_v<std::remove_cvref_t<decltype(table)>>, table> {}
