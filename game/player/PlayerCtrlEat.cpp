// PlayerCtrl: eating. The devour trigger (TriggerArea) keeps currentEnemy and currentProp up to
// date and shows the HUD's eat button; pressing it starts a progress bar, and only a bar that
// fills pays. Leaving the Eat state (stick, attack, hurt, death) stops the bar on the way out.

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/Dissolve.h"
#include "game/framework/MaterialUtils.h"
#include "game/framework/PoolManager.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PropCtrl.h"
#include "game/player/TriggerArea.h"
#include "game/ui/CommonProgressCtrl.h"
#include "game/ui/GameView.h"
#include "game/ui/UIManager.h"

namespace {

constexpr float kDevourTime = 3.f;        // seconds of game time to devour a body
constexpr float kTurnTime = 0.2f;         // seconds of game time to turn towards the meal
constexpr int kDevourHungry = 15;
constexpr int kDevourMoistrue = 10;
const glm::vec4 kExpTipColor(0.f, 1.f, 0.f, 1.f);

// Turns the creature to the meal, level: only its yaw changes.
void TurnTowards(eng::Transform* root, const glm::vec3& target) {
    const glm::vec3 from = root->position();
    const glm::vec3 level(target.x, from.y, target.z);
    // Standing on it there is no direction to face.
    if (glm::distance(level, from) < 1e-4f) return;
    eng::DoLookAt(root, level, kTurnTime);
}

void HideEatBtn() {
    GameView* hud = GameManager::HasInstance() ? GameManager::GetInstance()->gameView.Get() : nullptr;
    if (hud && hud->eatBtn) hud->eatBtn->SetActive(false);
}

}  // namespace

void PlayerCtrl::Eat() {
    if (playerState == States::Atk || playerState == States::Eat) return;
    eng::Ref<PlayerCtrl> self = this;
    BaseEnemy* body = currentEnemy.Get();
    // A body already devoured lies shrunk until its removal: it is no meal any more.
    const TriggerArea* mouth = GetComponent<TriggerArea>();
    if (body && mouth && mouth->IsDevoured(body)) body = nullptr;
    // A body in reach goes before a prop. The switch may be refused (during the hurt
    // animation); the bar runs all the same and pays when it fills.
    if (body) {
        SwitchState(States::Eat);
        TurnTowards(transform(), body->transform()->position());
        eatProgress = UIManager::GetInstance().ShowProgress(
            kDevourTime, [self] { if (self) self->DevourComplete(); }, Tr("progress.devour"));
    } else if (currentProp) {
        SwitchState(States::Eat);
        TurnTowards(transform(), currentProp->transform()->position());
        eatProgress = UIManager::GetInstance().ShowProgress(
            static_cast<float>(currentProp->propData.waitTime), [self] { if (self) self->EatPropComplete(); },
            Tr("progress.eat"));
    }
}

void PlayerCtrl::DevourComplete() {
    eatProgress = nullptr;
    isEat = false;
    BaseEnemy* body = currentEnemy.Get();
    // Removed while the bar filled: nothing to eat.
    if (!body) return;

    SoundManager::GetInstance().PlaySound(PathData::Sound_TunShi, 1.f, false, nullptr);
    eng::Ref<PlayerCtrl> self = this;
    PoolManager::GetInstance().GetObj(
        PathData::Pre_EatEffect,
        [self](eng::GameObject* effect) {
            if (self && self->effectPos) effect->transform()->SetPosition(self->effectPos->position());
        },
        true);
    HideEatBtn();

    const glm::vec3 tipAt =
        body->centerPoint ? body->centerPoint->transform()->position() : body->transform()->position();
    UIManager::GetInstance().ShowScaleTips("+" + std::to_string(body->ex), tipAt, kExpTipColor, PathData::Img_EXP);

    // Straight into the saved game: the meal heals even while invincible.
    DataManager& data = DataManager::GetInstance();
    data.UpdateHungry(kDevourHungry);
    data.UpdateMoistrue(kDevourMoistrue);
    data.UpdateHP(static_cast<int>(std::floor(body->maxHp / 10.0)));

    UpdateExp(body->ex);

    if (body->dissolve) body->dissolve->FadeOutWithScale();
    MaterialUtils::GetInstance().RemoveAllOutline();
    // The body stays until its own removal; it must not be offered again meanwhile.
    if (auto* mouth = GetComponent<TriggerArea>()) mouth->MarkDevoured(body);
}

void PlayerCtrl::EatPropComplete() {
    eatProgress = nullptr;
    isEat = false;
    PropCtrl* prop = currentProp.Get();
    if (!prop) return;
    SoundManager::GetInstance().PlaySound(PathData::Sound_Eat, 1.f, false, nullptr);
    HideEatBtn();
    prop->Eat();
    currentProp = nullptr;
    MaterialUtils::GetInstance().RemoveAllOutline();
}
