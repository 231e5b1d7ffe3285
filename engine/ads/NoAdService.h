#pragma once
// `--ads off`: no advert is ever available. A rewarded video shows the notice "暂时无广告"
// (the simulated service's notice toast, in the current world) and runs its failure action at
// once; it never succeeds. Interstitials do nothing.

#include "engine/ads/AdService.h"

namespace eng {

class NoAdService final : public AdService {
public:
    static constexpr const char* kNoAdNotice = "暂时无广告";

    void ShowRewardedVideo(Action onSuccess, Action onFailure = {}) override;
    void ShowInterstitial() override {}
    AdsMode mode() const override { return AdsMode::Off; }
};

}  // namespace eng
