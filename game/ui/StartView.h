#pragma once
// The title screen, over the world it pauses: a new game through the creature selection, or,
// once a game has been started before, continuing the saved kind. Its two small corner buttons
// belong to the advertising service (privacy notice, more games) and are handled by the
// service's own components. No opening animation; it closes with the standard one.
//   UIManager::GetInstance().ShowView<StartView>(PathData::View_StartView);

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
}

class StartView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;
    eng::Ref<eng::GameObject> newGameBtn;
    eng::Ref<eng::GameObject> continueBtn;   // shown once a game has been started
    eng::Ref<eng::GameObject> yszc;          // the service's privacy button
    eng::Ref<eng::GameObject> more;          // the service's more-games button

    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    void OnHide() override;

private:
    void ContinueGame();
};
