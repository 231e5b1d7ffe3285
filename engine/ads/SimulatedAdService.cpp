/*
 * Forwards requests to the current world's overlay, which draws and counts. Without a world a
 * video fails at once and an interstitial is dropped.
 */
#include "engine/ads/SimulatedAdService.h"

#include "engine/core/Log.h"

namespace eng {

AdOverlay* SimulatedAdService::Overlay() const {
    AdOverlay* overlay = AdOverlay::Ensure();
    // Set on each request, as the overlay may have just been made with default timings.
    if (overlay) overlay->timings = timings_;
    return overlay;
}

void SimulatedAdService::ShowRewardedVideo(Action onSuccess, Action onFailure) {
    AdOverlay* overlay = Overlay();
    if (!overlay) {
        Log::Warning("Ads", "ShowRewardedVideo: no world to show the video in; nothing is granted");
        if (onFailure) onFailure();
        return;
    }
    overlay->ShowVideo(std::move(onSuccess), std::move(onFailure));
}

void SimulatedAdService::ShowInterstitial() {
    if (AdOverlay* overlay = Overlay()) overlay->ShowInterstitial();
}

AdStatus SimulatedAdService::status() const {
    // Find rather than Ensure, so asking for the status makes no overlay.
    const AdOverlay* overlay = AdOverlay::Find();
    return overlay ? overlay->status() : AdStatus{};
}

}  // namespace eng
