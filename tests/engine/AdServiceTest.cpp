// The advertising service on a real world stepped headless: the simulated advert's countdown
// and close button, what it pays and when, the notices it shows, the interstitial interval, its
// start grace and its wait for the screen to be left alone, the instant and "off" services, and
// an advert taking every touch while it is up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ads/AdCommands.h"
#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdService.h"
#include "engine/ads/InstantAdService.h"
#include "engine/ads/NoAdService.h"
#include "engine/ads/SimulatedAdService.h"
#include "engine/automation/AutomationCommands.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCommands.h"
#include "tests/engine/UiTestSupport.h"

namespace eng::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Counts how a request ended.
struct Outcome {
    int successes = 0;
    int failures = 0;
    // The action holds a pointer to this Outcome, so the Outcome must stay where it is until the
    // request has ended or been dropped. The tests keep it as a local that lasts past the final
    // check.
    AdService::Action Success() {
        return [this] { ++successes; };
    }
    AdService::Action Failure() {
        return [this] { ++failures; };
    }
};

// A HUD surface that a finger drags (the camera turn, the joystick).
class DragSurface : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // The counters let a test tell a drag that was ended from one that merely stopped moving:
    // after an end, `ends` has gone up and `drags` stays as it was.
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
    int begins = 0, drags = 0, ends = 0;
};

// The world and canvas come from UiTest, but the service in place is global to AdService. Each
// test therefore picks its own service, and the fixture removes it afterwards so that nothing
// carries over into the next test.
class AdServiceTest : public UiTest {
protected:
    // Both command sets go into the same table, so one Ask can tap a button by name or read the
    // advert's state. No service is installed here: the first test relies on finding the default
    // one.
    AdServiceTest() : UiTest(1920, 1080) {
        UiCommands::Host host;
        host.world = &world;
        UiCommands::Install(commands, host);
        AdCommands::Install(commands);
    }
    // A null service brings back the default. This runs before the base class is torn down, so the
    // installed service is gone by the time UiTest takes its own parts apart.
    ~AdServiceTest() override { AdService::Install(nullptr); }

    void Use(AdsMode mode) { AdService::Install(AdService::Create(mode)); }
    // The simulated service showing an interstitial as soon as it is asked for, for the tests
    // of the advert itself; its pacing has tests of its own.
    void UseSimAtOnce() {
        // The interval between two interstitials keeps its default, so a test that uses this and
        // asks for a second one still has to wait it out.
        AdTimings timings;
        timings.interstitialStartGrace = 0.f;
        timings.interstitialQuietSeconds = 0.f;
        AdService::Install(std::make_unique<SimulatedAdService>(timings));
    }
    static AdService& Ads() { return AdService::Current(); }

    // Steps frames of 1/60 s until `seconds` of real time have passed.
    void RunFor(double seconds) {
        // The small allowance absorbs rounding in the summed frame times. Sixty frames of 1/60 s
        // may add up to a hair under 1.0, and the loop would then run one frame too many. A zero
        // or negative wait runs no frame at all, which suits callers that pass the difference
        // between a target time and now.
        const double end = world.clock().unscaledTime() + seconds - 1e-9;
        while (world.clock().unscaledTime() < end) Frame();
    }

    json Ask(const json& command) { return json::parse(commands.Execute(command)); }
    json TapClose() { return Ask({{"cmd", "tap"}, {"name", AdOverlay::kCloseButtonName}}); }
    // The press and the release each get a frame of their own, so the UI sees the button go down
    // before it sees it come up.
    void MouseClick(glm::vec2 at) {
        Input::InjectMouseButton(0, true, at);
        Frame();
        Input::InjectMouseButton(0, false, at);
        Frame();
    }
    // A null result is read here as "not on screen": the tests expect it both for an object that
    // was never made and for one that has been made inactive.
    static GameObject* Named(const std::string& name) { return GameObject::Find(name); }
    static std::string Notice() {
        const AdOverlay* overlay = AdOverlay::Find();
        // An empty string covers two cases, no overlay at all and an overlay with nothing to say.
        // A test that must tell them apart asks AdOverlay::Find as well.
        return overlay ? overlay->noticeText() : std::string();
    }
    // The text of the notice's label object itself, as a player would read it.
    static std::string NoticeLabel() {
        GameObject* notice = Named(AdOverlay::kNoticeName);
        // The bracketed strings cannot equal a real notice, so a failed comparison prints which
        // part was missing instead of crashing on a null pointer.
        if (!notice) return "<no notice object>";
        const Text* text = notice->GetComponentInChildren<Text>();
        return text ? text->text : "<no text>";
    }

