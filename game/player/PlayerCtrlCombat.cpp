// PlayerCtrl: the attack and its hit, damage, healing and death, invincibility, experience and
// levels, buffs, the evolution into the next kind and the buff effects on the creature.
//
// Experience: a kind t with table values e = ex and u = upLevel starts at exValue e; every e
// more is a star (a level step), u stars make the kind ready to evolve, and the level is
// 1 + the upLevel of every earlier kind + the stars.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/creature/RampageForm.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/CommonManager.h"
#include "game/framework/PoolManager.h"
#include "game/framework/SoundManager.h"
#include "game/player/CameraControls.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/CommonProgressCtrl.h"
#include "game/ui/GameView.h"
#include "game/ui/MonsterMsgCtrl.h"
#include "game/ui/UIManager.h"

namespace {

const glm::vec4 kHurtTipColor(1.f, 0.92f, 0.016f, 1.f);   // yellow
constexpr float kLookAtTime = 0.3f;                          // game seconds
constexpr float kLevelUpDelay = 1.f;                         // real seconds before the buff cards
constexpr float kDefeatDelay = 1.f;                          // real seconds before the result screen
constexpr float kShakeTime = 0.25f;                          // real seconds a hit shakes the view
constexpr float kShakeAmplitude = 0.12f;                     // metres
constexpr float kNudgeTime = 0.12f;                          // real seconds a heavy bite nudges the view
constexpr float kNudgeAmplitude = 0.05f;                     // metres
constexpr double kHeavyBlowShare = 0.25;                     // of the bitten enemy's maximum health
constexpr float kUpgradeGlowTime = 2.8f;                     // real seconds of light before the shrink
constexpr float kUpgradeScaleTime = 1.2f;                    // game seconds of each scale tween
constexpr float kUpgradeShowTime = 3.f;                      // real seconds the new kind is presented
constexpr float kUpgradeSmallScale = 0.1f;
constexpr float kUpgradePivotPitch = 15.f;                   // degrees
constexpr float kUpgradeZoom = 0.8f;                         // of the field of view at the closest

GameView* Hud() { return GameManager::GetInstance()->gameView.Get(); }

PlayerData& SavedPlayer() { return DataManager::GetInstance().gameData.playerData; }

// The evolution's light effect, shared by the steps of one sequence.
struct UpgradeLight {
    eng::Ref<eng::GameObject> effect;
    bool isOver = false;   // the sequence ended: an effect still on its way goes straight back
};

// A buff effect is showing when its entry names an object still out of the pool.
bool IsShowing(const std::map<std::string, eng::Ref<eng::GameObject>>& effects, const std::string& name) {
    auto it = effects.find(name);
    return it != effects.end() && it->second && it->second->activeSelf();
}

}  // namespace

// ---- attack

void PlayerCtrl::Atk() {
    nearEnemy.Reset();
    // A sleeping spawn area's monsters are hidden: they are not there to be hit.
    std::vector<eng::Ref<BaseEnemy>> shown;
    for (const eng::Ref<BaseEnemy>& enemy : GameManager::GetInstance()->enemys) {
        if (enemy && enemy->gameObject()->activeInHierarchy()) shown.push_back(enemy);
    }
    BaseEnemy* target = CommonManager::GetInstance().GetNearTarget(shown, gameObject());
    if (!target) return;

    const glm::vec3 here = transform()->position();
    const glm::vec3 there = target->transform()->position();
    if (glm::distance(there, here) <= playerData.Range) {
        const glm::vec3 level(there.x, here.y, there.z);
        lookTween.Kill();
        // Right on top of it there is no way to face.
        if (glm::distance(level, here) > 1e-4f) lookTween = eng::DoLookAt(transform(), level, kLookAtTime);
        nearEnemy = target;
        target->MarkTargeted();
    }
    // Out of reach the blow still plays; it just finds nobody at its hit frame.
    SwitchState(States::Atk);
}

