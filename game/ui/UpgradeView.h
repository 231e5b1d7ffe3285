#pragma once
// The level-up summary after the buff cards. While it opens it recomputes the creature's
// attack, maximum health and defence for the new level, heals it by the health gained, and
// shows each as old value, new value and gain. Attack and health move from the current kind's
// table values towards the next kind's in upLevel equal steps, one per full segment, with the
// bought and buffed extras on top; defence grows by one each level-up:
//   atkValue = ⌊star ÷ upLevel × (next.atkValue − cur.atkValue) + cur.atkValue⌋ + extraAtkValue + 20
//   g        = star ÷ upLevel × (next.hp − cur.hp) + extraHp;   maxHP = ⌊g + cur.hp⌋;  heal trunc(g)
//   defense  = ⌊star ÷ upLevel × (next.defense − cur.defense) + cur.defense⌋ + extraDefense (+1 first)
//              (CreatureStats, as the kind's set-up counts it; running pick-up boosts on top)
// Health regained per second has its row too: what it was before the cards just taken, and now.
// The last kind has no next row: both ends are its own row, so there is no step.
// It pauses the world while it is up and has no opening animation.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
}

class UpgradeView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;  // the dialog
    eng::Ref<eng::GameObject> atk;   // each of these three: texts "old", "new", "extra"
    eng::Ref<eng::GameObject> hp;
    eng::Ref<eng::GameObject> defense;
    eng::Ref<eng::Transform> lv;  // texts "old" and "new"
    eng::Ref<eng::GameObject> hpRecovery;  // texts "old", "new", "extra": health a second
    int hpRecoveryBefore = -1;             // saved hpRecovery before the cards just taken;
                                           // set before the show, -1 when not known

    void OnEnable() override;  // an interstitial each time the summary comes up
    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    void OnHide() override;

    void InitView();

private:
    void ShowRecoveryRow() const;
    void ShowRow(eng::Transform* row, const std::string& oldText, const std::string& newText,
                 const std::string& extraText) const;
};
