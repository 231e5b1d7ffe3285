#include "game/ui/AddView.h"

#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/LangManager.h"
#include "game/ui/GameView.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(AddView)
    .Field("blackBg", &AddView::blackBg)
    .Field("countText", &AddView::countText)
    .Field("view", &AddView::view)
    .Field("addCount", &AddView::addCount);

void AddView::OnEnable() { ADTransferManager::GetInstance().ShowInterstitial(); }

void AddView::OnShow() {
    GameManager* manager = GameManager::GetInstance();
    hasPaused = !manager->CheckGameState(GameState::Stop);
    manager->SetGameState(GameState::Stop);
    addCount = GameView::VideoCoinCount(DataManager::GetInstance().gameData.playerData.Level);
    if (countText) countText->SetText("X" + std::to_string(addCount));
    NormalShowAction(blackBg.Get(), view.Get());
}

void AddView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    if (btn->name == "getBtn") {
        eng::Ref<AddView> self = this;
        ADTransferManager::GetInstance().ShowVideo([self] {
            if (self) self->GetReward();
        });
    } else if (btn->name == "closeBtn") {
        UIManager::GetInstance().HideView(gameObject()->name);
    }
}

void AddView::GetReward() {
    UIManager& ui = UIManager::GetInstance();
    // Paid once: a video that ends after the offer was closed pays nothing.
    if (!ui.IsViewOpenOrLoading(gameObject()->name)) return;
    DataManager::GetInstance().UpdateCoins(addCount);
    ui.ShowToast(TrFormat("toast.genes", {{"n", std::to_string(addCount)}}));
    ui.HideView(gameObject()->name);
}

void AddView::OnHide() {
    // Over a screen that had stopped the world already (the shop) the opening changed nothing,
    // so there is nothing to go back from: going back would start the world under that screen.
    if (hasPaused) BaseView::OnHide();
    NormalHideAction(blackBg.Get(), view.Get());
}
