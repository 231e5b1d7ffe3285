#pragma once
// UTF-8 decoding for texts. A malformed byte sequence reads as U+FFFD (one per bad byte), so
// a broken string still shows where it breaks instead of vanishing.

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view codePoints);
    // The number of code points.
    static std::size_t Length(std::string_view text);
};

}  // namespace eng
