#include "game/enemy/BaseEnemy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Outline.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/BornAreaCtrl.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/enemy/AnimEvent.h"
#include "game/enemy/AtkState.h"
#include "game/enemy/ChaseState.h"
#include "game/enemy/DieState.h"
#include "game/enemy/Dissolve.h"
#include "game/enemy/EffectCtrl.h"
#include "game/enemy/EscapeState.h"
#include "game/enemy/FiniteStateMachine.h"
#include "game/enemy/HurtState.h"
#include "game/enemy/IdleState.h"
#include "game/enemy/PatrolState.h"
#include "game/framework/MonoManager.h"
#include "game/framework/PoolManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/ShownOutline.h"
#include "game/ui/GameView.h"
#include "game/ui/HeadMsgCtrl.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(BaseEnemy)
    .Field("monsterType", &BaseEnemy::monsterType)
    .Field("centerPoint", &BaseEnemy::centerPoint);

namespace {

constexpr const char* kLogModule = "BaseEnemy";
constexpr float kHeadMsgHideDelay = 3.f;   // seconds of game time after patrolling starts
constexpr float kBodyLifetime = 60.f;      // seconds of real time a dead body stays
// The level shows on the head bar unless the enemy is this many levels above the player or more.
constexpr int kStrongEnemyLevels = 10;
const glm::vec4 kDamageColor(1.f, 235.f / 255.f, 4.f / 255.f, 1.f);

// The AI state classes by name, as the kinds list them in statesList.
using StateFactory = std::unique_ptr<BaseState> (*)();
// Gives each state class a plain function of one signature, so that the table below can hold them
// side by side.
template <typename T>
std::unique_ptr<BaseState> Make() {
    return std::make_unique<T>();
}
// Names must match the statesList entries exactly. A new state class needs a row here, and its
// name belongs in the error text in Awake.
constexpr std::pair<std::string_view, StateFactory> kStateClasses[] = {
    {"IdleState", &Make<IdleState>},     {"PatrolState", &Make<PatrolState>}, {"EscapeState", &Make<EscapeState>},
    {"ChaseState", &Make<ChaseState>},   {"AtkState", &Make<AtkState>},       {"DieState", &Make<DieState>},
    {"HurtState", &Make<HurtState>},
};

// Makes a new object on each call, because states keep data of their own, such as AtkState's
// animator infos, that enemies must not share.
std::unique_ptr<BaseState> CreateState(std::string_view className) {
    for (const auto& [name, make] : kStateClasses) {
        if (name == className) return make();
    }
    return nullptr;
}

}  // namespace

// Both are defined here because the header only forward-declares FiniteStateMachine, and the
// unique_ptr needs the complete type to delete it.
BaseEnemy::BaseEnemy() = default;
BaseEnemy::~BaseEnemy() = default;

// ---------------------------------------------------------------------------------------------
// hooks

void BaseEnemy::Awake() {
    eng::Transform* root = transform();
    if (root->childCount() > 0) animator = root->GetChild(0)->gameObject()->GetComponent<eng::Animator>();
    if (!animator) {
        eng::Log::Error(kLogModule, eng::Str("'", gameObject()->name,
                                             "' has no animator on its first child; the model with its animator "
                                             "must be the root's first child"));
    }
    dissolve = gameObject()->AddComponent<Dissolve>();
    eng::BlobShadow::Ensure(gameObject());   // measured from the model
    navAgent = GetComponent<eng::NavMeshAgent>();
    fsm = std::make_unique<FiniteStateMachine>(this);
    player = eng::GameObject::Find("Player");
    blood = FindChild("Blood");
    if (!blood) {
        eng::Log::Error(kLogModule,
                        eng::Str("'", gameObject()->name, "' has no child named \"Blood\"; add one to its template"));
    }
    for (const std::string& name : statesList) {
        std::unique_ptr<BaseState> state = CreateState(name);
        if (!state) {
            eng::Log::Error(kLogModule, eng::Str("'", gameObject()->name, "' lists the AI state '", name,
                                                 "', which is no state class; use IdleState, PatrolState, "
                                                 "EscapeState, ChaseState, AtkState, DieState or HurtState"));
            continue;
        }
        state->SetMachine(fsm.get());
        fsm->AddState(std::move(state));
    }
}

