// The game's requests to the advertising service: the callback of a rewarded video runs only
// once the video was watched to the end, and an interstitial never pauses the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdService.h"
#include "engine/ads/SimulatedAdService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/ADTransferManager.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

// Drives the game's advert requests against a chosen advertising service and checks when callbacks
// run and whether the time scale is left alone. The fixture puts a UI system and an event system
// into the world first, since closing an advert early goes through a real pointer click on the
// overlay. Tests that need an advert to stay up install the simulated service before asking, then
// move time on with RunFor and read the current service's status. The installed service and the
// time scale are global, so the destructor resets both for the next test.
class ADTransferManagerTest : public tarsuvo_test::FrameworkWorld {
protected:
    ADTransferManagerTest() {
        eng::UiSystem::Install(world);
        eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    }
    ~ADTransferManagerTest() override {
        eng::AdService::Install(nullptr);
        eng::Time::SetTimeScale(1.f);
    }

    static ADTransferManager& Ads() { return ADTransferManager::GetInstance(); }

    // A click in the middle of the advert's close button, as a finger would.
    static void ClickClose() {
        eng::GameObject* close = eng::GameObject::Find(eng::AdOverlay::kCloseButtonName);
        // A failed assertion leaves only this helper, not the test; the caller's own check that
        // the advert is gone still runs.
        ASSERT_TRUE(close);
        glm::vec3 corners[4];
        close->transform()->asRect()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (0, 0) and (40,
        // 20) give (20, 10).
        const glm::vec2 at = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        eng::EventSystem::current()->PointerDown(7, at);
        eng::EventSystem::current()->PointerUp(7, at);
    }

    // Matches part of a line, so whatever the log puts around the text does not matter; `since`
    // keeps out earlier lines.
    static bool HasLogged(std::size_t since, const std::string& line) {
        const std::vector<std::string> lines = eng::Log::LinesSince(since);
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(line) != std::string::npos; });
    }
};

TEST_F(ADTransferManagerTest, WithTheInstantServiceTheCallbackRunsOnceAtOnceAndTheRequestIsLogged) {
    ASSERT_EQ(eng::AdService::Current().mode(), eng::AdsMode::Instant);
    const std::size_t since = eng::Log::NextIndex();
    int calls = 0;
    Ads().ShowVideo([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // Frames after the request would expose a second, delayed call.
    RunFor(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(HasLogged(since, "AD: showVideo"));
}

TEST_F(ADTransferManagerTest, AnEmptyCallbackIsAskedForAndLoggedAllTheSame) {
    eng::AdService::Install(std::make_unique<eng::SimulatedAdService>());
    const std::size_t since = eng::Log::NextIndex();
    Ads().ShowVideo(nullptr);
    EXPECT_TRUE(eng::AdService::Current().status().isShowing());
    RunFor(5.1);
    EXPECT_FALSE(eng::AdService::Current().status().isShowing());
    EXPECT_TRUE(HasLogged(since, "AD: showVideo"));
}

TEST_F(ADTransferManagerTest, TheSimulatedVideoPaysOnlyAfterItsEndAndNeverWhenClosedEarly) {
    eng::AdService::Install(std::make_unique<eng::SimulatedAdService>());
    int paid = 0;
    Ads().ShowVideo([&] { ++paid; });
    RunFor(4.5);
    EXPECT_EQ(paid, 0);
    // 4.5 + 0.6 = 5.1 seconds, so the payment has to fall between the two checks.
    RunFor(0.6);
    EXPECT_EQ(paid, 1);

    // Closed early: nothing runs, and the same button can ask again.
    Ads().ShowVideo([&] { ++paid; });
    RunFor(1.0);
    ClickClose();
    EXPECT_FALSE(eng::AdService::Current().status().isShowing());
    // Longer than a whole video, so a payment merely delayed by the close would show up here.
    RunFor(6.0);
    EXPECT_EQ(paid, 1);

    Ads().ShowVideo([&] { ++paid; });
    RunFor(5.1);
    EXPECT_EQ(paid, 2);
}

TEST_F(ADTransferManagerTest, AnInterstitialLeavesTheGameRunningOrPausedAsItWas) {
    eng::AdService::Install(std::make_unique<eng::SimulatedAdService>());
    const eng::AdTimings timings;
    RunFor(timings.interstitialStartGrace);
    // At scale 0 the same waits must still bring the advert up, so its timing cannot hang on
    // scaled time.
    for (float timeScale : {1.f, 0.f}) {
        SCOPED_TRACE(timeScale);
        eng::Time::SetTimeScale(timeScale);
        RunFor(50.0);   // past the service's interval since the last one
        Ads().ShowInterstitial();
        EXPECT_EQ(eng::Time::timeScale(), timeScale);
        RunFor(timings.interstitialQuietSeconds + 0.05);   // nobody touches the screen meanwhile
        EXPECT_EQ(eng::AdService::Current().status().kind, eng::AdKind::Interstitial);
        EXPECT_EQ(eng::Time::timeScale(), timeScale);
        RunFor(1.0);
        EXPECT_EQ(eng::Time::timeScale(), timeScale);
        RunFor(2.5);
        // Closing it also leaves nothing showing when the next round asks.
        ClickClose();
        EXPECT_FALSE(eng::AdService::Current().status().isShowing());
    }
}

}  // namespace
