/*
 * Passes ad requests to the current AdService, wrapping the reward callback so that an empty one
 * is skipped when the video succeeds.
 */
#include "game/ads/ADTransferManager.h"

#include <utility>

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"

void ADTransferManager::ShowVideo(std::function<void()> callBack) {
    auto onSuccess = [callBack = std::move(callBack)] {
        if (callBack) callBack();
    };
    eng::AdService::Current().ShowRewardedVideo(std::move(onSuccess));
    eng::Log::Info("AD", "showVideo");
}

void ADTransferManager::ShowInterstitial() { eng::AdService::Current().ShowInterstitial(); }
