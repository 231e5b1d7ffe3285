/*
 * Runs one deal of buff cards, from the pause to the summary. OnShow either cancels for a dead
 * creature or calls InitView, which stops the game, folds the cards and starts the timer for
 * ShowCards; the end of the last card's turn clears isWait and lets OnClick through. A card or the
 * video leads to GetBuff, a death to CancelDeal, and hasTaken lets only the first of them act.
 * hasDealt tells CancelDeal and OnHide whether there is a pause and a dialog to undo.
 */
#include "game/ui/BuffView.h"

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/BuffCardCtrl.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradeView.h"

ENG_REGISTER_COMPONENT(BuffView)
    .Field("blackBg", &BuffView::blackBg)
    .Field("view", &BuffView::view)
    .Field("cardGroup", &BuffView::cardGroup)
    .Field("btnGroup", &BuffView::btnGroup);

void BuffView::OnShow() {
    if (IsCreatureDead()) {
        CancelDeal();
        return;
    }
    InitView();
}

void BuffView::InitView() {
    SoundManager::GetInstance().PlaySound(PathData::Sound_GetAward, 1.f, false, nullptr);
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    // The level-up switched the touches off; the opening below blocks them again for its shake.
    UIManager::GetInstance().IsKeepAllInput(false);
    NormalShowAction(blackBg.Get(), view.Get());
    for (int i = 0; i < kCardCount; ++i) {
        // A width of 0 makes the card invisible while its height stays; ShowCards only has to
        // bring x back to 1.
        if (eng::Transform* card = Card(i)) card->SetLocalScale(glm::vec3(0.f, 1.f, 1.f));
    }
    if (btnGroup) btnGroup->SetActive(false);
    CommonManager::GetInstance().StartTimer(kFirstTurnDelay, eng::Listener<>::Of(this, &BuffView::ShowCards));
    // The faces are set while the cards are still folded, well before the first turn.
    InitCards();
    isWait = true;
    hasTaken = false;
    hasDealt = true;
}

// The timers start together with delays of 0, 0.2 and 0.4 s, so the last card is open 0.6 s after
// this call, about 1.1 s after the opening. Only the card of index 2 clears isWait, so cardGroup
// must hold all three cards for clicks to be accepted.
void BuffView::ShowCards() {
    for (int i = 0; i < kCardCount; ++i) {
        // Held as a Ref because the card may be destroyed before its timer fires; the callback
        // tests it again.
        eng::Ref<eng::Transform> card = Card(i);
        if (!card) continue;
        const bool isLast = i == kCardCount - 1;
        CommonManager::GetInstance().StartTimer(
            static_cast<float>(i) * kTurnGap, eng::Listener<>::Of(this, [this, card, isLast] {
                if (!card) return;
                eng::Tween turn = eng::DoScaleX(card.Get(), 1.f, kTurnTime).SetUpdate(true);
                if (!isLast) return;
                turn.OnComplete([this] {
                    if (btnGroup) {
                        btnGroup->SetActive(true);
                        eng::DoShakeScale(btnGroup->transform(), 1.f, 0.2f, 5, 45.f, true).SetUpdate(true);
                    }
                    isWait = false;
                });
            }));
    }
}

void BuffView::InitCards() {
    types = CommonManager::GetInstance().GetUniqueRandomEnums<BuffType>(kCardCount, {});
    // Bounded by both counts, so a shorter result leaves the remaining cards unset. OnClick looks
    // the buff up by the same index.
    for (int i = 0; i < kCardCount && i < static_cast<int>(types.size()); ++i) {
        eng::Transform* card = Card(i);
        BuffCardCtrl* face = card ? card->gameObject()->GetComponent<BuffCardCtrl>() : nullptr;
        if (face) face->InitCard(types[static_cast<std::size_t>(i)]);
    }
}

void BuffView::OnClick(eng::GameObject* btn) {
    // Not even the click sound while the cards are dealt, nor once one is taken.
    if (isWait || hasTaken) return;
    BaseView::OnClick(btn);
    const std::string& name = btn->name;
    for (int i = 0; i < kCardCount && i < static_cast<int>(types.size()); ++i) {
        // Button names count from 1 and `types` from 0: "card_2" takes types[1].
        if (name == "card_" + std::to_string(i + 1)) {
            GetBuff({types[static_cast<std::size_t>(i)]});
            return;
        }
    }
    if (name == "getAllBtn") {
        // The video may end after this view is gone, so the callback holds a Ref and tests it, not
        // a bare `this`.
        eng::Ref<BuffView> self = this;
        ADTransferManager::GetInstance().ShowVideo([self] {
            if (self) self->GetBuff(self->types);
        });
    }
}

void BuffView::GetBuff(const std::vector<BuffType>& buffs) {
    if (hasTaken) return;
    hasTaken = true;
    // The summary's regeneration row shows what the cards add to it.
    const int hpRecoveryBefore = DataManager::GetInstance().gameData.playerData.hpRecovery;
    eng::GameObject* playerObject = eng::GameObject::FindWithTag("Player");
    PlayerCtrl* player = playerObject ? playerObject->GetComponent<PlayerCtrl>() : nullptr;
    if (player) {
        for (BuffType buff : buffs) player->UpBuff(buff);
    } else {
        eng::Log::Error("BuffView", "no PlayerCtrl on an object tagged \"Player\": the buffs taken are lost");
    }
    UIManager& ui = UIManager::GetInstance();
    // Reached with or without a player, so the dialog closes and the summary opens even when the
    // buffs could not be given.
    ui.HideView(gameObject()->name);
    ui.ShowView<UpgradeView>(PathData::View_UpgradeView,
                             [hpRecoveryBefore](UpgradeView* summary) { summary->hpRecoveryBefore = hpRecoveryBefore; });
}

// Serves two moments. From OnShow nothing has been dealt, so the touches are released here and
// OnHide removes the object without animation. With the dialog open, InitView has already released
// them and OnHide plays the normal closing. After a card was taken it does nothing, so no level is
// owed twice.
void BuffView::CancelDeal() {
    if (hasTaken) return;
    hasTaken = true;
    UIManager& ui = UIManager::GetInstance();
    ui.owedBuffLevel = DataManager::GetInstance().gameData.playerData.Level;
    eng::Log::Info("BuffView", eng::Str("the creature died before the cards of level ", ui.owedBuffLevel,
                                        " were taken: they are dealt when it plays again"));
    // The level-up blocked the touches for the deal; without one they come back now.
    if (!hasDealt) ui.IsKeepAllInput(false);
    ui.HideView(gameObject()->name);
}

// Without a player controller the answer is false, and the cards are dealt.
bool BuffView::IsCreatureDead() {
    const PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
    return player && player->playerState == States::Die;
}

void BuffView::OnHide() {
    if (!hasDealt) {
        // Never dealt: nothing was paused and nothing is on screen to animate away.
        gameObject()->SetActive(false);
        eng::Destroy(gameObject());
        return;
    }
    BaseView::OnHide();
    NormalHideAction(blackBg.Get(), view.Get());
}

// An index without a child gives nullptr, which the callers test.
eng::Transform* BuffView::Card(int index) const {
    if (!cardGroup || index < 0 || index >= cardGroup->childCount()) return nullptr;
    return cardGroup->GetChild(index);
}