    AutomationCommands commands;
};

// ---- the service in place

TEST_F(AdServiceTest, WithoutAnInstalledServiceVideosSucceedInsideTheRequestAndNothingIsDrawn) {
    // This holds because the fixture installs nothing and each earlier test put the default back.
    ASSERT_EQ(Ads().mode(), AdsMode::Instant);
    Outcome outcome;
    Ads().ShowRewardedVideo(outcome.Success(), outcome.Failure());
    EXPECT_EQ(outcome.successes, 1);  // before the request returned, no frame needed
    Ads().ShowInterstitial();
    RunFor(1.0);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    // No overlay exists even after a second of frames, so granting instantly leaves no trace in
    // the scene, not even an empty canvas.
    EXPECT_EQ(AdOverlay::Find(), nullptr);
    EXPECT_EQ(Named(AdOverlay::kCanvasName), nullptr);
    EXPECT_FALSE(Ads().status().isShowing());
}

TEST_F(AdServiceTest, CreateMakesTheServiceEachModeNames) {
    for (AdsMode mode : {AdsMode::Sim, AdsMode::Instant, AdsMode::Off}) {
        Use(mode);
        EXPECT_EQ(Ads().mode(), mode) << AdsModeName(mode);
        EXPECT_EQ(Ask({{"cmd", "ad"}})["mode"], std::string(AdsModeName(mode)));
    }
    // Off was the last mode in the loop, so reading Instant here shows that the null install
    // really replaced it.
    AdService::Install(nullptr);
    EXPECT_EQ(Ads().mode(), AdsMode::Instant);
}

// ---- the simulated rewarded video

TEST_F(AdServiceTest, AVideoPaysOnceWhenItsCountdownHasRunOnRealTimeWhateverTheTimeScale) {
    // The second pass stops game time altogether. A countdown driven by scaled time would then
    // stay at 5 s and the video would not pay. Use installs a fresh service on each pass, so the
    // passes share no advert.
    for (float timeScale : {1.f, 0.f}) {
        SCOPED_TRACE(timeScale);
        Use(AdsMode::Sim);
        world.clock().SetTimeScale(timeScale);
        Outcome outcome;
        Ads().ShowRewardedVideo(outcome.Success(), outcome.Failure());
        ASSERT_EQ(Ads().status().kind, AdKind::RewardedVideo);
        EXPECT_NEAR(Ads().status().secondsLeft, 5.f, 1e-4);
        EXPECT_TRUE(Ads().status().canClose);

        // 4.9 s is 294 frames, which leaves 0.1 s of the 5 s countdown. The tolerance of 0.02 is a
        // little more than one frame.
        RunFor(4.9);
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_TRUE(Ads().status().isShowing());
        EXPECT_NEAR(Ads().status().secondsLeft, 0.1f, 0.02f);
        // The label rounds up to whole seconds: with 0.1 s left it still says 1, so a player does
        // not read 0 before the reward comes.
        EXPECT_EQ(Named("adCountdownText")->GetComponent<Text>()->text, "1 秒后获得奖励");

        // This brings the total to 5.05 s, just past the end. The close and the payment happen in
        // the frames themselves, with no tap.
        RunFor(0.15);
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_FALSE(Ads().status().isShowing());
        EXPECT_FALSE(Named("adScreen"));   // closed by itself
        EXPECT_EQ(Notice(), AdOverlay::kRewardNotice);

        // Two more countdowns' worth of time would expose an action that was kept and called
        // again.
        RunFor(10.0);
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(outcome.failures, 0);
        // The advert never pauses or resumes the game.
        EXPECT_EQ(world.clock().timeScale(), timeScale);
    }
    world.clock().SetTimeScale(1.f);
}

