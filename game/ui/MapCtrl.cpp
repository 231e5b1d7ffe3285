/*
 * Slides the minimap picture each frame through an update listener added at the first enabling,
 * while the boss markers change only when UpdateBossList is called.
 */
#include "game/ui/MapCtrl.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/framework/MonoManager.h"

ENG_REGISTER_COMPONENT(MapCtrl)
    .Field("map", &MapCtrl::map)
    .Field("bossList", &MapCtrl::bossList)
    .Field("scaleX", &MapCtrl::scaleX)
    .Field("scaleY", &MapCtrl::scaleY)
    .Field("ax", &MapCtrl::ax)
    .Field("ay", &MapCtrl::ay);

void MapCtrl::OnEnable() {
    if (hasStarted) return;
    hasStarted = true;
    if (PlayerCtrl* playerCtrl = GameManager::GetInstance()->playerCtrl.Get()) player = playerCtrl->transform();
    MonoManager::GetInstance().AddUpdateListener(eng::Listener<>::Of(this, &MapCtrl::UpdatePlayerPos));
}

void MapCtrl::OnDestroy() {
    if (!hasStarted || !MonoManager::HasInstance()) return;
    MonoManager::GetInstance().RemoveUpdateListener(eng::Listener<>::Of(this, &MapCtrl::UpdatePlayerPos));
}

void MapCtrl::UpdatePlayerPos() {
    if (!map || !player || scaleX == 0.f || scaleY == 0.f) return;
    const glm::vec3 p = player->position();
    const eng::Rect rect = map->rect();
    // The picture moves against the creature: with ax = 0, p.x = 50, a width of 400 and scaleX =
    // 200, it goes to x = -100. The zero checks above protect these divisions.
    map->SetLocalPosition(glm::vec3((ax - p.x) * rect.width / scaleX, (ay - p.z) * rect.height / scaleY, 0.f));
}

void MapCtrl::UpdateBossList() {
    if (!bossList) return;
    const int bossCount = DataManager::GetInstance().gameData.bossCount;
    // With bossCount 2, markers 0 and 1 are hidden and those from 2 on are shown.
    for (int i = 0; i < bossList->childCount(); ++i) bossList->GetChild(i)->gameObject()->SetActive(i >= bossCount);
}