void BaseEnemy::OnEnable() {
    // Also when a spawn area shows its monsters again: they come back at full health.
    isAtk = false;
    hp = maxHp;
    noticeAgainAt = 0.f;
    isDangerShown = false;
    isTargetShown = false;
    targetedUntil = -1.f;
    if (auto* outline = GetComponent<eng::Outline>()) outline->SetEnabled(false);
}

void BaseEnemy::Update() {
    if (fsm) fsm->OnUpdate(gameObject());
    UpdateDanger();
}

void BaseEnemy::FixedUpdate() {
    if (fsm) fsm->OnFixedStep();
}

void BaseEnemy::OnDisable() {
    // A flinch cut short leaves the model at its own size for the next life.
    if (flinchTween.IsActive()) {
        flinchTween.Kill();
        if (flinchModel) flinchModel->transform()->SetLocalScale(flinchBase);
    }
}

void BaseEnemy::OnDestroy() {
    // The managers may already be gone during teardown, so HasInstance is asked before either one
    // is used.
    if (HeadMsgCtrl* bar = OwnHeadMsg(); bar && PoolManager::HasInstance()) bar->HideHeadMsg();
    msgCtrl.Reset();
    if (dieRoutine && MonoManager::HasInstance()) MonoManager::GetInstance().StopRoutine(dieRoutine);
    dieRoutine = {};
}

// ---------------------------------------------------------------------------------------------
// set-up

void BaseEnemy::Init(const glm::vec3& pos) {
    gameObject()->tag = "Enemy";

    const auto& rows = JsonConfigData::monsterData;
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [this](const MonsterData& r) { return r.monsterType == monsterType; });
    if (row != rows.end()) {
        maxHp = row->hp;
        ex = row->ex;
        alertScope = static_cast<float>(row->alertScope);
        atkValue = row->atkValue;
        atkDis = static_cast<float>(row->atkDis);
        walkSpeed = static_cast<float>(row->walkSpeed);
        dna = static_cast<int>(monsterType) + 1;
        runSpeed = static_cast<float>(row->runSpeed);
        combatMode = row->combatMode;
        Lv = GetMonsterLv();
    } else {
        eng::Log::Error(kLogModule, eng::Str("'", gameObject()->name, "': the monster table has no row of kind ",
                                             static_cast<int>(monsterType), "; its values stay as they were"));
    }

    // Off the mesh the agent cannot be warped: the enemy still stands where it was asked to.
    if (!navAgent || !navAgent->Warp(pos)) transform()->SetPosition(pos);
    // A living enemy cannot be devoured.
    if (auto* collider = GetComponent<eng::Collider>()) collider->SetEnabled(false);
    if (navAgent) navAgent->SetEnabled(true);
    hp = maxHp;
    noticeAgainAt = 0.f;
    AttachAnimEvent();
    dieRoutine = {};
}

// Adds up upLevel in table order, up to and including this kind's row: with 1, 3 and 5 in the
// first three rows, the third kind is level 9. Reordering the table therefore changes levels. A
// kind without a row would get the sum of the whole table, but Init calls this only after finding
// one.
int BaseEnemy::GetMonsterLv() const {
    int level = 0;
    for (const MonsterData& row : JsonConfigData::monsterData) {
        level += row.upLevel;
        if (row.monsterType == monsterType) break;
    }
    return level;
}

// Does not look for a relay that is already there, so each call means one more delivery of every
// clip event. Without an animator the first child is taken as the model.
void BaseEnemy::AttachAnimEvent() {
    eng::GameObject* model = animator ? animator->gameObject() : nullptr;
    if (!model && transform()->childCount() > 0) model = transform()->GetChild(0)->gameObject();
    if (model) model->AddComponent<AnimEvent>();
}

// ---------------------------------------------------------------------------------------------
// hits and the head bar

eng::GameObject* BaseEnemy::HeadAnchor() const { return centerPoint ? centerPoint.Get() : gameObject(); }

// Compares the bar's target rather than just testing the reference, because a pooled bar outlives
// its use here. A failed check also clears msgCtrl. Ask again after anything that may return the
// bar to the pool instead of keeping the pointer.
HeadMsgCtrl* BaseEnemy::OwnHeadMsg() {
    HeadMsgCtrl* bar = msgCtrl.Get();
    if (bar && bar->target.Get() == HeadAnchor()) return bar;
    msgCtrl.Reset();
    return nullptr;
}

bool BaseEnemy::IsStrong() const {
    const int playerLevel = DataManager::GetInstance().gameData.playerData.Level;
    return !(Lv - kStrongEnemyLevels < playerLevel);
}

