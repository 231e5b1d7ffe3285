// The QA port's grab: sends the creature's hand out as the HUD's grab button does.
//   {"cmd":"grab"}   → "grabbed": whether a hand went out (false when the kind has no hand yet,
//                      the game is not playing, the creature is dead, a hand is already out or
//                      no living enemy stands within reach); "target": the position of the enemy
//                      it reaches for, or null

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/automation/CommandArgs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameManager.h"
#include "game/player/HandCtrl.h"
#include "game/player/PlayerCtrl.h"

void GameAutomation::RegisterHand() {
    eng::Automation::Register("grab", [](const nlohmann::json& command) {
        eng::CommandArgs(command, {});
        PlayerCtrl* player = GameManager::HasInstance() ? GameManager::GetInstance()->playerCtrl.Get() : nullptr;
        if (!player) {
            eng::GameObject* go = eng::GameObject::Find("Player");
            player = go ? go->GetComponent<PlayerCtrl>() : nullptr;
        }
        if (!player) throw eng::AutomationError("grab: there is no player");

        // CanGrab first: a hand already out must not read as one that just went.
        const bool canGrab = player->CanGrab();
        player->Grab();
        const HandCtrl* hand = player->hand.Get();
        const bool isOut = canGrab && hand && hand->gameObject()->activeSelf() && hand->targetObj;
        nlohmann::json target = nullptr;
        if (isOut) {
            const glm::vec3 p = hand->targetObj->transform()->position();
            target = nlohmann::json::array({p.x, p.y, p.z});
        }
        return nlohmann::json{{"grabbed", isOut}, {"target", target}};
    });
}
