#pragma once
// The creature's mouth: the trigger volume on the player's root. What it touches decides what
// happens, tested in this order, the first match deciding:
//   the reward box (object named "box")   a rewarded video, then genes by level
//   a dead body (tag "Enemy")             outlined and offered to the devour button
//   a ripe food prop (tag "Prop")         outlined and offered to the devour button
//   a pick-up (tag "Buff")                applied at once, back 30 s (real time) later
// Bodies and props stay offered while they are in reach: once the button is free again (the
// last target eaten or gone), the next one still touching is offered on the next physics step.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider;
}
class BaseEnemy;
class PlayerCtrl;
class PropCtrl;

class TriggerArea : public eng::Component {
public:
    // Seconds of real time.
    static constexpr float kBoostTime = 12.f;
    static constexpr float kPickUpReturnTime = 30.f;
    static constexpr int kBoxIcons = 30;

    eng::Ref<PlayerCtrl> playerCtrl;  // the controller on the same object

    // ---- hooks
    void Awake() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerStay(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    // The devour has paid for this body: it is not offered again while it shrinks away.
    void MarkDevoured(BaseEnemy* body);
    bool IsDevoured(const BaseEnemy* body) const;

    // Genes the box pays at this level: 600 more for every ten levels.
    static int BoxCoinCount(int level);

private:
    // ---- the four kinds of things it reacts to
    void OpenBox(eng::GameObject* box);
    void OfferBody(BaseEnemy* body);
    void OfferProp(PropCtrl* prop);
    void TakePickUp(eng::GameObject* pickUp);

    // ---- pick-ups
    static void BoostAtk(PlayerCtrl& player);
    static void BoostDefense(PlayerCtrl& player);
    static void HealFromPickUp(PlayerCtrl& player);
    static void ExpFromPickUp(PlayerCtrl& player);

    // ---- the HUD's two buttons
    static bool IsShowing(const eng::Ref<eng::GameObject>& btn);
    static bool IsUpBtnShowing();
    static bool IsEatBtnShowing();
    static void SetEatBtn(bool isShow);

    PlayerCtrl* Player();
    bool IsOpening(const eng::GameObject* box) const;
    static BaseEnemy* BodyOf(eng::GameObject* go);

    std::vector<eng::Ref<BaseEnemy>> devouredBodies;   // paid for, shrinking until removed
    std::vector<eng::Ref<eng::GameObject>> openingBoxes; // rewarded, icons on their way
};
