#include "game/ui/StartView.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "game/core/DataManager.h"
#include "game/core/GameCtrl.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(StartView)
    .Field("blackBg", &StartView::blackBg)
    .Field("view", &StartView::view)
    .Field("newGameBtn", &StartView::newGameBtn)
    .Field("continueBtn", &StartView::continueBtn)
    .Field("yszc", &StartView::yszc)
    .Field("more", &StartView::more);

void StartView::OnShow() {
    // Only the clock stops: the states stay as they are for whatever opens next.
    GameManager::GetInstance()->IsStopGame(true);
    GameCtrl::ShowJoystick(false);
    // The button depends on the saved isFirst flag and is set both ways, so it also vanishes again
    // if that flag returns to true.
    if (continueBtn) continueBtn->SetActive(!DataManager::GetInstance().gameData.isFirst);
    if (yszc) yszc->SetActive(true);
}

void StartView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    if (btn->name == "newGameBtn") {
        UIManager::GetInstance().HideView(gameObject()->name);
        // The reset comes before the selection view opens, so a choice made there lands in fresh
        // data and is not wiped.
        DataManager::GetInstance().Restart();
        UIManager::GetInstance().ShowView<BaseView>(PathData::View_ChoseView);
    } else if (btn->name == "continueBtn") {
        UIManager::GetInstance().HideView(gameObject()->name);
        ContinueGame();
    }
}

void StartView::ContinueGame() {
    if (PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) {
        // The saved creature as it was: kind, level, experience, health and bonuses.
        player->UpdateModel(static_cast<MonsterType>(DataManager::GetInstance().gameData.playerData.modelType), true);
    } else {
        eng::Log::Error("StartView", "continue: there is no player creature to rebuild; the game scene gives one");
    }
    eng::GameObject* bigScene = eng::GameObject::Find("BigScene");
    if (GameCtrl* loop = bigScene ? bigScene->GetComponent<GameCtrl>() : nullptr) {
        loop->StartGame();
    } else {
        eng::Log::Error("StartView", "continue: no \"BigScene\" with a GameCtrl to start the game");
    }
}

void StartView::OnHide() {
    BaseView::OnHide();
    // The opening stopped the clock without a state to go back to, so going back leaves it
    // stopped; it runs again unless a paused state came back.
    GameManager* manager = GameManager::GetInstance();
    // Must follow the base class call, which can change the state. If the state is now Stop the
    // argument is true and the clock stays halted; with Play it is false and time moves again.
    manager->IsStopGame(manager->CheckGameState(GameState::Stop));
    NormalHideAction(blackBg.Get(), view.Get());
}