TEST_F(AdServiceTest, ClosingAVideoBeforeItsEndGrantsNothing) {
    Use(AdsMode::Sim);
    // A player closes it with the mouse; QA through the automation port.
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"tap", [this] { EXPECT_EQ(TapClose()["ok"], true); }},
        {"mouse", [this] { MouseClick(Centre(Named(AdOverlay::kCloseButtonName))); }},
    };
    // Both ways run on the same service, so the second pass also shows that a video closed early
    // does not block the next one.
    for (const auto& [how, close] : closers) {
        SCOPED_TRACE(how);
        Outcome outcome;
        Ads().ShowRewardedVideo(outcome.Success(), outcome.Failure());
        // Half a second short of the end, so paying for a video that was nearly watched would show
        // up as a success.
        RunFor(4.5);
        close();
        EXPECT_FALSE(Ads().status().isShowing());
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(Notice(), AdOverlay::kClosedEarlyNotice);
        EXPECT_EQ(NoticeLabel(), AdOverlay::kClosedEarlyNotice);
        // 4.5 s plus 6 s is well past the 5 s end. A countdown that went on running behind the
        // closed screen would pay in this stretch.
        RunFor(6.0);
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.failures, 1);
    }
}

TEST_F(AdServiceTest, ANewVideoReplacesThePendingOneWhichNeverPays) {
    Use(AdsMode::Sim);
    Outcome first, second;
    Ads().ShowRewardedVideo(first.Success(), first.Failure());
    RunFor(3.0);
    Ads().ShowRewardedVideo(second.Success(), second.Failure());
    // The first request learns of its failure inside the second call, before another frame runs.
    EXPECT_EQ(first.failures, 1);
    EXPECT_NEAR(Ads().status().secondsLeft, 5.f, 1e-4);   // the new one starts from the top

    // 3.0 s plus 2.5 s is 5.5 s since the first request but 2.5 s since the second, so a payment
    // here could come only from the replaced video or from a countdown that was not restarted.
    RunFor(2.5);   // past the first one's end
    EXPECT_EQ(first.successes, 0);
    EXPECT_EQ(second.successes, 0);
    EXPECT_TRUE(Ads().status().isShowing());

    // The second video has now run 5.1 s and pays.
    RunFor(2.6);
    EXPECT_EQ(first.successes, 0);
    EXPECT_EQ(second.successes, 1);
    EXPECT_EQ(second.failures, 0);
}

TEST_F(AdServiceTest, AVideoWithoutAFailureActionClosedEarlyIsHarmless) {
    Use(AdsMode::Sim);
    int successes = 0;
    // The failure action is left out, so closing this video must not try to call an empty
    // function.
    Ads().ShowRewardedVideo([&] { ++successes; });
    RunFor(1.0);
    ASSERT_EQ(TapClose()["ok"], true);
    Ads().ShowRewardedVideo([&] { ++successes; });
    Ads().ShowRewardedVideo(nullptr);   // replaces it; an empty success action is fine too
    // The countdown takes 5 of these 6 s, which leaves the reward notice about a second old and
    // still up. It proves that the last video reached its end although it had no action to call.
    RunFor(6.0);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(Notice(), AdOverlay::kRewardNotice);
}

TEST_F(AdServiceTest, TheVideoStartNoticeShowsThenFadesAway) {
    Use(AdsMode::Sim);
    Ads().ShowRewardedVideo({});
    EXPECT_EQ(Notice(), AdOverlay::kVideoStartNotice);
    EXPECT_EQ(NoticeLabel(), AdOverlay::kVideoStartNotice);
    const CanvasGroup* fade = Named(AdOverlay::kNoticeName)->GetComponent<CanvasGroup>();
    ASSERT_TRUE(fade);

    // The checks fall at 1.0 s, 1.75 s and 2.05 s after the request: fully opaque, partly faded,
    // gone. The video itself is still counting down all the while, so the notice has a life of its
    // own.
    RunFor(1.0);
    EXPECT_FLOAT_EQ(fade->alpha, 1.f);
    RunFor(0.75);
    EXPECT_GT(fade->alpha, 0.f);
    EXPECT_LT(fade->alpha, 1.f);
    RunFor(0.3);
    EXPECT_EQ(Notice(), "");
    EXPECT_FALSE(Named(AdOverlay::kNoticeName));   // inactive once faded
}

