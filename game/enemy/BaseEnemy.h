#pragma once
// What every non-player creature carries: its table values by kind, a navigation agent, a state
// machine of AI states, a head bar while it is hurt, the gene reward of its death, and the 60 s
// that its body stays to be devoured before it removes itself and asks for a replacement.
// The five kinds derive from it: each fills statesList in its constructor (before Awake builds
// the states), maps animation requests to its animator's states and implements its attack.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEnums.h"

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng
class BornAreaCtrl;
class Dissolve;
class FiniteStateMachine;
class HeadMsgCtrl;
class PlayerCtrl;

class BaseEnemy : public eng::Component {
public:
    BaseEnemy();
    ~BaseEnemy() override;

    eng::Ref<eng::NavMeshAgent> navAgent;
    eng::Ref<eng::Animator> animator;
    MonsterType monsterType = MonsterType::Fuzhu;   // set in the template
    CombatMode combatMode = CombatMode::Escape;
    std::unique_ptr<FiniteStateMachine> fsm;
    States states = States::Idle;                    // the machine's current state, after every switch
    eng::Ref<eng::GameObject> centerPoint;           // set in the template
    eng::Ref<eng::GameObject> player;
    float alertScope = 0.f;
    float atkDis = 0.f;
    int Lv = 0;
    int maxHp = 0;
    int hp = 0;
    int atkValue = 0;
    int ex = 0;
    int dna = 0;
    float walkSpeed = 0.f;
    float runSpeed = 0.f;
    bool isAtk = false;
    float navSpeed = 1.f;
    eng::Ref<HeadMsgCtrl> msgCtrl;
    eng::Ref<Dissolve> dissolve;
    eng::RoutineHandle dieRoutine;
    std::vector<std::string> statesList;
    eng::Ref<BornAreaCtrl> bornArea;                 // the spawn area that made it, set when it arrives
    // Made by a spawn area: its place is the area's, which refills itself, so its death asks
    // the game manager for no successor.
    bool isAreaMonster = false;
    float noticeAgainAt = 0.f;                       // game time before which a hunter ignores the player

    // ---- how a blow and a threat read
    // The flinch: the model squashes and springs back over twice kFlinchTime seconds of game time.
    static constexpr float kFlinchTime = 0.07f;
    static constexpr float kFlinchSquash = 0.82f;   // height share at the squash; the width grows as much
    static constexpr float kDangerOutlineWidth = 4.f;   // pixels
    static constexpr float kBurstTime = 1.f;            // seconds of real time a hit's blood burst stays out
    // The enemy is so far above the player that its bar reads 危 instead of its level.
    bool IsStrong() const;
    // A strong enemy hunting the player: outlined red, its bar up before it bites.
    bool IsDangerShown() const { return isDangerShown; }
    bool IsFlinching() const;
    // The creature's blows aim here: it stays outlined for kTargetHold seconds of game time, so
    // it can be told from the heap around it.
    static constexpr float kTargetHold = 1.5f;
    void MarkTargeted();
    bool IsTargetShown() const { return isTargetShown; }

    // ---- hooks
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- virtual operations
    virtual void Init(const glm::vec3& pos);
    virtual void SwitchAnimation(AnimationType) {}
    virtual void DieEvent();
    virtual void AtkEvent() {}

    void GetHit(int value);
    void SetDestination(const glm::vec3& pos);
    void StopMovement();
    bool CheckTargetIsForword(const glm::vec3& target, bool isLookAt);
    void ReadyHideHeadMsg();
    void HideHeadMsg();
    void UpdateStateShow();
    int GetMonsterLv() const;
    // A chase given up: the player goes unnoticed for `seconds` of game time.
    void IgnorePlayerFor(float seconds);
    bool CanNoticePlayer() const;
    eng::Routine Timer(float time, std::function<void()> callBack);

protected:
    // ---- for the kinds' attacks
    // Straight-line distance from the player's object to this enemy; infinity without a player.
    float PlayerDistance() const;
    // The player controller the attacks hurt: the game manager's, else the one on `player`.
    PlayerCtrl* PlayerController() const;
    // Adds one more animation relay to the model (the animator's object).
    void AttachAnimEvent();
    // The first descendant of the root with this name, nearer levels first; nullptr if none.
    eng::GameObject* FindChild(std::string_view name) const;

private:
    // The head bar, when it still follows this enemy's body. A bar that went back to the pool
    // (it empties itself when the health reaches 0) may already follow another enemy: it is
    // forgotten, never driven or hidden from here again.
    HeadMsgCtrl* OwnHeadMsg();
    // What the head bar, the floating numbers and the tips follow: centerPoint, else the root.
    eng::GameObject* HeadAnchor() const;
    void RemoveBody();
    // The head bar at `fraction` of the health: the own one updated, else one from the pool.
    void ShowHeadBar(float fraction);
    // The blow seen: the model's flinch and a burst of blood where it landed.
    void ReactToHit();
    void ShowImpactBurst();
    void UpdateDanger();
    eng::GameObject* Model() const;
    static eng::Routine ReturnBurst(eng::Ref<eng::GameObject> burst);

    eng::Ref<eng::GameObject> flinchModel;   // the model the running flinch squashes
    glm::vec3 flinchBase{1.f};               // its scale before the flinch
    eng::Tween flinchTween;
    bool isDangerShown = false;
    bool isTargetShown = false;
    float targetedUntil = -1.f;              // game time

    eng::Ref<eng::GameObject> blood;   // the child "Blood"
};
