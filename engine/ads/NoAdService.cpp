/*
 * Turns a video request into a log line, a notice and a failure call, all before returning.
 */
#include "engine/ads/NoAdService.h"

#include "engine/ads/AdOverlay.h"
#include "engine/core/Log.h"
#include "engine/ui/Captions.h"

namespace eng {

void NoAdService::ShowRewardedVideo(Action /*onSuccess*/, Action onFailure) {
    Log::Info("Ads", "no advert available (--ads off)");
    if (AdOverlay* overlay = AdOverlay::Ensure()) overlay->ShowNotice(Captions::Get("ad.noAdNotice", kNoAdNotice));
    // Reached even without a world; the test matters because calling an empty std::function
    // throws.
    if (onFailure) onFailure();
}

}  // namespace eng
