/*
 * Moves the panels of a boss arena's doors and runs the announcement that follows the boss's
 * defeat. CloseDoor and ResetDoor both go through SetDoors, which sets height, collider, obstacle
 * and isShutIn together, so that the flag matches the last move asked for. The defeat is a chain
 * of timers: OpenDoor lowers the panels and stops the game, LoopOpen starts the alarm, and
 * StopAlarm ends it. The alarm's sound arrives through a callback that may come late, so
 * isAlarmOver and warning together decide who stops it.
 */
#include "game/core/BossDoorCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(BossDoorCtrl).Field("doors", &BossDoorCtrl::doors);

namespace {

constexpr const char* kLogModule = "BossDoorCtrl";

// Null without a game manager or while its playerCtrl is unset, so both callers test the result
// before reading playerState.
const PlayerCtrl* Player() {
    return GameManager::HasInstance() ? GameManager::GetInstance()->playerCtrl.Get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// hooks

void BossDoorCtrl::Start() { CloseDoor(); }

void BossDoorCtrl::FixedUpdate() {
    // CloseDoor clears isShutIn, so one death lowers the panels once and later steps end here.
    if (!isShutIn) return;
    const PlayerCtrl* player = Player();
    // A dead player is not kept shut in: the way out opens, also for a revived one.
    if (player && player->playerState == States::Die) CloseDoor();
}

// ---------------------------------------------------------------------------------------------
// the arena

void BossDoorCtrl::PlayerEnterArena() {
    // Reports keep coming while the player stays inside; this lets only the first one move the
    // panels.
    if (isShutIn) return;
    const PlayerCtrl* player = Player();
    // Raising the panels around a dead player would have FixedUpdate lower them again, and the
    // next report raise them once more.
    if (!player || player->playerState == States::Die) return;
    ResetDoor();
}

void BossDoorCtrl::CloseDoor() { SetDoors(kLoweredHeight, false); }

void BossDoorCtrl::ResetDoor() { SetDoors(kRaisedHeight, true); }

void BossDoorCtrl::SetDoors(float height, bool isBlocking) {
    for (const eng::Ref<eng::Transform>& door : doors) {
        if (!door) continue;
        // GetChild(0) needs a child to return. A door built without one is logged and passed over,
        // and the remaining doors still move.
        if (door->childCount() == 0) {
            eng::Log::Error(kLogModule, eng::Str("door node '", door->gameObject()->name,
                                                 "' has no panel; make the panel its first child"));
            continue;
        }
        eng::Transform* panel = door->GetChild(0);
        const glm::vec3 at = panel->localPosition();
        // Only the height changes; x and z keep the panel where the scene placed it in its door.
        panel->SetLocalPosition(glm::vec3(at.x, height, at.z));
        if (auto* collider = panel->gameObject()->GetComponent<eng::Collider>()) collider->SetEnabled(isBlocking);
        if (auto* obstacle = panel->gameObject()->GetComponent<eng::NavMeshObstacle>()) {
            obstacle->SetEnabled(isBlocking);
        }
    }
    // Set after the loop and whatever doors were skipped, because PlayerEnterArena and FixedUpdate
    // go by this flag and not by the panels.
    isShutIn = isBlocking;
}

// ---------------------------------------------------------------------------------------------
// the boss's defeat

void BossDoorCtrl::OpenDoor() {
    UIManager::GetInstance().ShowToast(Tr("toast.bossBeaten"));
    // The fight is over: the way out of the arena opens.
    CloseDoor();
    // The delay counts real seconds, so it still runs out although the game is stopped right
    // after.
    CommonManager::GetInstance().StartTimer(kAlarmDelay, eng::Listener<>::Of(this, &BossDoorCtrl::LoopOpen));
    // The world holds its breath until the alarm starts.
    GameManager::GetInstance()->IsStopGame(true);
}

void BossDoorCtrl::LoopOpen() {
    // Must be cleared before the sound is requested: left true by an earlier alarm, it would make
    // the callback stop the new one at once.
    isAlarmOver = false;
    eng::Ref<BossDoorCtrl> self = this;
    SoundManager::GetInstance().PlaySound(PathData::Sound_Warning, 1.f, true, [self](eng::AudioSource* source) {
        // Told to stop before its clip arrived, or no longer anybody's: it must not loop on.
        if (!self || self->isAlarmOver) {
            SoundManager::GetInstance().StopSound(source);
            return;
        }
        self->warning = source;
    });
    GameManager* manager = GameManager::GetInstance();
    // Passing a plain false would set a game going again whose state is Stop.
    manager->IsStopGame(manager->CheckGameState(GameState::Stop));
    CommonManager::GetInstance().StartTimer(kAlarmTime, eng::Listener<>::Of(this, &BossDoorCtrl::StopAlarm));
}

// Covers both orders of events. If the clip has arrived, warning is set and stopped here; if it
// takes 4 s against a kAlarmTime of 3 s, warning is still empty and the callback sees isAlarmOver
// and stops the source itself.
void BossDoorCtrl::StopAlarm() {
    isAlarmOver = true;
    if (warning) SoundManager::GetInstance().StopSound(warning.Get());
    warning.Reset();
}
