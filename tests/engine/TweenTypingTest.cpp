/*
 * Checks the typing tween by keeping each string it passes to its setter and comparing that record
 * with the source text. A test starts a tween through the fixture, steps the world's frames, then
 * reads the record in call order. WholeCodePoints measures progress in characters, so a string cut
 * in the middle of a multi-byte character fails.
 */
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

// Code points in `s`, or -1 when `s` ends in the middle of one or is not UTF-8 at all.
int WholeCodePoints(const std::string& s) {
    // The lead byte gives the length: "中" starts with 0xE4, and 0xE4 >> 4 is 0xE, so three bytes.
    // A stray continuation byte matches no pattern and gets length 0.
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t length = lead < 0x80            ? 1
                                   : (lead >> 5) == 0x6   ? 2
                                   : (lead >> 4) == 0xE   ? 3
                                   : (lead >> 3) == 0x1E  ? 4
                                                          : 0;
        // This bound must be tested before the loop below reads s[i + k].
        if (length == 0 || i + length > s.size()) return -1;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
        }
        i += length;
    }
    return count;
}

class TweenTypingTest : public WorldTest {
protected:
    std::vector<std::string> shown;
    Tween Type(const std::string& text, float duration) {
        return Tweens::Typing([this](const std::string& s) { shown.push_back(s); }, text, duration);
    }
};

TEST_F(TweenTypingTest, RevealsOneWholeCharacterAtATime) {
    struct Case {
        const char* text;
        int characters;
    };
    const Case cases[] = {
        {"吞噬中。。。", 6},
        {"a中b", 3},
        {"😀x", 2},
        {"食用中。。。ok", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The fixture lives through all the cases, so the previous one's strings must go first.
        shown.clear();
        Tween t = Type(c.text, 0.5f);
        Frames(30);
        EXPECT_FALSE(t.IsActive());
        // Starting empty, one more character each time, never a broken one.
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.characters) + 1);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(WholeCodePoints(shown[k]), static_cast<int>(k)) << "call " << k;
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test.
            EXPECT_EQ(std::string(c.text).rfind(shown[k], 0), 0u) << "call " << k << " is not a beginning of the text";
        }
        EXPECT_EQ(shown.back(), c.text);
    }
}

TEST_F(TweenTypingTest, TypesAtAnEvenPace) {
    Type("一二三四五六", 1.f);
    // Five steps of 0.1 are half of the one-second duration, so three of the six characters show.
    Frames(5, 0.1);
    EXPECT_EQ(shown.back(), "一二三");
}

TEST_F(TweenTypingTest, CompletingShowsTheWholeText) {
    Tween t = Type("体力不足", 1.f);
    Frames(2, 0.1);
    t.Kill(true);
    EXPECT_EQ(shown.back(), "体力不足");
}

TEST_F(TweenTypingTest, EmptyTextShowsOnceAndCompletes) {
    int completes = 0;
    Type("", 1.f).OnComplete([&] { ++completes; });
    Frames(12, 0.1);
    // Twelve steps make 1.2 seconds, past the end, yet the setter ran just once.
    EXPECT_EQ(shown, std::vector<std::string>{""});
    EXPECT_EQ(completes, 1);
}

}  // namespace
}  // namespace eng::test
