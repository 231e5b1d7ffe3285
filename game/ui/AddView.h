#pragma once
// The coin offer, opened a second after a purchase failed for want of genes: a video pays the
// genes a video pays on the HUD at this level (300 more for every ten levels), with a toast.
// The world is paused while it is up.
//   UIManager::GetInstance().ShowView<AddView>(PathData::View_AddView);

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class AddView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::Text> countText;    // "X" + addCount
    eng::Ref<eng::GameObject> view;
    int addCount = 0;                 // the genes on offer, set on opening
    bool hasPaused = false;           // the opening stopped a running world

    void OnEnable() override;

    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    void OnHide() override;

private:
    void GetReward();
};
