#pragma once
// The player's creature: its live combat values, its kind and model, and a small state machine
// over States that picks the animation and decides when the joystick may move it. Reached by
// everyone through GameManager::GetInstance()->playerCtrl.
//
// One class, three source files by topic:
//   PlayerCtrl.cpp        set-up, model swap, states and animation, the per-frame selection
//   PlayerCtrlCombat.cpp  attack, damage, death, invincibility, experience, level-up, evolution
//   PlayerCtrlEat.cpp     devouring bodies and eating food props
//   PlayerCtrlComeback.cpp  continuing a saved game, the revival and the restart, and where the
//                           creature comes back

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEnums.h"
#include "game/core/MonsterData.h"
#include "game/core/PlayerData.h"
#include "game/player/CreatureStats.h"

namespace eng {
class Animator;
class AudioSource;
class VirtualJoystick;
}  // namespace eng
class BaseEnemy;
class CommonProgressCtrl;
class HandCtrl;
class PropCtrl;

class PlayerCtrl : public eng::Component {
public:
    PlayerData playerData;          // the saved record as taken over by the last set-up of the kind
    MonsterData monsterData;        // unused
    float getDotTime = 3.f;         // unused
    int atkValue = 0;               // damage of one hit
    float walkSpeed = 4.f;          // joystick speed while walking
    float runSpeed = 6.f;           // joystick speed while running
    float defense = 0.f;            // softens every blow taken (CreatureStats::TakenDamage)
    bool isEat = false;             // an eat or devour progress is running
    bool isUpgrade = false;         // the evolution sequence is running
    bool isUp = false;              // a level-up is being presented
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::GameObject> blood;
    int doubleScale = 1;            // 2 while a rampage runs
    bool isInvincible = false;      // health changes are ignored
    MonsterType monsterType = MonsterType::Fuzhu;
    States playerState = States::Idle;
    bool isWaitAnimFinish = false;  // the state's animation must end before another (but Die)
    eng::Ref<eng::VirtualJoystick> joystick;   // set by the HUD
    bool isRun = false;
    std::vector<States> waitAnimFinishArr{States::Atk, States::Hurt};
    std::map<std::string, eng::Ref<eng::GameObject>> effectDic;  // buff effects by template path
    eng::Ref<CommonProgressCtrl> eatProgress;
    glm::vec3 startPoint{0.f};
    eng::Ref<BaseEnemy> currentEnemy;   // the dead body within devouring reach
    eng::Ref<PropCtrl> currentProp;     // the food prop within reach
    eng::Ref<BaseEnemy> nearEnemy;      // target of the running attack
    eng::Ref<eng::Transform> effectPos;
    eng::Ref<eng::AudioSource> eatSound;

    // The creature's body as a disc on the ground, for keeping clear of the monsters: the
    // navigation radius of its kind's template.
    static constexpr float kDefaultBodyRadius = 0.4f;   // metres, before the first model
    float bodyRadius = kDefaultBodyRadius;

    int atkBoost = 0;               // of atkValue: the pick-up boosts still running
    float defenseBoost = 0.f;       // of defense: the pick-up boosts still running
    // Counts rebuilds of the kind's values: a boost's timer takes back its amount only from the
    // values it was added to.
    std::uint64_t statsSession = 0;

    // A blow that takes more than this share of the maximum health breaks off a meal; smaller
    // ones land but the creature eats on.
    static constexpr float kMealBreakShare = 0.25f;
    static constexpr float kUpgradeGraceTime = 3.f;   // real seconds unharmed after evolving
    // Where the creature may come back: this much beyond an enemy's alertScope, and a chasing
    // or attacking enemy's alertScope counts kChaserReach times.
    static constexpr float kSafeMargin = 5.f;         // metres
    static constexpr float kChaserReach = 3.f;

    // ---- hooks
    void Awake() override;      // GameManager.playerCtrl ← this
    void OnEnable() override;   // startPoint, the first time
    void Update() override;     // state selection from the joystick
    void FixedUpdate() override;   // steps out of the living monsters' bodies

    // ---- set-up, model and states (PlayerCtrl.cpp)
    // true: the kind starts over (its first level, full health); false: the free restart (a
    // share of the health, back at the start point or, with chasers there, a safe point).
    void InitData(bool isResetData);
    // The share of the maximum health the free restart gives back.
    static constexpr double kRestartHealthShare = 0.5;
    // isKeepProgress: continuing a saved game, the creature comes back exactly as it was saved.
    void UpdateModel(MonsterType type, bool isKeepProgress = false);
    void SwitchState(States state);
    void AddSpeed();

