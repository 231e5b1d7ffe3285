// HandCtrl: the reach with its re-aiming tween, aiming and holding every frame, the kill, the
// way back with the fade into the pool, and the inner joints spread along the stretched arm.

#include "game/player/HandCtrl.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/BaseRenderer.h"
#include "engine/render/Material.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/PathData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/FiniteStateMachine.h"
#include "game/framework/PoolManager.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(HandCtrl)
    .Field("handPoints", &HandCtrl::handPoints)
    .Field("handSpeed", &HandCtrl::handSpeed);

namespace {

// The hand aims with the world's x axis as its up, so it rolls about its reach the same way
// whichever way the creature faces.
const glm::vec3 kAimUp(1.f, 0.f, 0.f);
// How far a stretched arm bows upwards at its middle, per metre it is stretched past its rest.
constexpr float kBowPerMetre = 0.05f;

bool IsDead(const BaseEnemy& e) {
    return (e.fsm ? e.fsm->currentStateID : e.states) == States::Die;
}

}  // namespace

// ---- hooks

void HandCtrl::Awake() {
    if (handPoints.size() > static_cast<std::size_t>(kTipIndex) && handPoints[kTipIndex]) {
        handTran = handPoints[kTipIndex]->transform();
    } else {
        eng::Log::Error(kLogModule, eng::Str("'", gameObject()->name, "' lists ", handPoints.size(),
                                             " joints in handPoints; the tip is the fourth, so list at least four"));
    }
    if (eng::GameObject* player = eng::GameObject::Find("Player")) playerCtrl = player->GetComponent<PlayerCtrl>();

    // The joints between the shoulder and the tip are laid along the reach, which only works
    // when none of them carries the tip (or the tip would be dragged along).
    canLayOut = handTran && handPoints[0];
    for (int i = 1; canLayOut && i < kTipIndex; ++i) {
        canLayOut = handPoints[static_cast<std::size_t>(i)] &&
                    !handTran->IsChildOf(handPoints[static_cast<std::size_t>(i)]->transform());
    }
    if (canLayOut) {
        const glm::vec3 shoulder = transform()->InverseTransformPoint(handPoints[0]->transform()->position());
        const glm::vec3 tip = transform()->InverseTransformPoint(handTran->position());
        restReach = glm::distance(shoulder, tip);
    }
}

void HandCtrl::Update() {
    if (eng::Time::timeScale() == 0.f) return;
    // The enemy was destroyed (the game cleared) or hidden (its area asleep): nothing to hold.
    if (IsOut() && IsTargetLost()) {
        Recover();
        return;
    }
    if (targetObj && !isGet) transform()->LookAt(targetObj->transform()->position(), kAimUp);
    if (isKeepReduce) KeepReduce();
}

void HandCtrl::LateUpdate() {
    if (eng::Time::timeScale() == 0.f) return;
    LayoutArm();
}

// ---- operations

void HandCtrl::ReachOut(eng::GameObject* obj) {
    BaseEnemy* target = obj ? obj->GetComponent<BaseEnemy>() : nullptr;
    if (!target || !handTran) {
        const std::string why = !obj      ? "no object to reach for"
                                : !target ? "'" + obj->name + "' has no BaseEnemy"
                                          : "'" + gameObject()->name + "' has no tip";
        eng::Log::Error(kLogModule, eng::Str("ReachOut: ", why,
                                             "; reach for an enemy's object with a hand of four joints or more"));
        ReturnToPool();
        return;
    }
    m_tweener.Kill();
    backTween.Kill();
    fadeTween.Kill();
    isKeepReduce = false;

    isGet = false;
    targetObj = obj;
    gameObject()->SetActive(true);
    SoundManager::GetInstance().PlaySound(PathData::Sound_Hand, 1.f, false, nullptr);
    SetAlpha(1.f);
    handOriPos = handTran->localPosition();
    enemy = target;

    const float d = glm::distance(handTran->position(), obj->transform()->position());
    eng::Ref<HandCtrl> self = this;
    m_tweener = eng::DoMove(handTran.Get(), TargetCentre(), d / handSpeed).OnUpdate([self] {
        if (self) self->FollowTarget();
    });
}

