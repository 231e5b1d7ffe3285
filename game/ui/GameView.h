#pragma once
// The HUD: the creature's health, moisture and hunger bars with their captions, the level, the
// row of evolution segments, the action buttons, the experience video button (a watched video
// fills one segment), the gene counter with its video button, the settings button and the
// minimap. It is opened once per game start and stays up:
//   UIManager::GetInstance().ShowView<GameView>(PathData::View_GameView,
//       [](GameView* view) { GameManager::GetInstance()->gameView = view; });
// Every bar reads the saved game; "Event_UpdateStatesValue" refreshes the bar it names.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerHandlers.h"
#include "game/core/GameEnums.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
class CameraControls;
class MapCtrl;
class MonsterMsgCtrl;
struct MonsterData;

class GameView : public BaseView, public eng::IDragHandler {
public:
    // ---- captions
    eng::Ref<eng::Text> hpText;          // "HP/maxHP", set when the bar's tween ends
    eng::Ref<eng::Text> moistrueText;    // "moistrue/100"
    eng::Ref<eng::Text> hungryText;      // "hungry/100"
    eng::Ref<eng::Text> lvText;          // the player's level
    // ---- bars (fill amount 0..1)
    eng::Ref<eng::Image> hpImgValue;
    eng::Ref<eng::Image> moistrueValue;
    eng::Ref<eng::Image> hungryValue;
    // ---- growth
    eng::Ref<eng::GameObject> exGroup;   // one child a segment; its first child the fill image
    // ---- the rest of the surface
    eng::Ref<eng::Transform> powerGroup;  // where flying gene icons land
    eng::Ref<MapCtrl> mapCtrl;
    eng::Ref<MonsterMsgCtrl> monsterMsgCtrl;
    eng::Ref<eng::GameObject> runEffect;  // shown while the creature runs
    eng::Ref<eng::GameObject> eatBtn;
    eng::Ref<eng::GameObject> upBtn;      // replaces eatBtn once every segment is full
    eng::Ref<CameraControls> cameraControls;  // the orbit camera, found on "Camera" at set-up
    eng::Ref<eng::GameObject> handBtn;    // the grab, for the kinds that have the hand
    eng::Ref<eng::Text> rampageTime;      // seconds left of a running rampage, empty when none

    // Seconds of real time the health bar takes to reach a new value.
    static constexpr float kHpTweenTime = 0.5f;
    static constexpr int kVideoCoinIcons = 30;
    static constexpr float kOwedCardsDelay = 1.f;  // real seconds of calm play before owed cards

    void OnEnable() override;
    void OnDestroy() override;

    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    // A drag anywhere on the HUD's free surface turns the orbit camera.
    void OnDrag(eng::PointerEventData& data) override;

    // Level, segments and the three bars, from the saved game.
    void InitView();
    void UpdateStatesValue(StatesValue states);
    void UpdateLvText();
    // Shows one segment per level step of the current kind, all empty (all full for the last kind).
    void SetExGroup();
    // Fills the segments from the saved experience; the last one full brings up upBtn.
    void UpdateExGroup();

    // The experience video's reward: one segment of the current kind.
    void GrantVideoExp();

    // Genes a watched video pays at this level: 300 more for every ten levels.
    static int VideoCoinCount(int level);
    // The video reward: genes fly from the middle of the screen to `target`, and 1.2 s later
    // the genes for the current level are paid with a toast. The selection and shop screens
    // pay their videos the same way, to their own counters.
    static void VideoCoinReward(const eng::Transform* target);

private:
    // Left Shift released: run or walk; A held: attack. The keyboard's run and attack buttons.
    void KeyboardShortcuts();
    // The per-frame parts of the surface that follow the creature: the rampage countdown.
    void UpdateLiveButtons();
    // The cards a death cancelled (UIManager::owedBuffLevel) come once the creature has been
    // back in play for kOwedCardsDelay of real time with nothing else on screen and the touches
    // on; a revival that took the level back drops them, as that level deals again when earned.
    void DealOwedCards();
    // The monster table row of the saved kind, or nullptr (logged) when the table lacks it.
    const MonsterData* CurrentRow() const;
    bool IsLastKind() const;
    eng::Image* SegmentFill(int index) const;

    bool hasSetUp = false;
    float owedCardsCalm = 0.f;  // real seconds the game has been calm with cards owed
};
