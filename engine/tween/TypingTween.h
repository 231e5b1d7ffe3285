#pragma once
// Types a text in: the setter gets ever longer beginnings of the text, a whole character
// (UTF-8 code point) at a time, so a Chinese character is never shown half-written.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/TweenRecord.h"

namespace eng {

class TypingTween final : public TweenRecord {
public:
    using Setter = std::function<void(const std::string&)>;

    TypingTween(Setter setter, std::string fullText);

    void Begin() override { shownCount_ = kNothingShown; }
    // Calls the setter only when one more (or one fewer) character shows.
    void Write(float eased) override;
    const char* valueName() const override { return "text"; }

    std::size_t characterCount() const { return cuts_.size() - 1; }

private:
    static constexpr std::size_t kNothingShown = static_cast<std::size_t>(-1);

    Setter setter_;
    std::string text_;
    std::vector<std::size_t> cuts_;  // cuts_[k]: bytes of the first k characters
    std::size_t shownCount_ = kNothingShown;
};

}  // namespace eng