    // ---- combat and growth (PlayerCtrlCombat.cpp)
    void Atk();
    void AtkTakeEvent();
    void Hurt(int value, bool isEnterHurt);
    void SetHP(int value, bool isEnterHurt);
    void Invincible(float time);
    void ResurgencePlayer(bool isSaveData);
    void UpdateExp(int value);
    int GetPlayerLv() const;
    int GetPlayerStar() const;
    void UpLevel();
    void UpBuff(BuffType type);
    void Upgrade();
    void GetBuffEffect(const std::string& name);

    // ---- the kind's values (PlayerCtrlComeback.cpp)
    // Attack, maximum health and defence of the kind at its current star with the saved bonuses,
    // without the running boosts.
    CreatureStats KindStats() const;
    // The saved bonuses felt at once (a purchase): attack and defence rebuilt with the boosts on
    // top, and a higher maximum health raised and healed by the difference.
    void ApplyBonuses();

    // ---- coming back (PlayerCtrlComeback.cpp)
    // The video revival: full health at the same kind, level and experience, at a safe point.
    void Revive();
    // The start point when no enemy there would notice the creature, else the first clear point
    // of the mesh around it or around the creature, else the one farthest from trouble.
    glm::vec3 SafePoint() const;

    // ---- eating (PlayerCtrlEat.cpp)
    void Eat();

    // ---- rampage (PlayerCtrlCombat.cpp): doubleScale 2 for kRampageTime seconds of game time
    static constexpr float kRampageTime = 30.f;
    float rampageLeft = 0.f;        // seconds of the running rampage still to go; 0 when none
    void StartRampage();
    // Ends a running rampage at once (the game is left for the start screen).
    void StopRampage();
    // Counts the rampage down on game time; doubleScale drops back to 1 when it is over.
    void TickRampage(float deltaTime);
    // The stick's own movement of the creature, on or off. It stays off while the rampage's
    // legs carry the body.
    void SetJoystickMove(bool isMove);

    // The run is won once every segment of the last kind is full; hasWon keeps the won panel
    // to one showing a game.
    bool IsRunWon() const;
    bool hasWon = false;

    // ---- the grabbing hand (PlayerCtrlHand.cpp)
    static constexpr float kGrabRange = 12.f;   // metres from the creature to the enemy grabbed
    static constexpr int kGrabFirstKind = 2;    // the first kind (saved modelType) that has the hand
    eng::Ref<HandCtrl> hand;                    // the hand last sent out; in the pool once it is back
    // True when a living enemy stands within reach of the hand and no hand is out.
    bool CanGrab() const;
    // Sends the hand out for the nearest living enemy within reach; nothing when none.
    void Grab();

private:
    void StateExit();
    void StateEnter();
    void SwitchAnim();
    // The two ends of a full eat progress bar (PlayerCtrlEat.cpp).
    void DevourComplete();
    void EatPropComplete();
    // The monster table row of monsterType, or nullptr (logged) when the table lacks it.
    const MonsterData* KindRow() const;
    // Walking and running speed: the row's, + 2, times the saved Speed the speed buff raises.
    void ApplySpeeds(const MonsterData& row);
    // Continuing: the kind's live values from the saved record, which stays as it is.
    void RestoreData();
    // The common end of every (re)start: saved, the stick and the states back, the HUD redrawn.
    void Resume();
    // A blow of `taken` lands on a meal in progress without breaking it off.
    bool IsMealKept(int taken) const;
    // Puts a body that slipped through the ground back where it last stood.
    void KeepAboveTheGround();
    // A share of the overlap with every living monster's body ended, through the controller.
    void KeepClearOfBodies();
    // While the rampage's legs carry it, the creature's own body is outlined: the outline shows
    // through the legs that arch over it.
    void ShowBodyAmongLegs();
    static constexpr glm::vec4 kBodyOutlineColor{0.55f, 1.f, 0.6f, 1.f};
    static constexpr float kBodyOutlineWidth = 3.f;   // pixels
    bool isBodyOutlined = false;

    bool hasStartPoint = false;
    bool hasFooting = false;
    glm::vec3 lastFooting{0.f};     // where the body last stood on the ground
    eng::Tween lookTween;           // the attack's turn towards its target
    std::uint64_t eatSession = 0;   // counts entries into Eat: a late eat sound knows if it is stale
    eng::Ref<eng::VirtualJoystick> pacedJoystick;   // the stick last given the creature's pace
};
