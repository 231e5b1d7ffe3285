/*
 * Fills the HUD panel from the monster table row that the saved modelType selects. InitMsg
 * switches the panel on, writes the texts through ShowTexts and sets the stars; a language change
 * runs ShowTexts alone, because the stars hold no words. Both read the kind afresh on every call,
 * so no row is kept between them.
 */
#include "game/ui/MonsterMsgCtrl.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/LangManager.h"
#include "game/framework/EventManager.h"

ENG_REGISTER_COMPONENT(MonsterMsgCtrl)
    .Field("nameText", &MonsterMsgCtrl::nameText)
    .Field("msgText", &MonsterMsgCtrl::msgText)
    .Field("lvs", &MonsterMsgCtrl::lvs);

void MonsterMsgCtrl::OnEnable() {
    EventManager::GetInstance().AddEventListener(LangManager::kLanguageChangedEvent,
                                                 eng::Listener<>::Of(this, &MonsterMsgCtrl::ShowTexts));
}

void MonsterMsgCtrl::OnDisable() {
    // The panel can be disabled after the event manager is gone, so its existence is checked
    // before it is asked for.
    if (!EventManager::HasInstance()) return;
    EventManager::GetInstance().RemoveEventListener(LangManager::kLanguageChangedEvent,
                                                    eng::Listener<>::Of(this, &MonsterMsgCtrl::ShowTexts));
}

void MonsterMsgCtrl::ShowTexts() {
    const auto& rows = JsonConfigData::monsterData;
    const int kind = DataManager::GetInstance().gameData.playerData.modelType;
    // A kind outside the table leaves the old texts standing without a log line; InitMsg reports
    // that case itself.
    if (kind < 0 || kind >= static_cast<int>(rows.size())) return;
    const MonsterData& row = rows[static_cast<std::size_t>(kind)];
    if (nameText) nameText->SetText(MonsterName(row));
    if (msgText) msgText->SetText(MonsterMsg(row));
}

void MonsterMsgCtrl::InitMsg() {
    gameObject()->SetActive(true);
    const auto& rows = JsonConfigData::monsterData;
    const int kind = DataManager::GetInstance().gameData.playerData.modelType;
    if (kind < 0 || kind >= static_cast<int>(rows.size())) {
        eng::Log::Error("MonsterMsg", eng::Str("the saved creature kind ", kind, " has no row in the monster table (",
                                               rows.size(), " rows): the panel keeps its old texts"));
        return;
    }
    const MonsterData& row = rows[static_cast<std::size_t>(kind)];
    ShowTexts();
    if (!lvs) return;
    eng::Transform* stars = lvs->transform();
    // The star count is upLevel, capped by the children present: with upLevel 2 and five children,
    // 0 and 1 are lit and 2 to 4 are hidden.
    for (int i = 0; i < stars->childCount(); ++i) stars->GetChild(i)->gameObject()->SetActive(i < row.upLevel);
}

void MonsterMsgCtrl::HideMsg() { gameObject()->SetActive(false); }
