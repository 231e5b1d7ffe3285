#include "game/ui/CoinTextCtrl.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"

ENG_REGISTER_COMPONENT(CoinTextCtrl).Field("coinText", &CoinTextCtrl::coinText);

void CoinTextCtrl::Awake() {
    if (auto* text = GetComponent<eng::Text>()) coinText = text;
}

// Listening follows enabling, so a label on a panel that is hidden and shown again listens
// again, and never twice.
void CoinTextCtrl::OnEnable() {
    EventManager::GetInstance().AddEventListener(PathData::Event_UpdateCoin,
                                                 eng::Listener<>::Of(this, &CoinTextCtrl::UpdateCoin));
    UpdateCoin();  // the count may have changed while nobody was listening
}

void CoinTextCtrl::OnDisable() {
    // A world torn down after its managers were let go has nobody left to unregister from.
    if (!EventManager::HasInstance()) return;
    EventManager::GetInstance().RemoveEventListener(PathData::Event_UpdateCoin,
                                                    eng::Listener<>::Of(this, &CoinTextCtrl::UpdateCoin));
}

void CoinTextCtrl::UpdateCoin() {
    if (coinText) coinText->SetText(std::to_string(DataManager::GetInstance().GetCoins()));
}