TEST_F(AdServiceTest, TheAdvertSurvivesASceneLoadAndStillPays) {
    Use(AdsMode::Sim);
    Outcome outcome;
    Ads().ShowRewardedVideo(outcome.Success());
    RunFor(1.0);
    // The unload destroys what belongs to the scene, and the advert's canvas has to outlive it.
    // Otherwise a video started just before a level change would lose its reward.
    world.UnloadSceneObjects();
    EXPECT_FALSE(Named("Canvas"));   // the game's canvas went with the scene
    ASSERT_TRUE(Named(AdOverlay::kCanvasName));
    // 1.0 s before the unload and 4.1 s after it make 5.1 s, so the countdown kept its progress
    // and did not start again.
    RunFor(4.1);
    EXPECT_EQ(outcome.successes, 1);
}

// ---- interstitials

TEST_F(AdServiceTest, AnInterstitialClosesOnlyAfterItsCountdownAndGrantsNothing) {
    UseSimAtOnce();
    Ads().ShowInterstitial();
    ASSERT_EQ(Ads().status().kind, AdKind::Interstitial);
    EXPECT_FALSE(Ads().status().canClose);
    // If the tap were accepted there would be no error field, and the empty default would fail the
    // match. The mouse click that follows checks that a real pointer is refused too.
    EXPECT_THAT(TapClose().value("error", ""), HasSubstr("not interactable"));
    MouseClick(Centre(Named(AdOverlay::kCloseButtonName)));
    EXPECT_TRUE(Ads().status().isShowing());

    // Just past the 3 s countdown. Unlike a video, which closes itself at zero, an interstitial
    // only unlocks its close button then.
    RunFor(3.05);
    EXPECT_TRUE(Ads().status().canClose);
    EXPECT_TRUE(Ads().status().isShowing());   // it waits for the player
    RunFor(20.0);
    EXPECT_TRUE(Ads().status().isShowing());
    EXPECT_EQ(TapClose()["ok"], true);
    EXPECT_FALSE(Ads().status().isShowing());
    EXPECT_EQ(Notice(), "");   // an interstitial has nothing to tell
}

TEST_F(AdServiceTest, InterstitialsInsideTheIntervalAreSkippedSilently) {
    UseSimAtOnce();
    auto showAndClose = [this] {
        Ads().ShowInterstitial();
        // A refused request leaves the kind at none, and the helper then neither waits nor taps.
        // When one is shown, the helper uses up 3.05 s, which is why the loop below works out each
        // wait from the clock.
        const bool isShown = Ads().status().kind == AdKind::Interstitial;
        if (isShown) {
            RunFor(3.05);
            EXPECT_EQ(TapClose()["ok"], true);
        }
        return isShown;
    };
    const double start = world.clock().unscaledTime();
    ASSERT_TRUE(showAndClose());
    // Seconds after the first one was shown, and whether a request then shows one.
    const struct {
        double at;
        // The interval runs from the moment an advert is shown, not from when it is closed. The
        // first closes at about 3 s, yet 45.1 s is already late enough. That showing restarts the
        // interval, so 60.0 is refused (14.9 s later) and 90.2 is accepted (45.1 s later). The
        // refused requests do not push the interval back.
        bool isShown;
    } cases[] = {{10.0, false}, {44.9, false}, {45.1, true}, {60.0, false}, {90.2, true}};
    for (const auto& c : cases) {
        RunFor(start + c.at - world.clock().unscaledTime());
        EXPECT_EQ(showAndClose(), c.isShown) << "at " << c.at << " s";
    }
    EXPECT_EQ(Notice(), "");
}

