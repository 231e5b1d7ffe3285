#pragma once
// The advertising service the game asks for rewarded videos and interstitials. There is one
// current service for the process; the app installs the one --ads names (sim, instant, off).
// Until something is installed (unit tests of game code) the current service is an instant
// one: every rewarded video succeeds at once and interstitials do nothing, and nothing is drawn.
//
// What every service guarantees the game:
//   - a video's success action runs at most once, on the main thread, and only after the
//     video was watched to the end; otherwise it never runs;
//   - a new video request replaces one still pending: the older one never succeeds (its
//     failure action runs instead);
//   - closing early or having no advert changes nothing of the game (the failure action, when
//     given, is all that runs);
//   - the time scale is never touched: the game neither waits nor pauses for an advert.
// Main thread only.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/app/Options.h"

namespace eng {

enum class AdKind { None, RewardedVideo, Interstitial };

// "none", "video", "interstitial": the names the automation port answers with.
std::string_view AdKindName(AdKind kind);

// What is on screen right now.
struct AdStatus {
    AdKind kind = AdKind::None;
    float secondsLeft = 0.f;    // real seconds of the countdown still to run
    bool canClose = false;      // the close button takes a click now

    bool isShowing() const { return kind != AdKind::None; }
};

class AdService {
public:
    using Action = std::function<void()>;

    virtual ~AdService() = default;

    // A rewarded video: `onSuccess` once it was watched to the end, `onFailure` (optional)
    // when it was closed early, replaced by a newer request, or there is no advert.
    virtual void ShowRewardedVideo(Action onSuccess, Action onFailure = {}) = 0;
    // A full-screen advert that grants nothing; a service may skip it.
    virtual void ShowInterstitial() = 0;
    // The service's privacy notice, asked for by its own button (AdPrivacyButton). By default a
    // panel on the advert overlay of the current world, closed by the user; nothing without a world.
    virtual void ShowPrivacy();

    virtual AdsMode mode() const = 0;
    virtual AdStatus status() const { return {}; }

    // The installed service, or the instant default.
    static AdService& Current();
    // Makes `service` the current one; nullptr goes back to the instant default.
    static void Install(std::unique_ptr<AdService> service);
    // A new service of the kind --ads names.
    static std::unique_ptr<AdService> Create(AdsMode mode);
};

}  // namespace eng
