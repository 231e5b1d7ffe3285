#pragma once
// The player's creature: its live combat values, its kind and model, and a small state machine
// over States that picks the animation and decides when the joystick may move it. Reached by
// everyone through GameManager::GetInstance()->playerCtrl.
//
// One class, three source files by topic:
//   PlayerCtrl.cpp        set-up, model swap, states and animation, the per-frame selection
//   PlayerCtrlCombat.cpp  attack, damage, death, invincibility, experience, level-up, evolution
//   PlayerCtrlEat.cpp     devouring bodies and eating food props

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEnums.h"
#include "game/core/MonsterData.h"
#include "game/core/PlayerData.h"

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
    PlayerData playerData;          // the saved record as taken over by the last InitData(true)
    MonsterData monsterData;        // unused
    float getDotTime = 3.f;         // unused
    int atkValue = 0;               // damage of one hit
    float walkSpeed = 4.f;          // joystick speed while walking
    float runSpeed = 6.f;           // joystick speed while running
    float defense = 0.f;            // shown; never reduces damage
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

    // ---- hooks
    void Awake() override;      // GameManager.playerCtrl ← this
    void OnEnable() override;   // startPoint, the first time
    void Update() override;     // state selection from the joystick

    // ---- set-up, model and states (PlayerCtrl.cpp)
    void InitData(bool isResetData);
    void UpdateModel(MonsterType type);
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

    bool hasStartPoint = false;
    eng::Tween lookTween;           // the attack's turn towards its target
    std::uint64_t eatSession = 0;   // counts entries into Eat: a late eat sound knows if it is stale
    eng::Ref<eng::VirtualJoystick> pacedJoystick;   // the stick last given the creature's pace
};