TEST_F(AdServiceTest, AnInterstitialNeverCutsAVideoButAVideoReplacesAnInterstitial) {
    UseSimAtOnce();
    Outcome outcome;
    Ads().ShowRewardedVideo(outcome.Success(), outcome.Failure());
    RunFor(1.0);
    // This arrives with 4 s of the video left. Were it accepted, the kind would change and the
    // reward would be lost.
    Ads().ShowInterstitial();
    EXPECT_EQ(Ads().status().kind, AdKind::RewardedVideo);
    RunFor(4.1);
    EXPECT_EQ(outcome.successes, 1);

    // The skipped request did not start the interval: the next one shows.
    Ads().ShowInterstitial();
    ASSERT_EQ(Ads().status().kind, AdKind::Interstitial);
    Outcome second;
    // The interstitial is still locked for the player at this point, but a video the player asked
    // for takes its place without waiting.
    Ads().ShowRewardedVideo(second.Success(), second.Failure());
    EXPECT_EQ(Ads().status().kind, AdKind::RewardedVideo);
    EXPECT_TRUE(Ads().status().canClose);
    RunFor(5.1);
    EXPECT_EQ(second.successes, 1);
}

TEST_F(AdServiceTest, NoInterstitialComesInTheFirstThreeMinutesOfTheRun) {
    Use(AdsMode::Sim);
    const AdTimings timings;
    // Real seconds since the start when a screen asks, and whether an advert follows.
    const struct {
        double at;
        bool isShown;
    } cases[] = {{0.0, false}, {60.0, false}, {179.0, false}, {181.0, true}};
    for (const auto& c : cases) {
        // The times count from the start of the world's clock, and each wait subtracts what
        // earlier cases have used. The cases must therefore stay in rising order.
        RunFor(c.at - world.clock().unscaledTime());
        Ads().ShowInterstitial();
        // Waiting slightly longer than the quiet time rules out the other reason for not seeing an
        // advert. At 179 s this wait may also reach past the grace, so a request that had been
        // kept would have its chance to appear.
        RunFor(timings.interstitialQuietSeconds + 0.1);
        EXPECT_EQ(Ads().status().kind == AdKind::Interstitial, c.isShown) << "asked at " << c.at << " s";
        EXPECT_FALSE(AdOverlay::Find()->isInterstitialWaiting()) << "a request in the grace is not kept for later";
    }
}

// ---- instant and off

TEST_F(AdServiceTest, InstantGrantsAtOnceAndShowsNoInterstitial) {
    // The mode is chosen explicitly here, whereas the first test gets the same behaviour by
    // default.
    Use(AdsMode::Instant);
    Outcome outcome;
    Ads().ShowRewardedVideo(outcome.Success(), outcome.Failure());
    EXPECT_EQ(outcome.successes, 1);
    Ads().ShowInterstitial();
    EXPECT_FALSE(Ads().status().isShowing());
    RunFor(6.0);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(AdOverlay::Find(), nullptr);
}

TEST_F(AdServiceTest, OffHasNoAdvertAndSaysSo) {
    Use(AdsMode::Off);
    Outcome outcome;
    Ads().ShowRewardedVideo(outcome.Success(), outcome.Failure());
    // The failure comes inside the request, so a caller can react at once.
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(Ads().status().isShowing());
    EXPECT_EQ(Notice(), NoAdService::kNoAdNotice);
    // The literal pins the words a player sees, so changing the constant alone fails here. The
    // notice uses the same overlay as the simulated adverts, but the advert screen itself stays
    // absent.
    EXPECT_EQ(NoticeLabel(), "暂时无广告");
    EXPECT_FALSE(Named("adScreen"));
    Ads().ShowInterstitial();
    EXPECT_FALSE(Named("adScreen"));
    RunFor(10.0);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
}

// ---- touches

