/*
 * Shows the full map as a dialog, stops the game when it opens, and places the creature's marker
 * on request, as GameView does in its show callback.
 */
#include "game/ui/MapView.h"

#include <glm/vec3.hpp>

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(MapView)
    .Field("blackBg", &MapView::blackBg)
    .Field("view", &MapView::view)
    .Field("map", &MapView::map)
    .Field("playerImg", &MapView::playerImg)
    .Field("scaleX", &MapView::scaleX)
    .Field("scaleY", &MapView::scaleY)
    .Field("ax", &MapView::ax)
    .Field("ay", &MapView::ay);

void MapView::OnShow() {
    NormalShowAction(blackBg.Get(), view.Get());
    GameManager* manager = GameManager::GetInstance();
    if (!manager->CheckGameState(GameState::Stop)) manager->SetGameState(GameState::Stop);
}

void MapView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    if (btn->name == "closeBtn") UIManager::GetInstance().HideView(gameObject()->name);
}

void MapView::OnHide() {
    BaseView::OnHide();
    NormalHideAction(blackBg.Get(), view.Get());
}

void MapView::UpdatePlayerPos() {
    // Fetched on every call, so the marker uses the current creature; if there is none, the one
    // found earlier is kept.
    if (PlayerCtrl* playerCtrl = GameManager::GetInstance()->playerCtrl.Get()) player = playerCtrl->transform();
    if (!player || !map || !playerImg) return;
    const glm::vec3 p = player->position();
    const eng::Rect rect = map->rect();
    // With ax = 0, p.x = 50 and a width of 800, the marker stands 200 right of the middle. Here ax
    // is added, so its sign is opposite to MapCtrl's for the same middle point.
    playerImg->transform()->SetLocalPosition(
        glm::vec3((p.x + ax) * rect.width / kWorldSize, (p.z + ay) * rect.height / kWorldSize, 0.f));
}
