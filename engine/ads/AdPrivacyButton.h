#pragma once
// A button the advertising service answers itself: a click shows the current service's privacy
// notice (AdService::ShowPrivacy). Put it beside a Button on the same object; the game's own
// code never handles the click.

#include "engine/core/Component.h"

namespace eng {

class AdPrivacyButton final : public Component {
public:
    void Awake() override;

private:
    void OnClicked();
};

}  // namespace eng
