#pragma once
// The HUD's panel about the creature's current kind: its name, its description and one star
// per level step of the kind. The evolution sequence shows it over the new kind and hides it
// again:
//   gameView->monsterMsgCtrl->InitMsg();   ...   gameView->monsterMsgCtrl->HideMsg();

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {
class Text;
}

class MonsterMsgCtrl : public eng::Component {
public:
    eng::Ref<eng::Text> nameText;
    eng::Ref<eng::Text> msgText;
    eng::Ref<eng::GameObject> lvs;   // one child a star, in order

    // Shows the panel filled from the monster table row of the saved kind.
    void OnEnable() override;   // the texts follow a change of language while shown
    void OnDisable() override;

    void InitMsg();
    void HideMsg();

private:
    void ShowTexts();
};
