#pragma once
// The long hand the creature shoots at an enemy: the tip reaches for the enemy's centre and
// follows it while it runs, clings on until its health has run out, kills it through its state
// machine, then pulls back, fades and goes back to the pool. It deals no damage itself: the
// creature's own blows empty the health while it holds on.
//
//   PoolManager::GetInstance().GetObj(PathData::Pre_Hand, [&](eng::GameObject* go) {
//       go->GetComponent<HandCtrl>()->ReachOut(enemy->gameObject());
//   }, false);
//
// Everything moves on game time: while the time scale is 0 the hand neither aims, holds nor
// stretches, and its tweens stand still.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace eng {
class BaseRenderer;
}
class BaseEnemy;
class PlayerCtrl;

class HandCtrl : public eng::Component {
public:
    static constexpr const char* kLogModule = "HandCtrl";
    static constexpr int kTipIndex = 3;        // handPoints[3] is the tip the tweens move
    static constexpr float kHoldDistance = 1.f; // metres between tip and enemy at which it clings
    static constexpr float kFadeTime = 0.1f;    // game seconds of the fade out

    std::vector<eng::Ref<eng::GameObject>> handPoints;   // the joints, shoulder first; at least four
    eng::Ref<eng::GameObject> targetObj;                 // the enemy reached for, or none
    eng::Ref<BaseEnemy> enemy;                           // targetObj's enemy component, or none
    float handSpeed = 20.f;                              // tip speed, metres per game second
    eng::Tween m_tweener;                                // the running reach
    eng::Ref<eng::Transform> handTran;                   // the tip: the node of handPoints[3]
    glm::vec3 handOriPos{0.f};                           // the tip's local position before the reach
    bool isGet = false;                                  // pulling back
    bool isKeepReduce = false;                           // holding the enemy
    eng::Ref<PlayerCtrl> playerCtrl;                     // of "Player", found when created

    // ---- hooks
    void Awake() override;
    void Update() override;       // aiming and holding
    void LateUpdate() override;   // the inner joints follow the tip

    // ---- operations
    // Reaches for the enemy `obj` (a hand from the pool starts over here). Anything but an
    // enemy is refused with a log line and the hand goes straight back to the pool.
    void ReachOut(eng::GameObject* obj);
    // One frame of holding: the tip stays on the enemy's centre; at no health it dies.
    void KeepReduce();
    // Pulls the tip back, fades the hand and returns it to the pool.
    void Recover();

    // The mesh whose material alpha fades: the renderer on the second child; nullptr if none.
    eng::BaseRenderer* HandMesh() const;

private:
    // One step of the reach tween: clings when close, else heads for where the enemy is now.
    void FollowTarget();
    // A reach or a hold whose enemy is destroyed or hidden has nothing to hold on to.
    bool IsTargetLost() const;
    bool IsOut() const { return !isGet && (m_tweener.IsActive() || isKeepReduce); }
    // The enemy's centerPoint, or its root when the template has none.
    glm::vec3 TargetCentre() const;
    void SetAlpha(float alpha);
    void FadeOut();
    // Spreads the joints between the shoulder and the tip along the reach, bowed a little.
    void LayoutArm();

    // Straight back into the pool, wherever the hand is.
    void ReturnToPool();

    eng::Tween backTween;        // the tip's way home
    eng::Tween fadeTween;
    float restReach = 0.f;       // shoulder to tip at rest, in the hand's own units
    bool canLayOut = false;      // the inner joints are free to move (none of them carries the tip)
};
