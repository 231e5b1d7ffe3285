#pragma once
// The creature selection of a new game: the twelve kinds of the monster table as icons in a
// vertical scroll list, the chosen kind's name, attack, speed and health, and its model turning
// in a picture drawn by the scene's "monsterCamera", with buttons for its idle, walk, run and
// attack animations. A locked kind is bought for selectIndex × 100 genes or unlocked by a
// video; an unlocked one starts the game at the level the kind stands for:
//   UIManager::GetInstance().ShowView<ChoseView>(PathData::View_ChoseView);
// The view neither pauses the world (the preview animates on game time) nor shakes in, and its
// hide leaves the game state as it is.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "game/ui/BaseView.h"

namespace eng {
class Animator;
class Image;
class Text;
}  // namespace eng

class ChoseView : public BaseView {
public:
    // ---- the hide animation
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;          // the dialog; its child "top" holds "powerGroup"
    // ---- the list
    eng::Ref<eng::RectTransform> list;       // the items; its parent's parent is the scroll view
    // ---- captions of the selected kind
    eng::Ref<eng::Text> monsterName;
    eng::Ref<eng::Text> atkValue;
    eng::Ref<eng::Text> speedValue;
    eng::Ref<eng::Text> hpValue;
    // ---- preview and actions
    eng::Ref<eng::Transform> rawImage;       // the preview picture; children "lock" and "unlock"
    eng::Ref<eng::GameObject> startBtn;
    eng::Ref<eng::GameObject> buyBtn;        // its text child "buyCount" shows the price
    eng::Ref<eng::GameObject> videoBtn;
    int selectIndex = 0;                     // row of the selected kind
    eng::Ref<eng::GameObject> choseCamera;   // "monsterCamera", found when the view opens
    eng::Ref<eng::Animator> curAnim;         // the previewed model's animator

    static constexpr int kPricePerKind = 100;     // genes; kind k costs k × this
    static constexpr float kAddViewDelay = 1.f;   // real seconds from a refused purchase to the offer
    static constexpr float kListDelay = 0.001f;   // real seconds before the list is filled
    static constexpr float kListPadding = 12.f;   // layout units above the first item and below the last
    static constexpr float kItemSpacing = 14.f;   // layout units between two items

    // ---- hooks
    void OnEnable() override;   // an interstitial each time the screen comes up
    void OnLanguageChanged() override;

    // ---- the view
    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    // Preview camera off, preview model gone, the standard closing animation.
    void OnHide() override;

    // Turns the preview camera on and fills the list a moment later.
    void InitView();
    // Shows the selected kind: its item highlighted and scrolled to, its captions, its model
    // (when it has loaded) and the buttons for a locked or an unlocked kind.
    void UpdateList();
    // The level a game on the selected kind starts at: 1 + the level steps of all earlier kinds.
    int GetPlayerLV() const;

private:
    void CreateItems();
    // Destroys the previewed model and asks for the selected kind's; only the newest request
    // is kept when several are on their way.
    void LoadModel();
    void ClearModel();
    void PlayAnim(const std::string& state);
    void BuyMonster();
    void StartGame();

    int modelRequest = 0;   // counts model requests: a model that arrives for an older one is dropped
};