void BaseEnemy::ShowHeadBar(float fraction) {
    if (HeadMsgCtrl* bar = OwnHeadMsg()) {
        CancelInvoke(&BaseEnemy::HideHeadMsg);
        bar->UpdateHeadMsg(fraction);
    } else {
        PoolManager::GetInstance().GetObj(
            PathData::Pre_HeadMsg,
            [this, fraction](eng::GameObject* go) {
                msgCtrl = go->GetComponent<HeadMsgCtrl>();
                if (!msgCtrl) {
                    eng::Log::Error(kLogModule, eng::Str(PathData::Pre_HeadMsg, " has no HeadMsgCtrl on its root"));
                    return;
                }
                const int playerLevel = DataManager::GetInstance().gameData.playerData.Level;
                const std::string lvText = Lv - kStrongEnemyLevels < playerLevel ? "LV." + std::to_string(Lv) : "";
                msgCtrl->ShowHeadMsg(HeadAnchor(), PathData::Img_DNA, dna, lvText);
                // A bar still bound to somebody else ignored the call: it is not ours to drive.
                if (HeadMsgCtrl* bar = OwnHeadMsg()) bar->UpdateHeadMsg(fraction);
            },
            false);
    }
}

void BaseEnemy::GetHit(int value) {
    hp = std::max(hp + value, 0);
    const float fraction = maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.f;
    ShowHeadBar(fraction);

    if (value < 0) ReactToHit();
    if (value <= 0) {
        HeadMsgCtrl* bar = OwnHeadMsg();
        UIManager::GetInstance().ShowCommonTips(std::to_string(value), HeadAnchor()->transform()->position(),
                                                kDamageColor, "", bar ? bar->gameObject() : nullptr);
        if (hp > 0 && fsm && fsm->currentStateID != States::Atk) fsm->SwitchState(States::Hurt);
    }
    if (hp > 0) return;

    // Death.
    auto& enemys = GameManager::GetInstance()->enemys;
    enemys.erase(std::remove_if(enemys.begin(), enemys.end(),
                                [this](const eng::Ref<BaseEnemy>& e) { return e.Get() == this; }),
                 enemys.end());
    if (fsm) fsm->SwitchState(States::Die);
    hp = 0;
    // Out of its spawn area's list too, so the area fills up again; a boss's death beats its area.
    if (BornAreaCtrl* area = bornArea.Get()) area->RemoveEnemy(this);
}

eng::GameObject* BaseEnemy::Model() const {
    if (animator) return animator->gameObject();
    return transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
}

bool BaseEnemy::IsFlinching() const { return flinchTween.IsActive(); }

void BaseEnemy::ReactToHit() {
    ShowImpactBurst();
    eng::GameObject* model = Model();
    if (!model) return;
    // A blow during a flinch starts it over from the model's own size, never from the squash.
    if (flinchTween.IsActive()) {
        flinchTween.Kill();
        if (flinchModel) flinchModel->transform()->SetLocalScale(flinchBase);
    }
    eng::Transform* t = model->transform();
    flinchModel = model;
    flinchBase = t->localScale();
    const float wide = 2.f - kFlinchSquash;
    const glm::vec3 squash(flinchBase.x * wide, flinchBase.y * kFlinchSquash, flinchBase.z * wide);
    eng::Ref<BaseEnemy> self = this;
    flinchTween = eng::DoScale(t, squash, kFlinchTime)
                      .SetLoops(2, eng::LoopType::Yoyo)
                      .OnComplete([self] {
                          if (self && self->flinchModel) self->flinchModel->transform()->SetLocalScale(self->flinchBase);
                      });
}

void BaseEnemy::ShowImpactBurst() {
    if (!player) return;
    // On the side of the body the blow came from, at half its height.
    const glm::vec3 centre = HeadAnchor()->transform()->position();
    const glm::vec3 root = transform()->position();
    glm::vec3 towards = player->transform()->position() - root;
    towards.y = 0.f;
    const float radius = navAgent ? navAgent->radius : 0.5f;
    if (glm::length(towards) > 1e-4f) towards = glm::normalize(towards) * radius;
    const glm::vec3 at(root.x + towards.x, root.y + (centre.y - root.y) * 0.7f, root.z + towards.z);
    // A bigger body bleeds a bigger burst.
    const float size = std::clamp(radius * 1.2f, 0.35f, 2.f);
    PoolManager::GetInstance().GetObj(
        PathData::Pre_BloodExplosion,
        [at, size](eng::GameObject* go) {
            // The template follows the player when its EffectCtrl runs; a hit's burst stays where
            // the blow landed and goes back to the pool once its particles are spent.
            if (auto* follow = go->GetComponent<EffectCtrl>()) follow->SetEnabled(false);
            go->transform()->SetPosition(at);
            go->transform()->SetLocalScale(glm::vec3(size));
            eng::Ref<eng::GameObject> burst = go;
            MonoManager::GetInstance().StartRoutine(ReturnBurst(burst));
        },
        false);
}

