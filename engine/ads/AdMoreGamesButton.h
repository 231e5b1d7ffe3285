#pragma once
// The advertising service's "more games" button: the service has no other games to list, so a
// click hides the button's own object. Put it beside a Button on the same object; the game's
// own code never handles the click.

#include "engine/core/Component.h"

namespace eng {

class AdMoreGamesButton final : public Component {
public:
    void Awake() override;

private:
    void OnClicked();
};

}  // namespace eng
