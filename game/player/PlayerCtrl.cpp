// PlayerCtrl: set-up from the saved game and the monster table, the model swap, the state
// machine with its entry and exit actions and animations, and the per-frame choice between
// standing, walking and running.

#include "game/player/PlayerCtrl.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/BlobShadow.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/creature/RampageForm.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/PoolManager.h"
#include "game/framework/SoundManager.h"
#include "game/player/CameraControls.h"
#include "game/player/BodySpacing.h"
#include "game/player/PlayerAnimEvent.h"
#include "game/player/ShownOutline.h"
#include "game/ui/CommonProgressCtrl.h"
#include "game/ui/GameView.h"

ENG_REGISTER_COMPONENT(PlayerCtrl);

namespace {

constexpr const char* kModelFolder = "Prefabs/Monster/";
constexpr float kCrossFade = 0.05f;   // of the target state's length

// The animator state each controller state plays.
const char* AnimStateOf(States state) {
    switch (state) {
    case States::Idle: return "Idle";
    case States::Walk: return "Walk";
    case States::Run: return "Run";
    case States::Atk: return "Atk_1";
    case States::Hurt: return "Hurt";
    case States::Eat: return "Eat";
    case States::Die: return "Die";
    default: return nullptr;   // enemy-only states
    }
}

// The first object named `name` below `root` (depth first, `root` itself excluded).
eng::GameObject* FindDescendant(const eng::Transform* root, std::string_view name) {
    for (const eng::Transform* child : root->children()) {
        if (child->gameObject()->name == name) return child->gameObject();
        if (eng::GameObject* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

// The result can be null, so callers test it before use.
GameView* Hud() { return GameManager::GetInstance()->gameView.Get(); }

void SetRunEffect(bool isShown) {
    GameView* hud = Hud();
    if (hud && hud->runEffect) hud->runEffect->SetActive(isShown);
}

// The kind's enum value is used directly as the row number, so the table's order must match
// MonsterType. A negative value would turn into a huge size_t and fail the range test too.
const MonsterSundry* SundryOf(MonsterType type) {
    const auto index = static_cast<std::size_t>(type);
    const auto& rows = JsonConfigData::monsterSundry;
    if (index < rows.size()) return &rows[index];
    eng::Log::Error("PlayerCtrl", eng::Str("the sundry table has no row for kind ", static_cast<int>(type),
                                           "; give \"MonsterSundry\" one row per kind"));
    return nullptr;
}

}  // namespace

// ---- hooks

void PlayerCtrl::Awake() { GameManager::GetInstance()->playerCtrl = this; }

void PlayerCtrl::OnEnable() {
    // Later enables keep the first point, because InitData(false) puts the creature back there and
    // it may have walked far since.
    if (hasStartPoint) return;
    hasStartPoint = true;
    startPoint = transform()->position();
}

void PlayerCtrl::Update() {
    TickRampage(eng::Time::deltaTime());
    ShowBodyAmongLegs();
    KeepAboveTheGround();
    if (!joystick) return;
    // A stick handed over by the HUD walks the creature at its own kind's pace from the start.
    if (pacedJoystick != joystick) {
        pacedJoystick = joystick;
        joystick->SetMoveSpeed(isRun ? runSpeed : walkSpeed);
    }
    if (isWaitAnimFinish || playerState == States::Die) return;
    if (joystick->thumbDistance() != 0.f) {
        SwitchState(isRun ? States::Run : States::Walk);
    } else if (!isEat) {
        SwitchState(States::Idle);
    }
}

void PlayerCtrl::FixedUpdate() { KeepClearOfBodies(); }

void PlayerCtrl::ShowBodyAmongLegs() {
    const RampageForm* form = GetComponent<RampageForm>();
    const bool isShown = form && form->IsActive();
    if (!isShown && !isBodyOutlined) return;
    isBodyOutlined = isShown;
    // The model is every child but the legs; an evolution mid-rampage brings a new one.
    for (eng::Transform* child : transform()->children()) {
        eng::GameObject* part = child->gameObject();
        if (form && part == form->legs.Get()) continue;
        if (isShown) {
            ShownOutline::Keep(part, kBodyOutlineColor, kBodyOutlineWidth);
        } else {
            ShownOutline::Hide(part);
        }
    }
}

void PlayerCtrl::KeepClearOfBodies() {
    auto* body = GetComponent<eng::CharacterController>();
    if (!body || !body->isActiveAndEnabled() || playerState == States::Die || !GameManager::HasInstance()) return;
    std::vector<BodyDisc> others;
    for (const eng::Ref<BaseEnemy>& enemy : GameManager::GetInstance()->enemys) {
        // A dead body is walked onto to be devoured; a sleeping area's monsters are not there.
        if (!enemy || enemy->states == States::Die || enemy->hp <= 0 || !enemy->gameObject()->activeInHierarchy()) {
            continue;
        }
        const eng::NavMeshAgent* agent = enemy->navAgent.Get();
        others.push_back({enemy->transform()->position(), agent ? agent->radius : kDefaultBodyRadius});
    }
    const glm::vec3 push = BodySpacing::PushOut(transform()->position(), bodyRadius, others);
    if (glm::dot(push, push) > 1e-8f) body->Move(push * BodySpacing::kShare);
}

void PlayerCtrl::KeepAboveTheGround() {
    // The ground is a surface with no underside: a body pushed below it (a form growing back to
    // full size on a steep slope, say) falls under the map for ever, with the stick still
    // walking it. Nothing of the map lies this low, so such a body goes back to its last footing.
    constexpr float kBelowTheMap = -40.f;
    constexpr float kFootingLift = 0.5f;
    const glm::vec3 position = transform()->position();
    if (position.y < kBelowTheMap) {
        const glm::vec3 back = (hasFooting ? lastFooting : startPoint) + glm::vec3(0.f, kFootingLift, 0.f);
        eng::Log::Warning("PlayerCtrl", eng::Str("the creature fell through the ground at (", position.x, ", ",
                                                 position.z, "): back where it last stood"));
        transform()->SetPosition(back);
        return;
    }
    const auto* body = GetComponent<eng::CharacterController>();
    if (body && body->isActiveAndEnabled() && body->isGrounded()) {
        lastFooting = position;
        hasFooting = true;
    }
}

// ---- set-up and model

const MonsterData* PlayerCtrl::KindRow() const {
    const auto index = static_cast<std::size_t>(monsterType);
    const auto& rows = JsonConfigData::monsterData;
    if (index < rows.size()) return &rows[index];
    eng::Log::Error("PlayerCtrl", eng::Str("the monster table has no row for kind ", static_cast<int>(monsterType),
                                           "; give \"MonsterData\" one row per kind"));
    return nullptr;
}

void PlayerCtrl::ApplySpeeds(const MonsterData& row) {
    const double factor = DataManager::GetInstance().gameData.playerData.Speed;
    // With a row speed of 2 and a saved Speed of 1.5 this gives (2 + 2) * 1.5 = 6.
    walkSpeed = static_cast<float>((row.walkSpeed + 2.0) * factor);
    runSpeed = static_cast<float>((row.runSpeed + 2.0) * factor);
}

void PlayerCtrl::InitData(bool isResetData) {
    const MonsterData* row = KindRow();
    if (!row) return;
    GameData& game = DataManager::GetInstance().gameData;
    PlayerData& rec = game.playerData;

    if (isResetData) {
        game.bossCount = 0;
        hasWon = false;   // the kind starts over, so its completion can be won again
        rec.exValue = row->ex;
        rec.Level = GetPlayerLv();
        rec.Range = row->atkDis;
        // The kind's values at its first star; boosts added to the old values die with them.
        const CreatureStats stats = KindStats();
        ++statsSession;
        atkBoost = 0;
        defenseBoost = 0.f;
        rec.maxHP = stats.maxHP;
        rec.HP = rec.maxHP;
        defense = stats.defense;
        atkValue = stats.atkValue;
        ApplySpeeds(*row);
        // Our copy of the record, as it stands once the kind's values are in.
        playerData = rec;
    } else {
        rec.HP = static_cast<int>(std::floor(rec.maxHP * kRestartHealthShare));
        transform()->SetPosition(SafePoint());
    }
    Resume();
}

void PlayerCtrl::Resume() {
    DataManager::GetInstance().SaveGameData();

    if (joystick) {
        SetJoystickMove(true);
        // The creature comes back walking, so the stick walks it at this kind's pace.
        joystick->SetMoveSpeed(walkSpeed);
        pacedJoystick = joystick;
    }
    isEat = false;
    isUp = false;

    // Straight to Walk, so that the switch to Idle runs even from Idle, and leaves Die.
    playerState = States::Walk;
    isWaitAnimFinish = false;
    SwitchState(States::Idle);

    if (GameView* hud = Hud()) hud->InitView();
}

void PlayerCtrl::UpdateModel(MonsterType type, bool isKeepProgress) {
    monsterType = type;
    const MonsterData* row = KindRow();
    if (!row) return;

    // The old model goes for good: models are never pooled.
    const std::vector<eng::Transform*> oldModels = transform()->children();
    for (eng::Transform* child : oldModels) eng::Destroy(child->gameObject());

    eng::GameObject* model = nullptr;
    PoolManager::GetInstance().GetObj(kModelFolder + row->name, [&model](eng::GameObject* go) { model = go; }, false);
    if (!model) {
        eng::Log::Error("PlayerCtrl", eng::Str("UpdateModel: no model template at '", kModelFolder, row->name, "'"));
        return;
    }

    eng::Transform* t = model->transform();
    t->SetParent(transform(), false);
    t->SetLocalPosition(glm::vec3(0.f));
    t->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    t->SetLocalScale(glm::vec3(1.f));

    // The template's navigation radius is its body's size on the ground.
    if (const auto* agent = model->GetComponent<eng::NavMeshAgent>()) bodyRadius = std::max(agent->radius, 0.05f);

    // The template is an enemy: its brain, agent and colliders must not run on the player.
    std::vector<eng::Component*> parts;
    for (const auto& c : model->components()) parts.push_back(c.get());
    for (eng::Component* c : parts) {
        if (c != t && !c->isDestroyScheduled()) eng::DestroyImmediate(c);
    }

    if (t->childCount() > 0) {
        eng::GameObject* animObject = t->GetChild(0)->gameObject();
        animator = animObject->GetComponent<eng::Animator>();
        animObject->AddComponent<PlayerAnimEvent>();
    } else {
        animator.Reset();
        eng::Log::Error("PlayerCtrl", eng::Str("UpdateModel: '", model->name,
                                               "' has no children; its first child must carry the animator"));
    }
    blood = FindDescendant(t, "Blood");
    eng::GameObject* anchor = FindDescendant(t, "effectPos");
    effectPos = anchor ? anchor->transform() : nullptr;
    model->tag = "Player";
    eng::BlobShadow::Ensure(gameObject())->Refit();   // the new body's footprint

    if (isKeepProgress) {
        RestoreData();
    } else {
        InitData(true);
    }

    CameraControls* camera = GameManager::GetInstance()->cameraCtrl.Get();
    const MonsterSundry* sundry = SundryOf(type);
    if (camera && sundry) {
        const auto& p = sundry->cameraPos;
        if (p.size() >= 3) {
            camera->cameraStartPos =
                glm::vec3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        } else {
            eng::Log::Error("PlayerCtrl", eng::Str("the sundry row of kind ", static_cast<int>(type),
                                                   " has a cameraPos of ", p.size(), " numbers; it needs x, y and z"));
        }
    }
}

// ---- states

void PlayerCtrl::SwitchState(States state) {
    // Asking for the current state is ignored, so Update can ask every frame without restarting
    // the animation. Die can't be left through here; InitData gets out of it by writing
    // playerState directly.
    if (state == playerState || playerState == States::Die) return;
    if (isWaitAnimFinish && state != States::Die) return;
    // The order matters: StateExit reads the old playerState, StateEnter and SwitchAnim the new
    // one. Going from Atk to Die, the exit unlocks the stick and the entry then locks it again;
    // the other way round a dead creature could walk.
    StateExit();
    playerState = state;
    StateEnter();
    SwitchAnim();
}

void PlayerCtrl::StateEnter() {
    SoundManager& sound = SoundManager::GetInstance();
    switch (playerState) {
    case States::Idle: isRun = false; break;
    case States::Run: SetRunEffect(true); break;
    case States::Atk:
        if (const MonsterSundry* sundry = SundryOf(monsterType)) sound.PlayBlowSound(sundry->atkSound, 1.f);
        SetJoystickMove(false);
        break;
    case States::Hurt: SetJoystickMove(false); break;
    case States::Eat: {
        isEat = true;
        const std::uint64_t session = ++eatSession;
        eng::Ref<PlayerCtrl> self = this;
        sound.PlaySound(PathData::Sound_ZEat, 1.f, true, [self, session](eng::AudioSource* source) {
            // The loop starts a few frames late: if the meal is already over, it must not run on.
            if (self && self->playerState == States::Eat && self->eatSession == session) {
                self->eatSound = source;
            } else {
                SoundManager::GetInstance().StopSound(source);
            }
        });
        break;
    }
    case States::Die:
        SetJoystickMove(false);
        if (const MonsterSundry* sundry = SundryOf(monsterType)) sound.PlaySound(sundry->dieSound, 1.f, false, nullptr);
        break;
    default: break;
    }
}

void PlayerCtrl::StateExit() {
    switch (playerState) {
    case States::Run: SetRunEffect(false); break;
    case States::Atk:
    case States::Hurt: SetJoystickMove(true); break;
    case States::Eat:
        // Null when the loop hasn't started yet; the callback in StateEnter then stops it on
        // arrival.
        if (eatSound) SoundManager::GetInstance().StopSound(eatSound.Get());
        eatSound.Reset();
        if (eatProgress) eatProgress->StopProgress();
        isEat = false;
        break;
    default: break;
    }
}

void PlayerCtrl::SwitchAnim() {
    if (std::find(waitAnimFinishArr.begin(), waitAnimFinishArr.end(), playerState) != waitAnimFinishArr.end()) {
        // Raised after SwitchState has made its own test, so the attack or hurt itself gets in and
        // later requests other than Die are turned away.
        isWaitAnimFinish = true;
    }
    const char* animState = AnimStateOf(playerState);
    // A state without an animation name leaves the current animation playing, and without an
    // animator the state still changes.
    if (animator && animState) animator->CrossFade(animState, kCrossFade, 0, 0.f);
}

void PlayerCtrl::SetJoystickMove(bool isMove) {
    const RampageForm* form = GetComponent<RampageForm>();
    // While the rampage form is active even a request to enable turns the stick's movement off, so
    // StateExit and InitData can ask for true without checking for a rampage.
    if (joystick) joystick->SetMoveEnabled(isMove && !(form && form->IsActive()));
}

void PlayerCtrl::AddSpeed() {
    // Only flips the choice and the stick's speed; Update switches between Walk and Run on its
    // next pass with the stick pushed.
    isRun = !isRun;
    if (joystick) joystick->SetMoveSpeed(isRun ? runSpeed : walkSpeed);
    if (isRun) SoundManager::GetInstance().PlaySound(PathData::Sound_AddSpeed, 1.f, false, nullptr);
}
