/*
 * Pays a rewarded video inside the request itself, skipping an empty action, since calling one
 * throws.
 */
#include "engine/ads/InstantAdService.h"

#include "engine/core/Log.h"

namespace eng {

void InstantAdService::ShowRewardedVideo(Action onSuccess, Action /*onFailure*/) {
    Log::Info("Ads", "instant video: reward granted at once");
    if (onSuccess) onSuccess();
}

}  // namespace eng
