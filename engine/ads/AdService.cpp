/*
 * Holds the process's one advertising service and builds the kind a mode asks for. Install takes
 * ownership of a service and Current hands it out, falling back to a static instant one while the
 * slot is empty.
 */
#include "engine/ads/AdService.h"

#include "engine/ads/AdOverlay.h"
#include "engine/ads/InstantAdService.h"
#include "engine/ads/NoAdService.h"
#include "engine/ads/SimulatedAdService.h"

namespace eng {
namespace {

std::unique_ptr<AdService>& Installed() {
    static std::unique_ptr<AdService> service;
    return service;
}

}  // namespace

std::string_view AdKindName(AdKind kind) {
    switch (kind) {
    case AdKind::RewardedVideo: return "video";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::None: break;
    }
    return "none";
}

AdService& AdService::Current() {
    if (const auto& service = Installed()) return *service;
    static InstantAdService fallback;
    return fallback;
}

void AdService::ShowPrivacy() {
    if (AdOverlay* overlay = AdOverlay::Ensure()) overlay->ShowPrivacy();
}

// The service replaced here is destroyed, so a reference kept from an earlier Current() dangles;
// ask Current() again for each use.
void AdService::Install(std::unique_ptr<AdService> service) { Installed() = std::move(service); }

std::unique_ptr<AdService> AdService::Create(AdsMode mode) {
    switch (mode) {
    case AdsMode::Instant: return std::make_unique<InstantAdService>();
    case AdsMode::Off: return std::make_unique<NoAdService>();
    case AdsMode::Sim: break;
    }
    return std::make_unique<SimulatedAdService>();
}

}  // namespace eng
