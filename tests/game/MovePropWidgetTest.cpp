// Flying reward icons: one requested per frame, each scattering within 100 units of the start
// before flying to the target, and the reward paid once at 1.2 s of real time with "din",
// whatever the icons are doing and also when there are none.

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "game/framework/SoundManager.h"
#include "tests/fixtures/game/WidgetWorld.h"

namespace {

constexpr const char* kIcon = "UI/PropImg";

struct ShowerCase {
    const char* name;
    int nums;
    friend void PrintTo(const ShowerCase& c, std::ostream* os) { *os << c.name; }
};

class MovePropWidgetTest : public tarsuvo_test::WidgetWorld, public testing::WithParamInterface<ShowerCase> {
protected:
    // Adds the effect sources now playing "din" to `seen`.
    static void CollectDin(std::set<std::pair<std::uint32_t, std::uint32_t>>& seen) {
        for (const auto& source : SoundManager::GetInstance().soundList) {
            if (source && source->clip && source->clip->path == "Sound/din") {
                seen.insert({source.id().index, source.id().generation});
            }
        }
    }
};

// What one icon did, watched frame by frame.
struct Flight {
    long firstFrame = -1;
    glm::vec2 first{0.f};
    glm::vec2 scatter{0.f};
    bool hasScattered = false;
    glm::vec2 last{0.f};   // the last place it was seen on screen
    glm::vec2 size{0.f};
};

TEST_P(MovePropWidgetTest, IconsScatterThenFlyAndTheRewardIsPaidOnceAtOnePointTwoSeconds) {
    const int nums = GetParam().nums;
    const glm::vec2 start(500.f, 400.f), target(1700.f, 1000.f);
    Pause();  // the shower and the payment run on real time
    int paid = 0;
    double paidAt = -1;
    const double begin = RealNow();
    Ui().ShowMoveProp(start, target, "Icon/probe", nums, [&] {
        ++paid;
        paidAt = RealNow() - begin;
    });

    std::map<eng::GameObject*, Flight> flights;
    std::set<std::pair<std::uint32_t, std::uint32_t>> dins;
    while (RealNow() < begin + 2.8) {
        eng::Resources::WaitForBackgroundWork();
        Frame();
        const long frame = world.clock().frameCount();
        int newThisFrame = 0;
        for (eng::GameObject* icon : Shown(kIcon)) {
            auto [it, isNew] = flights.try_emplace(icon);
            Flight& f = it->second;
            const glm::vec2 at(icon->transform()->position());
            if (isNew) {
                ++newThisFrame;
                f.firstFrame = frame;
                f.first = at;
                f.size = icon->GetComponent<eng::RectTransform>()->sizeDelta();
                EXPECT_EQ(icon->transform()->parent(), canvas);
                EXPECT_EQ(icon->transform()->localScale().x, 0.f);
            }
            // Full size exactly when it reaches its scatter point.
            if (!f.hasScattered && icon->transform()->localScale().x >= 1.f) {
                f.hasScattered = true;
                f.scatter = at;
            }
            f.last = at;
        }
        EXPECT_LE(newThisFrame, 1) << "frame " << frame;
        CollectDin(dins);
        if (RealNow() - begin < 1.2 - 1e-6) {
            EXPECT_EQ(paid, 0);
            EXPECT_TRUE(dins.empty());
        }
    }

    EXPECT_EQ(paid, 1);
    EXPECT_NEAR(paidAt, 1.2, 1.5 / 60.0);
    EXPECT_EQ(dins.size(), 1u);  // one "din" for the whole shower

    ASSERT_EQ(static_cast<int>(flights.size()), nums);
    if (nums == 0) {
        EXPECT_EQ(CountNamed(kIcon), 0);
        return;
    }
    long firstArrival = flights.begin()->second.firstFrame, lastArrival = firstArrival;
    std::set<std::pair<float, float>> scatters;
    for (auto& [icon, f] : flights) {
        firstArrival = std::min(firstArrival, f.firstFrame);
        lastArrival = std::max(lastArrival, f.firstFrame);
        EXPECT_EQ(f.first, start);
        EXPECT_EQ(f.size, glm::vec2(kProbeWidth, kProbeHeight));  // the picture's own size
        ASSERT_TRUE(f.hasScattered);
        EXPECT_LE(std::abs(f.scatter.x - start.x), 100.f);
        EXPECT_LE(std::abs(f.scatter.y - start.y), 100.f);
        EXPECT_EQ(f.scatter.x, std::round(f.scatter.x));  // whole units on a 1:1 canvas
        scatters.insert({f.scatter.x, f.scatter.y});
        // Went back to the pool where it landed (the pool keeps world positions).
        EXPECT_TRUE(IsPooled(icon));
        EXPECT_NEAR(icon->transform()->position().x, target.x, 1e-3f);
        EXPECT_NEAR(icon->transform()->position().y, target.y, 1e-3f);
        EXPECT_NE(f.last, f.scatter);  // it was seen on its way
    }
    EXPECT_GE(lastArrival - firstArrival, nums - 1);  // one a frame
    EXPECT_GT(scatters.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Showers, MovePropWidgetTest,
                         testing::Values(ShowerCase{"ThirtyIcons", 30}, ShowerCase{"NoIconsStillPays", 0}),
                         [](const testing::TestParamInfo<ShowerCase>& info) { return std::string(info.param.name); });

}  // namespace
