#pragma once
// The simulated advertising service's screen furniture: one top-most canvas ("AdCanvas",
// kept across scene loads, above every game canvas) made of ordinary UI objects, so a mouse
// click and the automation port's tap both reach its close button through the event system.
//
//   adScreen      full-screen, takes every touch while an advert is up (nothing under it reacts)
//     adPanel     the advert itself: a made-up fizzy peach drink, title, a line, artwork
//     adCountdown seconds left of the countdown
//     adCloseBtn  the close button ("关闭")
//   adNotice      the service's own short notices, over everything, fading out
//   adPrivacy     the privacy notice, made on first use, under the adverts: a shade that takes
//                 every touch, the text, and its close button ("adPrivacyCloseBtn")
//
// Rewarded video: the close button works at once; closing before the countdown ends grants
// nothing. When the countdown ends the advert closes by itself, then the reward is paid, so
// the player sees what the reward does on the game's screen. Interstitial: the close button
// works once its shorter countdown has run; nothing is granted. An interstitial never comes up
// under a finger: a request waits until the player's hands have been off the screen for a
// moment, and any press meanwhile drops it (the screens ask as they open, which is mostly
// right after the tap that opened them). None comes in the first minutes of a run. All of it
// runs on real time (the world's unscaled clock), so it counts down while the game is paused,
// and it never touches the time scale. Main thread only.
//
// A video still running when the world goes ends with neither of its actions.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {

class Button;
class CanvasGroup;
class GameObject;
class Text;

// Real seconds.
struct AdTimings {
    float videoSeconds = 5.f;            // a rewarded video runs this long before it pays
    float interstitialSeconds = 3.f;     // before an interstitial's close button works
    float interstitialInterval = 45.f;   // at least this long from one interstitial to the next
    float interstitialStartGrace = 180.f;  // none before this much real time since the start
    float interstitialQuietSeconds = 2.f;  // a request shows after this long without a press;
                                           // 0 shows it at once
    float noticeSeconds = 2.f;           // a notice stays this long, its fade included
};

class AdOverlay final : public Component {
public:
    static constexpr int kSortingOrder = 30000;   // above every canvas of the game
    static constexpr const char* kCanvasName = "AdCanvas";
    static constexpr const char* kCloseButtonName = "adCloseBtn";
    static constexpr const char* kNoticeName = "adNotice";
    static constexpr const char* kPrivacyName = "adPrivacy";
    static constexpr const char* kPrivacyCloseButtonName = "adPrivacyCloseBtn";

    static constexpr const char* kVideoStartNotice = "观看完整视频可获得奖励";
    static constexpr const char* kRewardNotice = "成功获得奖励";
    static constexpr const char* kClosedEarlyNotice = "未观看完整视频无法获得奖励";

    AdTimings timings;

    // The overlay of the current world, or nullptr when none was made yet.
    static AdOverlay* Find();
    // The overlay of the current world, made now if needed; nullptr when there is no world.
    static AdOverlay* Ensure();

    void Update() override;

    // ---- requests
    // Starts a rewarded video; one still pending is replaced (its failure action runs).
    void ShowVideo(std::function<void()> onSuccess, std::function<void()> onFailure);
    // Asks for an interstitial: it shows once `interstitialQuietSeconds` have passed without a
    // press or a held finger, and is dropped by one. False (nothing will show) while any advert
    // is up, in the start grace or too soon after the last interstitial. A newer request
    // replaces a waiting one.
    bool ShowInterstitial();
    // Shows `text` as the notice, replacing the one on screen.
    void ShowNotice(std::string text);
    // Brings up the privacy notice; it stays until its close button is clicked.
    void ShowPrivacy();

    // ---- state
    AdStatus status() const;
    // An interstitial was asked for and waits for the player's hands to be still.
    bool isInterstitialWaiting() const { return isInterstitialWaiting_; }
    bool isNoticeShowing() const;
    // The notice on screen, or "".
    std::string noticeText() const;
    bool isPrivacyShowing() const;

private:
    void Build();
    void BuildPrivacy();
    void Open(AdKind kind);
    void Close();
    void OnCloseClicked();
    void FinishVideo();
    void UpdateWaitingInterstitial();
    void OpenInterstitial();
    void RefreshCountdown(float secondsLeft);
    double Now() const;
    float Duration() const;
    float SecondsLeft() const;
    // Sets a fixed caption from its key and keeps it to be re-read when the words change.
    void Word(Text* label, const char* key, const char* fallback);
    void RefreshWords();

    Ref<GameObject> screen_;
    Ref<Text> countdownText_;
    Ref<Button> closeButton_;
    Ref<GameObject> notice_;
    Ref<Text> noticeLabel_;
    Ref<CanvasGroup> noticeGroup_;
    Ref<GameObject> privacy_;

    AdKind kind_ = AdKind::None;
    double openedAt_ = 0;                 // real time the advert went up
    std::function<void()> onSuccess_;
    std::function<void()> onFailure_;
    bool hasShownInterstitial_ = false;
    bool isInterstitialWaiting_ = false;
    double interstitialAskedAt_ = 0;      // real time of the waiting request
    long pressesWhenAsked_ = 0;           // EventSystem::pressCount() then
    double lastInterstitialAt_ = 0;
    double noticeShownAt_ = 0;

    struct Worded {
        Ref<Text> label;
        const char* key;
        const char* fallback;
    };
    std::vector<Worded> words_;
    std::uint64_t wordsGeneration_ = 0;   // Captions::generation() when words_ were last read
};

}  // namespace eng
