#pragma once
// `--ads instant`, and the service in place while none is installed: every rewarded video
// succeeds at once, inside the request (before ShowRewardedVideo returns); interstitials do
// nothing. Nothing is drawn and no notice is shown, so tests of game code see only the reward.

#include "engine/ads/AdService.h"

namespace eng {

class InstantAdService final : public AdService {
public:
    void ShowRewardedVideo(Action onSuccess, Action onFailure = {}) override;
    void ShowInterstitial() override {}
    AdsMode mode() const override { return AdsMode::Instant; }
};

}  // namespace eng