void BaseEnemy::MarkTargeted() { targetedUntil = eng::Time::time() + kTargetHold; }

void BaseEnemy::UpdateDanger() {
    const bool isHunting = fsm && (fsm->currentStateID == States::Chase || fsm->currentStateID == States::Atk);
    const bool isAlive = hp > 0 && states != States::Die;
    const bool isDanger = isHunting && isAlive && IsStrong();
    const bool isTarget = isAlive && eng::Time::time() < targetedUntil;
    const bool wasShown = isDangerShown || isTargetShown;
    isDangerShown = isDanger;
    isTargetShown = isTarget;
    if (!isDanger && !isTarget) {
        if (wasShown) ShownOutline::Hide(gameObject());
        return;
    }
    // Danger reads first: a strong hunter under the creature's blows stays red.
    ShownOutline::Keep(gameObject(), isDanger ? glm::vec4(0.95f, 0.08f, 0.05f, 1.f) : glm::vec4(1.f, 0.93f, 0.55f, 1.f),
                       kDangerOutlineWidth);
    // A strong hunter's bar (with 危 on it) is up before the first bite.
    if (isDanger && !OwnHeadMsg()) ShowHeadBar(maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.f);
}

// The 3 s wait is cancelled by a hit that finds the bar still bound. HideHeadMsg checks the
// ownership again when it fires, since the bar may have moved to another enemy by then.
void BaseEnemy::ReadyHideHeadMsg() {
    if (OwnHeadMsg()) Invoke(&BaseEnemy::HideHeadMsg, kHeadMsgHideDelay);
}

void BaseEnemy::HideHeadMsg() {
    if (HeadMsgCtrl* bar = OwnHeadMsg()) bar->HideHeadMsg();
    msgCtrl.Reset();
}

void BaseEnemy::IgnorePlayerFor(float seconds) { noticeAgainAt = eng::Time::time() + seconds; }

bool BaseEnemy::CanNoticePlayer() const { return eng::Time::time() >= noticeAgainAt; }

// Only copies the machine's state into the field; writing to the field does not switch the
// machine.
void BaseEnemy::UpdateStateShow() {
    if (fsm) states = fsm->currentStateID;
}

// ---------------------------------------------------------------------------------------------
// death

void BaseEnemy::DieEvent() {
    StopMovement();
    if (navAgent) navAgent->SetEnabled(false);
    // The body can be devoured now.
    if (auto* collider = GetComponent<eng::Collider>()) collider->SetEnabled(true);

    GameManager* manager = GameManager::GetInstance();
    // Three sources, each overriding the one before: the screen size, the canvas size if both its
    // sides are positive, and the position of the HUD's powerGroup.
    glm::vec2 target(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()));
    if (manager->canvasSize.x > 0.f && manager->canvasSize.y > 0.f) target = manager->canvasSize;
    // Without a HUD the icons fly to the top right corner of the screen.
    if (manager->gameView && manager->gameView->powerGroup) {
        target = glm::vec2(manager->gameView->powerGroup->position());
    }
    // Copied to a local so that the callback holds the number and not this enemy, which may be
    // gone when the coins are credited.
    const int reward = dna;
    UIManager::GetInstance().ShowMoveProp(transform()->position(), target, PathData::Img_DNA, reward,
                                          [reward] { DataManager::GetInstance().UpdateCoins(reward); });

    // The reference turns empty if the enemy is destroyed before the timer ends, and the callback
    // then does nothing.
    eng::Ref<BaseEnemy> self = this;
    dieRoutine = MonoManager::GetInstance().StartRoutine(Timer(kBodyLifetime, [self] {
        if (self) self->RemoveBody();
    }));
}

