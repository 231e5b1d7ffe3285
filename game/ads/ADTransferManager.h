#pragma once
// The game's one door to the advertising service. Every rewarded video goes through here;
// screens ask for an interstitial when they open and take no result.
//
//   ADTransferManager::GetInstance().ShowVideo([this] { RewardCoins(); });
//
// The callback runs once, on the main thread, only when the video was watched to the end;
// when it fails or is closed early nothing runs and nothing of the game changes, so the
// screen stays as it was and its button can be pressed again.

#include <functional>

#include "game/framework/BaseManager.h"

class ADTransferManager : public BaseManager<ADTransferManager> {
public:
    void ShowVideo(std::function<void()> callBack);
    // The service may skip it (it keeps its own interval, shows none early in a run and none
    // under a finger); the game neither waits nor pauses.
    void ShowInterstitial();
};