void PlayerCtrl::AtkTakeEvent() {
    BaseEnemy* enemy = nearEnemy.Get();
    if (!enemy || enemy->states == States::Die) return;
    const int blow = atkValue * doubleScale;
    enemy->GetHit(-blow);
    // A heavy bite (or the last one) nudges the view, where the shake setting allows it.
    const bool isHeavy = enemy->hp == 0 || static_cast<double>(blow) >= enemy->maxHp * kHeavyBlowShare;
    if (isHeavy && DataManager::GetInstance().gameData.isShake) {
        if (CameraControls* camera = GameManager::GetInstance()->cameraCtrl.Get()) {
            if (!camera->IsShaking()) camera->Shake(kNudgeTime, kNudgeAmplitude);
        }
    }
}

// ---- rampage

void PlayerCtrl::StartRampage() {
    doubleScale = 2;
    rampageLeft = kRampageTime;
    SoundManager::GetInstance().PlaySound(PathData::Sound_AddSpeed, 1.f, false, nullptr);
    // The rampage's form: thorned legs carry the creature while it lasts.
    RampageForm* form = GetComponent<RampageForm>();
    if (!form) form = gameObject()->AddComponent<RampageForm>();
    form->Begin();
}

void PlayerCtrl::TickRampage(float deltaTime) {
    if (rampageLeft <= 0.f) return;
    rampageLeft = std::max(0.f, rampageLeft - deltaTime);
    if (rampageLeft == 0.f) StopRampage();
}

void PlayerCtrl::StopRampage() {
    rampageLeft = 0.f;
    doubleScale = 1;
    if (RampageForm* form = GetComponent<RampageForm>()) form->End();
}

// ---- health

void PlayerCtrl::Hurt(int value, bool isEnterHurt) {
    // Evolving, the creature is out of the fight: nothing lands, nothing shows.
    if (isUpgrade && value < 0) return;
    // Defence softens every blow, whoever strikes it.
    if (value < 0) value = -CreatureStats::TakenDamage(value == INT_MIN ? INT_MAX : -value, defense);
    UIManager& ui = UIManager::GetInstance();
    // Shown even when the change itself is ignored: the player still sees the blow land.
    ui.ShowHurtEffect();
    ui.ShowCommonTips(std::to_string(value), transform()->position(), kHurtTipColor, PathData::Img_Reduce);
    // The shake setting: the blow jolts the view, and a phone buzzes.
    if (DataManager::GetInstance().gameData.isShake && value < 0) {
        if (CameraControls* camera = GameManager::GetInstance()->cameraCtrl.Get()) camera->Shake(kShakeTime, kShakeAmplitude);
        eng::Haptics::Vibrate(kShakeTime);
    }
    SetHP(value, isEnterHurt);
}

void PlayerCtrl::SetHP(int value, bool isEnterHurt) {
    const PlayerData& rec = SavedPlayer();
    const bool isOver = GameManager::GetInstance()->CheckGameState(GameState::Finsh) && rec.HP == 0;
    if (isInvincible || playerState == States::Die || isOver) return;
    if (isUpgrade && value < 0) return;

    DataManager::GetInstance().UpdateHP(value);
    // A light blow lands on a meal without breaking it off; a heavy one stops it through Hurt.
    if (isEnterHurt && value < 0 && rec.HP > 0 && !IsMealKept(value == INT_MIN ? INT_MAX : -value)) {
        SwitchState(States::Hurt);
    }
    if (GameView* hud = Hud()) hud->UpdateStatesValue(StatesValue::HP);
    if (rec.HP == 0) {
        SwitchState(States::Die);
        CommonManager::GetInstance().StartTimer(kDefeatDelay, eng::Listener<>::Of(this, [] {
            UIManager::GetInstance().ShowResultView(false);
        }));
    }
}

bool PlayerCtrl::IsMealKept(int taken) const {
    if (playerState != States::Eat || !eatProgress) return false;
    return static_cast<double>(taken) <= static_cast<double>(SavedPlayer().maxHP) * kMealBreakShare;
}

