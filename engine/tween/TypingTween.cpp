#include "engine/tween/TypingTween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

TypingTween::TypingTween(Setter setter, std::string fullText) : setter_(std::move(setter)), text_(std::move(fullText)) {
    cuts_.push_back(0);
    // A character ends where the next byte is not a continuation byte (10xxxxxx); stray
    // continuation bytes stay with the character before them.
    for (std::size_t i = 1; i <= text_.size(); ++i) {
        if (i == text_.size() || (static_cast<unsigned char>(text_[i]) & 0xC0u) != 0x80u) cuts_.push_back(i);
    }
}

void TypingTween::Write(float eased) {
    const std::size_t total = characterCount();
    std::size_t count = total;
    if (eased < 1.f) {
        const float shown = std::floor(std::max(0.f, eased) * static_cast<float>(total));
        count = std::min(total, static_cast<std::size_t>(shown));
    }
    if (count == shownCount_) return;
    shownCount_ = count;
    setter_(text_.substr(0, cuts_[count]));
}

}  // namespace eng
