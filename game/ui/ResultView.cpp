/*
 * Ends a life or a run and leads back into play. InitView sets the finished state and picks the
 * won or lost panel; OnClick then sends a revival (after a video) or a restart (at once) through
 * BringBack, while the won panel's close button goes on to the buff cards. Every button handled
 * here closes the view through HideView, and OnHide puts the game back in Play.
 */
#include "game/ui/ResultView.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(ResultView)
    .Field("blackBg", &ResultView::blackBg)
    .Field("view", &ResultView::view)
    .Field("winView", &ResultView::winView)
    .Field("failView", &ResultView::failView);

namespace {

// Each of these amounts is written to both hungry and moistrue in the saved data.
constexpr int kRevivedReserves = 100;
constexpr int kRestartedReserves = 20;

}  // namespace

void ResultView::OnEnable() { ADTransferManager::GetInstance().ShowInterstitial(); }

void ResultView::InitView(bool isWin) {
    GameManager::GetInstance()->SetGameState(GameState::Finsh);
    NormalShowAction(blackBg.Get(), view.Get());
    // Exactly one panel is left on, so a reused view does not keep the panel of its last result.
    if (winView) winView->SetActive(isWin);
    if (failView) failView->SetActive(!isWin);
    SoundManager::GetInstance().PlaySound(isWin ? PathData::Sound_Win : PathData::Sound_Fail, 1.f, false, nullptr);
}

void ResultView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    const std::string& name = btn->name;
    if (name == "rebornBtn") {
        // The view may be gone when the video ends; the reference is tested before BringBack is
        // called.
        eng::Ref<ResultView> self = this;
        ADTransferManager::GetInstance().ShowVideo([self] {
            if (self) self->BringBack(kRevivedReserves, true);
        });
    } else if (name == "restartBtn") {
        BringBack(kRestartedReserves, false);
    } else if (name == "closeBtn") {
        UIManager::GetInstance().HideView(gameObject()->name);
        UIManager::GetInstance().ShowView<BaseView>(PathData::View_BuffView);
    }
}

void ResultView::BringBack(int reserves, bool isRevival) {
    // Gone already (a second tap, or the screen closed while the video ran): nothing to do twice.
    if (!UIManager::GetInstance().IsViewOpenOrLoading(gameObject()->name)) return;
    PlayerData& saved = DataManager::GetInstance().gameData.playerData;
    // Written before the creature is rebuilt, so Revive and InitData already find the new reserves
    // in the saved data.
    saved.hungry = reserves;
    saved.moistrue = reserves;
    if (PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) {
        if (isRevival) {
            player->Revive();
        } else {
            player->InitData(false);
        }
        // Comes after either rebuild, so both ways back get the same protection.
        player->Invincible(kInvincibleTime);
    } else {
        // With no creature to rebuild, the new reserves are saved here directly, and the view
        // still closes below.
        DataManager::GetInstance().SaveGameData();
        eng::Log::Error("ResultView", "there is no player creature to bring back; the game scene gives one");
    }
    UIManager::GetInstance().HideView(gameObject()->name);
}

void ResultView::OnHide() {
    BaseView::OnHide();
    NormalHideAction(blackBg.Get(), view.Get());
    GameManager::GetInstance()->SetGameState(GameState::Play);
}
