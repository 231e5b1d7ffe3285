/*
 * Hides its own object at a click on the Button beside it. Awake subscribes to that Button, and
 * nothing here switches the object back on.
 */
#include "engine/ads/AdMoreGamesButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"

namespace eng {

void AdMoreGamesButton::Awake() {
    Button* button = gameObject()->GetComponent<Button>();
    // Without a Button the component stays idle: the warning is logged once and the object remains
    // visible.
    if (!button) {
        Log::Warning("Ads", Str("AdMoreGamesButton on '", gameObject()->name, "' has no Button to listen to; add one beside it"));
        return;
    }
    button->onClick.Add(Listener<>::Of(this, &AdMoreGamesButton::OnClicked));
}

void AdMoreGamesButton::OnClicked() {
    Log::Info("Ads", "no other games to list; the button steps aside");
    gameObject()->SetActive(false);
}

ENG_REGISTER_COMPONENT(AdMoreGamesButton);

}  // namespace eng
