/*
 * Answers the automation command "ad" by joining two sources: the current service's status, and
 * the overlay for what the status doesn't carry, namely a waiting interstitial and the notice
 * text. Start-up creates and installs the service for the chosen mode, then registers the command.
 */
#include "engine/ads/AdCommands.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdService.h"
#include "engine/automation/Automation.h"
#include "engine/automation/AutomationCommands.h"
#include "engine/automation/CommandArgs.h"
#include "engine/core/Log.h"

namespace eng {

void AdCommands::Install(AutomationCommands& commands) {
    commands.Register("ad", [](const nlohmann::json& command) {
        CommandArgs(command, {});
        // Looked up at each call, so the answer follows whichever service is current then.
        const AdService& service = AdService::Current();
        const AdStatus status = service.status();
        // Find, unlike Ensure, builds nothing, so asking leaves the scene unchanged; without an
        // overlay the last two fields are false and "".
        const AdOverlay* overlay = AdOverlay::Find();
        return nlohmann::json{{"mode", std::string(AdsModeName(service.mode()))},
                              {"showing", status.isShowing()},
                              {"kind", std::string(AdKindName(status.kind))},
                              {"secondsLeft", status.secondsLeft},
                              {"canClose", status.canClose},
                              {"interstitialWaiting", overlay && overlay->isInterstitialWaiting()},
                              {"notice", overlay ? overlay->noticeText() : std::string()}};
    });
}

void InstallAdService(AdsMode mode) {
    AdService::Install(AdService::Create(mode));
    Log::Info("Ads", Str("advertising service: ", AdsModeName(mode)));
    AdCommands::Install(Automation::Commands());
}

}  // namespace eng
