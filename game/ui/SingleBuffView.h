#pragma once
// One buff card with a close button: what a buff of the shop gives, shown when the player
// taps the row's icon. The world is paused while it is up.
//   UIManager::GetInstance().ShowView<SingleBuffView>(PathData::View_SingleBuffView,
//       [](SingleBuffView* view) { view->ShowCard(BuffType::Atk); });

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/GameEnums.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
}
class BuffCardCtrl;

class SingleBuffView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;  // the dialog
    eng::Ref<BuffCardCtrl> card;

    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    // Shown over a screen that had already paused the world (the shop), it leaves the world
    // paused when it closes: handing the state back would let the game run behind that screen.
    void OnHide() override;

    void ShowCard(BuffType type);

private:
    bool wasStopped = false;  // the world was already paused when the card opened
};
