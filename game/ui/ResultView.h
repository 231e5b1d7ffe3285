#pragma once
// The end of a life, or of the whole run: opened through UIManager::ShowResultView(isWin), which
// puts the game in Finsh (the world keeps running behind it) and fills the view with InitView
// before it shows. The lost panel offers a revival for a video ("rebornBtn": full health,
// hunger and moisture 100, kind, level and experience kept) or a free restart ("restartBtn":
// half the health, hunger and moisture 20, progress kept). Both put the creature down where
// no enemy would notice it at once (the start point when it is clear, PlayerCtrl::SafePoint)
// and give 3 s of invincibility. The won panel goes on to the buff cards ("closeBtn"). It
// always closes into Play.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
}

class ResultView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;
    eng::Ref<eng::GameObject> winView;    // the won panel
    eng::Ref<eng::GameObject> failView;   // the lost panel

    // Seconds of real time the creature cannot be hurt after a revival or a restart.
    static constexpr float kInvincibleTime = 3.f;

    void OnEnable() override;

    void InitView(bool isWin);
    void OnClick(eng::GameObject* btn) override;
    void OnHide() override;

private:
    // Both ways back into the game: the reserves set, the creature rebuilt, then protected.
    void BringBack(int reserves, bool isRevival);
};
