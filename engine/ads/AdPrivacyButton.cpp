/*
 * Connects the Button on the same object to the advertising service: each click asks whichever
 * service is current at that moment for its privacy notice. Without a Button it logs a warning and
 * stays idle.
 */
#include "engine/ads/AdPrivacyButton.h"

#include "engine/ads/AdService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"

namespace eng {

void AdPrivacyButton::Awake() {
    Button* button = gameObject()->GetComponent<Button>();
    if (!button) {
        Log::Warning("Ads", Str("AdPrivacyButton on '", gameObject()->name, "' has no Button to listen to; add one beside it"));
        return;
    }
    button->onClick.Add(Listener<>::Of(this, &AdPrivacyButton::OnClicked));
}

void AdPrivacyButton::OnClicked() { AdService::Current().ShowPrivacy(); }

ENG_REGISTER_COMPONENT(AdPrivacyButton);

}  // namespace eng
