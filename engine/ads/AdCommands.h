#pragma once
// The automation port's view of the advertising service:
//   {"cmd":"ad"}  → "mode" ("sim", "instant", "off"), "showing", "kind" ("none", "video",
//                   "interstitial"), "secondsLeft" (real seconds of the countdown),
//                   "canClose" (the close button takes a click), "interstitialWaiting" (one
//                   was asked for and waits for the screen to be left alone), "notice" (the
//                   notice on screen, or "")
// An advert is closed as a player closes it: {"cmd":"tap","name":"adCloseBtn"}.

#include "engine/app/Options.h"

namespace eng {

class AutomationCommands;

class AdCommands {
public:
    // Registers (or replaces) "ad".
    static void Install(AutomationCommands& commands);
};

// The app's start-up: the service --ads names becomes the current one, and "ad" joins the
// automation table.
void InstallAdService(AdsMode mode);

}  // namespace eng
