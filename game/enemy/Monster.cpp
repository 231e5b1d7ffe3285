/*
 * Plays a creature's clips and sounds and lands its blows. SwitchAnimation maps the animation
 * types onto fewer clips and starts the attack sound together with the attack clip, so AtkEvent
 * only has to deal the damage. DieEvent plays the death sound before the base class handles the
 * death.
 */
#include "game/enemy/Monster.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/core/JsonConfigData.h"
#include "game/enemy/Dissolve.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"

ENG_REGISTER_COMPONENT(Monster).Base<BaseEnemy>().Field("curAnimType", &Monster::curAnimType);

namespace {
constexpr float kFadeTime = 0.05f;   // of the state's length
}  // namespace

Monster::Monster() {
    statesList = {"IdleState", "PatrolState", "EscapeState", "ChaseState", "AtkState", "DieState", "HurtState"};
}

void Monster::Init(const glm::vec3& pos) {
    BaseEnemy::Init(pos);
    dissolve->GetMeterials();
    dissolve->FadeIn();
}

void Monster::SwitchAnimation(AnimationType type) {
    // ChaseState asks for Run on each step of the run, which would otherwise cross-fade every
    // time. Types are compared, not clips: Run followed by Escape passes and fades to "Run" again.
    if (type == curAnimType) return;
    // Stored before the animator is checked, so a request made without one still counts as the
    // last.
    curAnimType = type;
    const char* state = nullptr;
    switch (type) {
        case AnimationType::Idle: state = "Idle"; break;
        case AnimationType::Run:
        case AnimationType::Escape:
        case AnimationType::Chase: state = "Run"; break;
        case AnimationType::Walk: state = "Walk"; break;
        case AnimationType::Atk: state = "Atk_1"; break;
        case AnimationType::Hurt: state = "Hurt"; break;
        case AnimationType::Die: state = "Die"; break;
    }
    if (animator) animator->CrossFade(state, kFadeTime, 0);
    if (type == AnimationType::Atk) {
        if (const std::string sound = SundrySound(true); !sound.empty()) {
            SoundManager::GetInstance().PlaySound(sound, 1.f, false, nullptr);
        }
    }
}

void Monster::DieEvent() {
    if (const std::string sound = SundrySound(false); !sound.empty()) {
        SoundManager::GetInstance().PlaySound(sound, 1.f, false, nullptr);
    }
    BaseEnemy::DieEvent();
}

void Monster::AtkEvent() {
    if (PlayerDistance() < atkDis) {
        if (PlayerCtrl* playerCtrl = PlayerController()) playerCtrl->Hurt(-atkValue, true);
    }
}

std::string Monster::SundrySound(bool isAtk) const {
    const auto& rows = JsonConfigData::monsterSundry;
    // The enum's value is the row number. With 3 rows, 0 to 2 are valid and 3 takes the error
    // path; a negative value would become a huge index and end there too.
    const auto index = static_cast<std::size_t>(monsterType);
    if (index >= rows.size()) {
        eng::Log::Error("Monster", eng::Str("'", gameObject()->name, "': the sundry table has no row ", index,
                                            " for its sounds; give it one row per kind, in kind order"));
        return {};
    }
    return isAtk ? rows[index].atkSound : rows[index].dieSound;
}