class AdTouchTest : public AdServiceTest {
protected:
    AdTouchTest() {
        // A game canvas drawn high up, with a button in the middle of the screen.
        canvas->sortingOrder = 5000;
        Image* image = Panel("atkBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 300.f}});
        button = image->gameObject()->AddComponent<Button>();
        button->onClick.Add(Listener<>::Of(button, [this] { ++clicks; }));
        // The surface lies clear of the button, so a touch at its centre is a touch "beside it"
        // that does not press atkBtn.
        surface = Panel("hud", {{0.f, 0.f}, {0.3f, 0.3f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}})
                      ->gameObject()
                      ->AddComponent<DragSurface>();
        // These tests keep the default grace and quiet time, since the last of them is about that
        // very wait.
        Use(AdsMode::Sim);
    }
    Button* button = nullptr;
    DragSurface* surface = nullptr;
    int clicks = 0;
};

TEST_F(AdTouchTest, WhileAnAdvertIsUpNothingUnderItTakesATouch) {
    const glm::vec2 middle = Centre(button->gameObject());
    // A click that works first shows that the later silence is the advert's doing and not a button
    // that was never reachable.
    Click(middle);
    ASSERT_EQ(clicks, 1);

    Ads().ShowRewardedVideo({});
    Frame();
    Click(middle);
    MouseClick(middle);
    EXPECT_EQ(clicks, 1);
    // Neither lookup falls through to the button, although its canvas is sorted at 5000. The tap
    // command applies the same rule and names what is in the way.
    EXPECT_EQ(EventSystem::ClickTargetAt(middle), nullptr);
    EXPECT_EQ(EventSystem::PressTargetAt(middle), nullptr);
    EXPECT_THAT(Ask({{"cmd", "tap"}, {"name", "atkBtn"}}).value("error", ""), HasSubstr("covered by 'adScreen'"));
    EXPECT_EQ(clicks, 1);

    RunFor(5.0);
    ASSERT_FALSE(Ads().status().isShowing());
    Click(middle);
    EXPECT_EQ(clicks, 2);
}

TEST_F(AdTouchTest, AFingerDraggingTheHudLetsGoWhenAnAdvertComesUp) {
    const glm::vec2 from = Centre(surface->gameObject());
    Input::InjectTouch(0, TouchPhase::Began, from);
    Frame();
    // Moves of 20, 40 and 60 pixels from the start are enough to turn the press into a drag.
    for (int i = 1; i <= 3; ++i) {
        Input::InjectTouch(0, TouchPhase::Moved, from + glm::vec2(20.f * static_cast<float>(i), 0.f));
        Frame();
    }
    ASSERT_EQ(surface->begins, 1);
    const int dragsBefore = surface->drags;

    Ads().ShowRewardedVideo({});
    Frame();
    // The end arrives while the finger is still down. Without it a joystick or camera turn would
    // keep its last drag for as long as the advert is up.
    EXPECT_EQ(surface->ends, 1);
    // The same finger goes on to 80, 100 and 120 pixels. Those moves must neither reach the
    // surface nor begin a second drag.
    for (int i = 4; i <= 6; ++i) {
        Input::InjectTouch(0, TouchPhase::Moved, from + glm::vec2(20.f * static_cast<float>(i), 0.f));
        Frame();
    }
    Input::InjectTouch(0, TouchPhase::Ended, from);
    Frame();
    EXPECT_EQ(surface->drags, dragsBefore);
    EXPECT_EQ(surface->begins, 1);
}

// A screen that opens on a tap asks for an interstitial as it comes up. The advert waits until
// the screen has been left alone for a moment, so it never lands under the finger that opened
// the screen, and any touch meanwhile drops it.
TEST_F(AdTouchTest, AnInterstitialAskedForByATapComesOnlyOnceTheScreenIsLeftAlone) {
    // This is a second listener beside the counting one, so one click on the button both counts
    // and asks for an advert.
    button->onClick.Add(Listener<>::Of(surface, [] { AdService::Current().ShowInterstitial(); }));
    Panel("setBtn", {{0.8f, 0.8f}, {0.8f, 0.8f}, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 150.f}})
        ->gameObject()
        ->AddComponent<Button>();
    const AdTimings timings;
    // Requests inside the start grace are dropped, which would make each case below pass or fail
    // for the wrong reason.
    RunFor(timings.interstitialStartGrace);
    const glm::vec2 aside = Centre(surface->gameObject());
    const struct {
        const char* meanwhile;
        std::function<void()> touch;
        bool isHeld;    // the finger is still down when the advert would come
        bool isShown;
    } cases[] = {
        {"nothing", [] {}, false, true},
        {"a finger's tap beside it", [&] { Click(aside); }, false, false},
        {"a mouse click", [&] { MouseClick(aside); }, false, false},
        {"a tap through the automation port", [&] { Ask({{"cmd", "tap"}, {"name", "setBtn"}}); }, false, false},
        {"a finger put down and held", [&] { Input::InjectTouch(1, TouchPhase::Began, aside); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        RunFor(timings.interstitialInterval);   // clear of the last one
        Click(Centre(button->gameObject()));
        EXPECT_FALSE(Ads().status().isShowing()) << "not under the finger that just tapped";
        EXPECT_TRUE(Ask({{"cmd", "ad"}})["interstitialWaiting"].get<bool>());
        // The pieces add up around the quiet time: 0.5 s, then the touch, then the quiet time less
        // 0.6 s, stops 0.1 s short of it. The next 0.2 s carries the wait 0.1 s past it. An
        // undisturbed request therefore appears between the two checks.
        RunFor(0.5);
        c.touch();
        RunFor(timings.interstitialQuietSeconds - 0.6);
        EXPECT_FALSE(Ads().status().isShowing());
        RunFor(0.2);
        EXPECT_EQ(Ads().status().kind == AdKind::Interstitial, c.isShown);
        // Lifting the finger here keeps it from spoiling the next case. The longer wait that
        // follows would reveal a request that was merely postponed by the touch.
        if (c.isHeld) Input::InjectTouch(1, TouchPhase::Ended, aside);
        RunFor(timings.interstitialQuietSeconds + 1.0);
        EXPECT_EQ(Ads().status().kind == AdKind::Interstitial, c.isShown) << "a dropped request stays dropped";
        if (c.isShown) {
            // The close button must be unlocked before the tap, and the advert has to go so that
            // the next case starts with an empty screen.
            RunFor(timings.interstitialSeconds);
            ASSERT_EQ(TapClose()["ok"], true);
        }
    }
}

// ---- the automation port

TEST_F(AdServiceTest, TheAdCommandReportsTheAdvertOnScreen) {
    UseSimAtOnce();
    json answer = Ask({{"cmd", "ad"}});
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["showing"], false);
    EXPECT_EQ(answer["kind"], "none");

    Ads().ShowRewardedVideo({});
    // Two of the five seconds have gone, hence the 3.0 expected below.
    RunFor(2.0);
    answer = Ask({{"cmd", "ad"}});
    EXPECT_EQ(answer["showing"], true);
    EXPECT_EQ(answer["kind"], "video");
    EXPECT_NEAR(answer["secondsLeft"].get<double>(), 3.0, 0.02);
    EXPECT_EQ(answer["canClose"], true);
    EXPECT_EQ(answer["notice"], AdOverlay::kVideoStartNotice);

    ASSERT_EQ(TapClose()["ok"], true);
    Ads().ShowInterstitial();
    answer = Ask({{"cmd", "ad"}});
    EXPECT_EQ(answer["kind"], "interstitial");
    EXPECT_EQ(answer["canClose"], false);
    // The notice still belongs to the video closed just before. An interstitial brings no notice
    // of its own and does not clear the one on screen.
    EXPECT_EQ(answer["notice"], AdOverlay::kClosedEarlyNotice);
}

// ---- the world going

TEST(AdServiceWorld, AVideoRunningWhenItsWorldGoesEndsWithNeitherAction) {
    // The fixture is not used because its world lasts for the whole test, while here the service
    // has to outlive one world and meet another.
    AdService::Install(std::make_unique<SimulatedAdService>());
    Outcome outcome;
    {
        World world;
        UiSystem::Install(world);
        AdService::Current().ShowRewardedVideo(outcome.Success(), outcome.Failure());
        ASSERT_TRUE(AdService::Current().status().isShowing());
        world.Tick(1.0);
    }
    EXPECT_EQ(AdOverlay::Find(), nullptr);
    EXPECT_FALSE(AdService::Current().status().isShowing());
    {
        // Ten ticks of 1 s are twice the countdown, so a video carried over into the new world
        // would end here and call one of its actions.
        World next;
        for (int i = 0; i < 10; ++i) next.Tick(1.0);
    }
    // A vanished world is neither a watched video nor one closed early. Calling either action then
    // could reach game objects that no longer exist.
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 0);
    // There is no fixture to do this, so the test itself puts the default service back for those
    // that follow.
    AdService::Install(nullptr);
}

}  // namespace
}  // namespace eng::test