void BaseEnemy::RemoveBody() {
    GameManager* manager = GameManager::GetInstance();
    // The player standing at the body is offered it no longer.
    if (manager->playerCtrl && manager->playerCtrl->currentEnemy.Get() == this && manager->gameView &&
        manager->gameView->eatBtn) {
        manager->gameView->eatBtn->SetActive(false);
    }
    // A successor of a kind near the player's takes this one's place under the same parent. An
    // area monster has none: its area refills itself when it next wakes, and a second
    // successor from here would belong to nobody's list and never sleep with the area.
    if (!isAreaMonster) manager->CreateEnemy(transform()->parent());
    eng::Destroy(gameObject());
}

eng::Routine BaseEnemy::ReturnBurst(eng::Ref<eng::GameObject> burst) {
    co_await eng::WaitReal(kBurstTime);
    if (burst && PoolManager::HasInstance()) PoolManager::GetInstance().PushObj(PathData::Pre_BloodExplosion, burst.Get());
}

// Although this is a member coroutine, its body uses only its parameters, which were copied into
// the coroutine's frame, so nothing is read from the enemy after the wait.
eng::Routine BaseEnemy::Timer(float time, std::function<void()> callBack) {
    co_await eng::WaitReal(time);
    if (callBack) callBack();
}

// ---------------------------------------------------------------------------------------------
// movement and facing

void BaseEnemy::SetDestination(const glm::vec3& pos) {
    // Undoes what StopMovement left behind: the disabled agent, the zero speed and the stop flag.
    // The speed comes from navSpeed, so a caller that wants another pace must set that field
    // first.
    if (!navAgent) return;
    navAgent->SetEnabled(true);
    navAgent->speed = navSpeed;
    navAgent->isStopped = false;
    navAgent->SetDestination(pos);
}

// Velocity, speed and stop flag are set while the agent is still enabled, and it is switched off
// last. The stop flag is touched only when the agent stands on the mesh.
void BaseEnemy::StopMovement() {
    if (!navAgent) return;
    navAgent->SetVelocity(glm::vec3(0.f));
    navAgent->speed = 0.f;
    if (navAgent->isOnNavMesh()) navAgent->isStopped = true;
    navAgent->SetEnabled(false);
}

bool BaseEnemy::CheckTargetIsForword(const glm::vec3& target, bool isLookAt) {
    eng::Transform* self = transform();
    const glm::vec3 pos = self->position();
    glm::vec3 d(target.x - pos.x, 0.f, target.z - pos.z);
    // Standing on the target there is no way to face.
    if (glm::length(d) < 1e-6f) return false;
    d = glm::normalize(d);
    // Facing is judged on the ground: a body tipped up or down a slope still faces what lies
    // ahead of it.
    const glm::vec3 f = self->forward();
    const glm::vec3 flat(f.x, 0.f, f.z);
    if (glm::length(flat) > 1e-6f && glm::dot(glm::normalize(flat), d) > 0.99f) return true;
    if (!isLookAt) return false;

    // A fifth of the way round, towards standing upright and facing the target.
    const glm::quat upright = eng::Transform::LookRotation(d);
    self->SetRotation(glm::normalize(glm::slerp(self->rotation(), upright, 0.2f)));
    return false;
}

// ---------------------------------------------------------------------------------------------
// helpers for the kinds

float BaseEnemy::PlayerDistance() const {
    if (!player) return std::numeric_limits<float>::infinity();
    return glm::distance(player->transform()->position(), transform()->position());
}

eng::GameObject* BaseEnemy::FindChild(std::string_view name) const {
    // Breadth first: a direct child wins over a deeper namesake.
    std::vector<eng::Transform*> level(transform()->children().begin(), transform()->children().end());
    // The search starts from the children, so the root itself never matches, and it ends at the
    // first level that has no objects.
    while (!level.empty()) {
        std::vector<eng::Transform*> next;
        for (eng::Transform* t : level) {
            if (t->gameObject()->name == name) return t->gameObject();
            next.insert(next.end(), t->children().begin(), t->children().end());
        }
        level = std::move(next);
    }
    return nullptr;
}

// Without a manager, or while its playerCtrl is empty, the component on the object found in Awake
// is used instead.
PlayerCtrl* BaseEnemy::PlayerController() const {
    if (GameManager::HasInstance()) {
        if (PlayerCtrl* ctrl = GameManager::GetInstance()->playerCtrl.Get()) return ctrl;
    }
    return player ? player->GetComponent<PlayerCtrl>() : nullptr;
}