void HandCtrl::KeepReduce() {
    BaseEnemy* held = enemy.Get();
    if (!held || !handTran) {
        Recover();
        return;
    }
    handTran->SetPosition(TargetCentre());
    if (held->hp > 0) return;

    isKeepReduce = false;
    // The blow that emptied the health went through GetHit, which has already put the enemy
    // in Die: dying a second time would pay its genes and ask for its successor twice.
    if (!IsDead(*held) && held->fsm) held->fsm->SwitchState(States::Die);
    Recover();
    enemy.Reset();
}

void HandCtrl::Recover() {
    isGet = true;
    isKeepReduce = false;
    m_tweener.Kill();
    backTween.Kill();
    fadeTween.Kill();
    if (!handTran) {
        ReturnToPool();
        return;
    }
    const float d = glm::distance(handTran->position(), transform()->position());
    eng::Ref<HandCtrl> self = this;
    backTween = eng::DoLocalMove(handTran.Get(), handOriPos, d / handSpeed).OnComplete([self] {
        if (self) self->FadeOut();
    });
}

eng::BaseRenderer* HandCtrl::HandMesh() const {
    if (transform()->childCount() < 2) return nullptr;
    return transform()->GetChild(1)->gameObject()->GetComponent<eng::BaseRenderer>();
}

// ---- helpers

void HandCtrl::FollowTarget() {
    // A game-time tween still reports its (unchanged) value while paused; the hand waits.
    if (eng::Time::timeScale() == 0.f) return;
    if (IsTargetLost()) {
        Recover();
        return;
    }
    const glm::vec3 tip = handTran->position();
    const glm::vec3 root = targetObj->transform()->position();
    const glm::vec3 centre = TargetCentre();
    // Close to the enemy's feet, or on its centre: the centre of a tall enemy (people, the big
    // kinds) stands a metre or more above its feet, where a tip on the centre never gets nearer.
    if (glm::distance(root, tip) < kHoldDistance || glm::distance(centre, tip) < kHoldDistance) {
        isKeepReduce = true;
        m_tweener.Kill();
        return;
    }
    m_tweener.ChangeEndValue(centre, glm::distance(tip, root) / handSpeed, true);
}

bool HandCtrl::IsTargetLost() const {
    const eng::GameObject* target = targetObj.Get();
    return !target || target->isDestroyScheduled() || !target->activeInHierarchy() || !enemy;
}

glm::vec3 HandCtrl::TargetCentre() const {
    const BaseEnemy* e = enemy.Get();
    if (!e) return handTran ? handTran->position() : transform()->position();
    return e->centerPoint ? e->centerPoint->transform()->position() : e->transform()->position();
}

void HandCtrl::SetAlpha(float alpha) {
    eng::BaseRenderer* mesh = HandMesh();
    if (!mesh) return;
    glm::vec4 c = mesh->material()->color();
    c.a = alpha;
    mesh->material()->SetColor(c);
}

void HandCtrl::FadeOut() {
    eng::BaseRenderer* mesh = HandMesh();
    if (!mesh) {
        ReturnToPool();
        return;
    }
    eng::Ref<HandCtrl> self = this;
    fadeTween = eng::DoFade(mesh->material(), 0.f, kFadeTime, mesh).OnComplete([self] {
        if (self) self->ReturnToPool();
    });
}

void HandCtrl::ReturnToPool() {
    targetObj.Reset();
    enemy.Reset();
    isKeepReduce = false;
    PoolManager::GetInstance().PushObj(gameObject()->name, gameObject());
}

void HandCtrl::LayoutArm() {
    if (!canLayOut || !handTran || !handPoints[0]) return;
    const glm::vec3 from = handPoints[0]->transform()->position();
    const glm::vec3 to = handTran->position();
    const float rest = restReach * transform()->lossyScale().z;
    const float bow = kBowPerMetre * std::max(0.f, glm::distance(from, to) - rest);
    for (int i = 1; i < kTipIndex; ++i) {
        eng::GameObject* joint = handPoints[static_cast<std::size_t>(i)].Get();
        if (!joint) continue;
        const float t = static_cast<float>(i) / static_cast<float>(kTipIndex);
        const glm::vec3 lift(0.f, bow * std::sin(std::numbers::pi_v<float> * t), 0.f);
        joint->transform()->SetPosition(from + (to - from) * t + lift);
    }
}