void PlayerCtrl::Invincible(float time) {
    isInvincible = true;
    // Every call has its own timer: the first to end lifts the protection.
    CommonManager::GetInstance().StartTimer(time, eng::Listener<>::Of(this, [this] { isInvincible = false; }));
}

void PlayerCtrl::ResurgencePlayer(bool /*isSaveData*/) { Invincible(3.f); }

// ---- experience and levels

void PlayerCtrl::UpdateExp(int value) {
    const MonsterData* row = KindRow();
    if (!row) return;
    PlayerData& rec = SavedPlayer();

    // The experience buff scales every gain, rounded down (with a hair of slack, so that 90 × 0.7
    // is 63 and not 62.99...), and one gain never passes more than one level step.
    const double factor = std::isfinite(rec.extraEx) ? rec.extraEx : 1.0;
    const double scaled = std::floor(static_cast<double>(value) * factor + 1e-9);
    const int gain = static_cast<int>(std::clamp(scaled, static_cast<double>(INT_MIN), static_cast<double>(row->ex)));
    const std::int64_t sum = static_cast<std::int64_t>(rec.exValue) + gain;
    rec.exValue = static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));

    if (GetPlayerLv() != rec.Level && GetPlayerStar() <= row->upLevel) UpLevel();
    if (GameView* hud = Hud()) hud->UpdateExGroup();
}

int PlayerCtrl::GetPlayerLv() const {
    const auto& rows = JsonConfigData::monsterData;
    const auto kind = static_cast<std::size_t>(monsterType);
    int level = 1;
    for (std::size_t i = 0; i < kind && i < rows.size(); ++i) level += rows[i].upLevel;
    return level + GetPlayerStar();
}

int PlayerCtrl::GetPlayerStar() const {
    const MonsterData* row = KindRow();
    if (!row || row->ex <= 0) return 0;
    const std::int64_t above = static_cast<std::int64_t>(SavedPlayer().exValue) - row->ex;
    return static_cast<int>(above / row->ex);
}

void PlayerCtrl::UpLevel() {
    if (!GameManager::GetInstance()->CheckGameState(GameState::Play) || isUp) return;
    isUp = true;
    DataManager::GetInstance().UpLevel();
    if (GameView* hud = Hud()) hud->UpdateLvText();
    UIManager::GetInstance().IsKeepAllInput(true);
    CommonManager::GetInstance().StartTimer(kLevelUpDelay, eng::Listener<>::Of(this, [this] {
        isUp = false;
        UIManager& ui = UIManager::GetInstance();
        // The level-up that fills the last segment of the last kind wins the run: the won panel
        // comes first, and its "继续" leads on to the buff cards of this level-up.
        if (IsRunWon() && !hasWon) {
            hasWon = true;
            ui.IsKeepAllInput(false);
            ui.ShowResultView(true);
            return;
        }
        ui.ShowView<BaseView>(PathData::View_BuffView);   // pauses and gives input back
    }));
}

bool PlayerCtrl::IsRunWon() const {
    const auto& rows = JsonConfigData::monsterData;
    const int kind = SavedPlayer().modelType;
    if (rows.empty() || kind != static_cast<int>(rows.size()) - 1) return false;
    return GetPlayerStar() >= rows.back().upLevel;
}

void PlayerCtrl::UpBuff(BuffType type) {
    DataManager::GetInstance().UpBuff(type);
    if (type != BuffType::Speed) return;
    // Felt at once, not only from the next kind on.
    if (const MonsterData* row = KindRow()) ApplySpeeds(*row);
    if (joystick) joystick->SetMoveSpeed(isRun ? runSpeed : walkSpeed);
}

// ---- evolution

