#pragma once
// `--ads sim`, the default of a real run: adverts drawn by the engine itself on a top-most
// canvas (see AdOverlay), with a countdown, a close button and the service's own notices
// ("观看完整视频可获得奖励", "成功获得奖励", "未观看完整视频无法获得奖励"). Interstitials
// keep a minimum interval of real time and are skipped silently inside it, none comes in the
// first three minutes of a run, and none comes up under a finger (see AdOverlay).

#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdService.h"

namespace eng {

class SimulatedAdService final : public AdService {
public:
    SimulatedAdService() = default;
    explicit SimulatedAdService(AdTimings timings) : timings_(timings) {}

    void ShowRewardedVideo(Action onSuccess, Action onFailure = {}) override;
    void ShowInterstitial() override;
    AdsMode mode() const override { return AdsMode::Sim; }
    AdStatus status() const override;

    const AdTimings& timings() const { return timings_; }

private:
    // The current world's overlay, with this service's timings; nullptr without a world.
    AdOverlay* Overlay() const;

    AdTimings timings_;
};

}  // namespace eng
