#include "game/core/GameLifecycle.h"

#include "engine/app/AppLifecycle.h"
#include "engine/core/World.h"
#include "game/core/GameCtrl.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/framework/PoolManager.h"
#include "game/ui/BaseView.h"
#include "game/ui/UIManager.h"

void GameLifecycle::Install(eng::AppLifecycle& life) {
    life.AddListener([](eng::AppEvent event) {
        if (event == eng::AppEvent::Foreground) OnForeground();
    });
    life.AddRelief("pooled objects", [] { return PoolManager::HasInstance() ? DropPooled() : std::size_t{0}; });
}

std::size_t GameLifecycle::DropPooled() {
    std::size_t dropped = 0;
    for (auto& [name, pool] : PoolManager::GetInstance().poolDic) {
        if (!pool->HasObj()) continue;  // also forgets the ones gone with their scene
        for (const eng::Ref<eng::GameObject>& obj : pool->poolList) {
            eng::Destroy(obj.Get());
            ++dropped;
        }
        pool->poolList.clear();
    }
    return dropped;
}

bool GameLifecycle::IsGameBeingPlayed() {
    return GameManager::HasInstance() && GameManager::GetInstance()->CheckGameState(GameState::Play) &&
           GameCtrl::IsGameRunning();
}

void GameLifecycle::OnForeground() {
    if (!IsGameBeingPlayed()) return;
    UIManager& ui = UIManager::GetInstance();
    if (ui.IsViewOpenOrLoading(PathData::View_SetView)) return;
    // Stopped now, not when the view has loaded a frame or more later: not one step of the
    // game runs unseen. The view's own opening finds the state already set, so closing it
    // brings the game back.
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    ui.ShowView<BaseView>(PathData::View_SetView);
}
