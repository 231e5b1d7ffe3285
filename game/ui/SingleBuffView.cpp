#include "game/ui/SingleBuffView.h"

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/ui/BuffCardCtrl.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(SingleBuffView)
    .Field("blackBg", &SingleBuffView::blackBg)
    .Field("view", &SingleBuffView::view)
    .Field("card", &SingleBuffView::card);

void SingleBuffView::OnShow() {
    BaseView::OnShow();
    GameManager* manager = GameManager::GetInstance();
    wasStopped = manager->CheckGameState(GameState::Stop);
    manager->SetGameState(GameState::Stop);
    NormalShowAction(blackBg.Get(), view.Get());
}

void SingleBuffView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    if (btn->name == "closeBtn") UIManager::GetInstance().HideView(gameObject()->name);
}

void SingleBuffView::OnHide() {
    BaseView::OnHide();
    // The swap of states in RecoverState would hand back the state from before that screen;
    // pausing again restores exactly the states it had when the card opened.
    if (wasStopped) GameManager::GetInstance()->SetGameState(GameState::Stop);
    NormalHideAction(blackBg.Get(), view.Get());
}

void SingleBuffView::ShowCard(BuffType type) {
    if (card) card->InitCard(type);
}
