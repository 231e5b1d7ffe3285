#include "game/ui/UpgradeView.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(UpgradeView)
    .Field("blackBg", &UpgradeView::blackBg)
    .Field("view", &UpgradeView::view)
    .Field("atk", &UpgradeView::atk)
    .Field("hp", &UpgradeView::hp)
    .Field("defense", &UpgradeView::defense)
    .Field("lv", &UpgradeView::lv)
    .Field("hpRecovery", &UpgradeView::hpRecovery);

namespace {

// The shortest text that reads back as the same float: 6 → "6", 5.5 → "5.5".
std::string FloatText(float value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

eng::Transform* RowOf(const eng::Ref<eng::GameObject>& go) { return go ? go->transform() : nullptr; }

}  // namespace

void UpgradeView::OnEnable() { ADTransferManager::GetInstance().ShowInterstitial(); }

void UpgradeView::OnShow() {
    BaseView::OnShow();
    InitView();
}

void UpgradeView::InitView() {
    SoundManager::GetInstance().PlaySound(PathData::Sound_UpLevel, 1.f, false, nullptr);
    GameManager* manager = GameManager::GetInstance();
    manager->SetGameState(GameState::Stop);

    PlayerData& rec = DataManager::GetInstance().gameData.playerData;
    ShowRow(lv.Get(), std::to_string(rec.Level - 1), std::to_string(rec.Level), "");
    ShowRecoveryRow();

    const auto& rows = JsonConfigData::monsterData;
    const int kind = rec.modelType;
    if (kind < 0 || kind >= static_cast<int>(rows.size())) {
        eng::Log::Error("UpgradeView", eng::Str("the saved creature kind ", kind, " has no row in the monster table (",
                                                rows.size(), " rows): attack, health and defence stay as they are"));
        return;
    }
    PlayerCtrl* player = manager->playerCtrl.Get();
    if (!player) {
        eng::Log::Error("UpgradeView", "no player creature: attack, health and defence stay as they are");
        return;
    }
    const MonsterData& cur = rows[static_cast<std::size_t>(kind)];
    const int oldAtk = player->atkValue;
    // The pick-up boosts still running stay on top: their timers take them off again later.
    player->atkValue = player->KindStats().atkValue + player->atkBoost;
    ShowRow(RowOf(atk), std::to_string(oldAtk), std::to_string(player->atkValue),
            "+" + std::to_string(player->atkValue - oldAtk));

    const int oldMaxHP = rec.maxHP;
    rec.maxHP = player->KindStats().maxHP;
    // Healed by what the kind's stars and the bonus add above the row's own health.
    player->SetHP(rec.maxHP - cur.hp, true);   // clamped to the new maximum
    ShowRow(RowOf(hp), std::to_string(oldMaxHP), std::to_string(rec.maxHP), "+" + std::to_string(rec.maxHP - oldMaxHP));

    // One more defence each level-up, on top of the kind's own stepped like the attack; the
    // pick-up boosts still running stay on top.
    const float oldDefense = player->defense;
    rec.extraDefense += 1;
    player->defense = player->KindStats().defense + player->defenseBoost;
    ShowRow(RowOf(defense), FloatText(oldDefense), FloatText(player->defense),
            "+" + FloatText(player->defense - oldDefense));

    // The heal saves only when the creature takes it; the new maximum and defence are kept anyway.
    DataManager::GetInstance().SaveGameData();
}

void UpgradeView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    // ShowViewAs named the root object after the view, so the object's own name is the key
    // HideView needs.
    if (btn->name == "closeBtn") UIManager::GetInstance().HideView(gameObject()->name);
}

void UpgradeView::OnHide() {
    BaseView::OnHide();
    NormalHideAction(blackBg.Get(), view.Get());
}

void UpgradeView::ShowRecoveryRow() const {
    // The saved value is the one the survival tick heals by; it changes only with the cards, so
    // the value before them is all the row needs.
    const int now = DataManager::GetInstance().gameData.playerData.hpRecovery;
    const int before = hpRecoveryBefore >= 0 ? hpRecoveryBefore : now;
    ShowRow(RowOf(hpRecovery), std::to_string(before), std::to_string(now), "+" + std::to_string(now - before));
}

void UpgradeView::ShowRow(eng::Transform* row, const std::string& oldText, const std::string& newText,
                          const std::string& extraText) const {
    if (!row) return;
    const auto set = [row](const char* name, const std::string& text) {
        // A missing child or one without a Text is skipped, so a row may leave out any of its
        // labels.
        eng::Transform* child = row->Find(name);
        if (auto* label = child ? child->gameObject()->GetComponent<eng::Text>() : nullptr) label->SetText(text);
    };
    set("old", oldText);
    set("new", newText);
    // An empty extra leaves that label as it is instead of blanking it; the level row relies on
    // this.
    if (!extraText.empty()) set("extra", extraText);
}
