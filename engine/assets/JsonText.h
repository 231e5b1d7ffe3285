#pragma once
// Parses JSON read from a file with its nesting bounded. The parser itself copes with any depth,
// but copying, comparing and printing a value recurse once per level, so a file of 50,000
// nested lists would overflow the stack later, far from where it came in. No file of the game
// comes near the bound (a prefab nests about 20 levels).
//
//   nlohmann::json table = eng::ParseJsonText(text);               // throws json::parse_error
//   if (!eng::TryParseJsonText(text, record, error)) { ... error says why ... }

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

// Arrays and objects inside each other, the outermost counted as 1.
inline constexpr int kMaxJsonNesting = 128;

// The value of `text`; throws nlohmann::json::parse_error when it is not JSON or nests deeper
// than `maxNesting` levels.
nlohmann::json ParseJsonText(std::string_view text, int maxNesting = kMaxJsonNesting);

// The same without exceptions: false, `out` null and `error` the reason when `text` cannot be read.
bool TryParseJsonText(std::string_view text, nlohmann::json& out, std::string& error,
                      int maxNesting = kMaxJsonNesting);

}  // namespace eng
