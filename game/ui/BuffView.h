#pragma once
// The buff cards after a level-up: the world pauses, three different buffs are dealt face down
// and turn over one after the other (0.5 s, then one every 0.2 s, each turning in 0.2 s, all in
// real time), and the player takes one card, or watches a video for all three. Until the last
// card has turned every click is ignored. Taking leads on to the level-up summary.
//   UIManager::GetInstance().ShowView<BaseView>(PathData::View_BuffView);
// A creature that died before its cards came gets none now: the view closes unseen, or at once
// when the defeat screen finds it open, and the level's cards are owed
// (UIManager::owedBuffLevel) until the creature plays again (see GameView::DealOwedCards).

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/GameEnums.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
}

class BuffView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;      // the dialog
    eng::Ref<eng::Transform> cardGroup;  // three cards; card i carries the button "card_<i+1>"
    eng::Ref<eng::GameObject> btnGroup;  // "getAllBtn", shown once the cards have turned
    std::vector<BuffType> types;         // the buffs dealt, in card order
    bool isWait = false;                 // the deal is on: clicks are ignored

    static constexpr int kCardCount = 3;
    static constexpr float kFirstTurnDelay = 0.5f;  // real seconds from opening to the first turn
    static constexpr float kTurnGap = 0.2f;         // real seconds between two cards starting to turn
    static constexpr float kTurnTime = 0.2f;        // real seconds one card takes to turn

    void OnShow() override;  // deals, or cancels for a dead creature
    void OnClick(eng::GameObject* btn) override;
    void OnHide() override;

    void InitView();
    // The turn-over: each card opens in its turn; the last one brings up the buttons.
    void ShowCards();
    // Deals three different buffs onto the cards.
    void InitCards();
    // Takes `buffs` in order, then closes for the summary. Only the first call of a showing
    // counts: a video that pays after a card was taken gives nothing more.
    void GetBuff(const std::vector<BuffType>& buffs);
    // Closes without a card taken and owes the saved level's cards; a video still running for
    // all three pays nothing.
    void CancelDeal();

    // The player's creature has died (and is not back yet).
    static bool IsCreatureDead();

private:
    eng::Transform* Card(int index) const;
    bool hasTaken = false;
    bool hasDealt = false;  // InitView ran: the world is paused and the dialog is up
};
