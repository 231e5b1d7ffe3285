/*
 * Trades a video for a rampage. OnShow stops the game and brings the dialog in; getBtn starts the
 * video, whose callback runs Rampage to start the creature's rampage and close the screen. The
 * refusing buttons close it directly, also through HideView with the object's own name.
 */
#include "game/ui/RampagefView.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/GameManager.h"
#include "game/core/LangManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(RampagefView).Field("blackBg", &RampagefView::blackBg).Field("view", &RampagefView::view);

namespace {

constexpr int kRampageScale = 2;  // doubleScale while a rampage runs

}  // namespace

void RampagefView::OnShow() {
    BaseView::OnShow();
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    NormalShowAction(blackBg.Get(), view.Get());
}

void RampagefView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    const std::string& name = btn->name;
    if (name == "getBtn") {
        const PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
        // A running rampage is recognised by the player's doubleScale; the check comes before the
        // video, so nobody watches one for a rampage already under way.
        if (player && player->doubleScale == kRampageScale) {
            UIManager::GetInstance().ShowToast(Tr("toast.rampaging"));
            return;
        }
        // The callback can arrive after this view is destroyed, so it holds a reference it can
        // test instead of a bare this.
        eng::Ref<RampagefView> self = this;
        ADTransferManager::GetInstance().ShowVideo([self] {
            if (self) self->Rampage();
        });
    } else if (name == "noBtn" || name == "closeBtn") {
        UIManager::GetInstance().HideView(gameObject()->name);
    }
}

void RampagefView::Rampage() {
    UIManager& ui = UIManager::GetInstance();
    // If the screen was closed while the video ran, or an earlier callback already closed it, no
    // rampage starts.
    if (!ui.IsViewOpenOrLoading(gameObject()->name)) return;
    if (PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) {
        player->StartRampage();
    } else {
        eng::Log::Error("RampagefView", "there is no player creature to rampage; the game scene gives one");
    }
    ui.HideView(gameObject()->name);
}

void RampagefView::OnHide() {
    BaseView::OnHide();
    NormalHideAction(blackBg.Get(), view.Get());
}