void PlayerCtrl::Upgrade() {
    const auto& rows = JsonConfigData::monsterData;
    PlayerData& rec = SavedPlayer();
    const int next = rec.modelType + 1;
    if (next < 0 || next >= static_cast<int>(rows.size())) {
        eng::Log::Error("PlayerCtrl", eng::Str("Upgrade: kind ", rec.modelType,
                                               " is the last one; there is nothing to evolve into"));
        return;
    }

    isUpgrade = true;
    UIManager::GetInstance().IsKeepAllInput(true);
    rec.modelType = next;
    DataManager::GetInstance().SaveGameData();
    if (GameView* hud = Hud()) hud->SetExGroup();

    auto light = std::make_shared<UpgradeLight>();
    eng::Ref<PlayerCtrl> self = this;
    PoolManager::GetInstance().GetObj(
        PathData::Pre_UPEffect,
        [self, light](eng::GameObject* go) {
            if (!self || light->isOver) {
                PoolManager::GetInstance().PushObj(PathData::Pre_UPEffect, go);
                return;
            }
            go->transform()->SetPosition(self->transform()->position());
            light->effect = go;
        },
        true);

    if (CameraControls* camera = GameManager::GetInstance()->cameraCtrl.Get()) {
        if (camera->CameraPivot) {
            eng::Transform* pivot = camera->CameraPivot->transform();
            pivot->SetLocalEulerAngles(glm::vec3(kUpgradePivotPitch, pivot->localEulerAngles().y, 0.f));
        }
        camera->isRotate = true;
    }
    SoundManager::GetInstance().PlaySound(PathData::Sound_Light, 1.f, false, nullptr);

    CommonManager::GetInstance().StartTimer(kUpgradeGlowTime, eng::Listener<>::Of(this, [this, self, light] {
        SoundManager::GetInstance().PlaySound(PathData::Sound_LightOver, 1.f, false, nullptr);
        eng::DoScale(transform(), kUpgradeSmallScale, kUpgradeScaleTime).OnComplete([this, self, light] {
            if (!self) return;
            GameView* hud = Hud();
            if (hud && hud->monsterMsgCtrl) hud->monsterMsgCtrl->InitMsg();
            const auto& table = JsonConfigData::monsterData;
            const auto kind = static_cast<std::size_t>(SavedPlayer().modelType);
            if (kind < table.size()) UpdateModel(table[kind].monsterType);
            eng::DoScale(transform(), 1.f, kUpgradeScaleTime);
            // A slow zoom in on the new form and back out while it is presented.
            CameraControls* orbit = GameManager::GetInstance()->cameraCtrl.Get();
            if (auto* lens = orbit ? orbit->GetComponent<eng::Camera>() : nullptr) {
                eng::DoFieldOfView(lens, lens->fieldOfView * kUpgradeZoom, kUpgradeShowTime * 0.5f)
                    .SetUpdate(true)
                    .SetLoops(2, eng::LoopType::Yoyo);
            }

            CommonManager::GetInstance().StartTimer(kUpgradeShowTime, eng::Listener<>::Of(this, [this, light] {
                isUpgrade = false;
                GameView* view = Hud();
                if (view && view->monsterMsgCtrl) view->monsterMsgCtrl->HideMsg();
                light->isOver = true;
                if (light->effect) PoolManager::GetInstance().PushObj(PathData::Pre_UPEffect, light->effect.Get());
                if (CameraControls* camera = GameManager::GetInstance()->cameraCtrl.Get()) camera->isRotate = false;
                UIManager::GetInstance().IsKeepAllInput(false);
                // A moment to get its bearings before the first blow can land on the new form.
                Invincible(kUpgradeGraceTime);
            }));
        });
    }));
}

// ---- buff effects

void PlayerCtrl::GetBuffEffect(const std::string& name) {
    if (IsShowing(effectDic, name)) return;
    eng::Ref<PlayerCtrl> self = this;
    PoolManager::GetInstance().GetObj(
        name,
        [self, name](eng::GameObject* go) {
            // Two requests made while the template was loading both bring an object: the first
            // to arrive is shown, the other goes back to the pool.
            if (!self || IsShowing(self->effectDic, name)) {
                PoolManager::GetInstance().PushObj(name, go);
                return;
            }
            self->effectDic[name] = go;
            // It follows the creature from here on (EffectCtrl); start it there, not at the origin.
            const glm::vec3 p = self->transform()->position();
            go->transform()->SetPosition(glm::vec3(p.x, go->transform()->position().y, p.z));
        },
        true);
}
