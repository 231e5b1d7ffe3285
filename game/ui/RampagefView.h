#pragma once
// The rampage offer: for a video the creature rampages (PlayerCtrl::StartRampage) and the
// screen closes; while a rampage runs a toast says so instead. The world is paused while the
// offer is up.
//   UIManager::GetInstance().ShowView<RampagefView>(PathData::View_RampagefView);

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
}

class RampagefView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;

    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    void OnHide() override;

private:
    void Rampage();
};
