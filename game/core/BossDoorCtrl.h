#pragma once
// The doors of a boss area, on the same object as its BornAreaCtrl. Each door node's first
// child is a panel with a collider and an eng::NavMeshObstacle: raised (ResetDoor) it closes
// the way for the player and for every path, lowered (CloseDoor) it lets both through.
//
// The panels stand lowered until the player steps into the arena (its BossArenaTrigger reports
// it), then rise and shut the player in with the boss; they lower again when the boss is
// beaten and whenever the player dies. The boss's defeat is announced with a toast and an
// alarm that sounds for kAlarmTime real seconds.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class BossDoorCtrl : public eng::Component {
public:
    static constexpr float kRaisedHeight = 3.75f;   // local height of a raised panel
    static constexpr float kLoweredHeight = 0.f;    // local height of a lowered panel
    static constexpr float kAlarmDelay = 1.f;       // real seconds from the toast to the alarm
    static constexpr float kAlarmTime = 3.f;        // real seconds the alarm sounds

    std::vector<eng::Ref<eng::Transform>> doors;    // each one's first child is a door panel
    eng::Ref<eng::AudioSource> warning;             // the looping alarm while it sounds
    bool isShutIn = false;                          // the panels stand raised around the player

    // ---- hooks
    void Start() override;         // the panels start lowered
    void FixedUpdate() override;   // a dead player is let out

    // ---- operations
    // Announces the boss's defeat: the toast, the panels lowered, the alarm a second later.
    void OpenDoor();
    // Starts the alarm; from here on the time scale follows the game state again.
    void LoopOpen();
    // Lowers every panel and lets everything through.
    void CloseDoor();
    // Raises every panel and closes the way.
    void ResetDoor();
    // The player is inside the arena: the panels rise behind a living player, once.
    void PlayerEnterArena();

private:
    void StopAlarm();
    // Moves each panel to `height` and switches its collider and obstacle.
    void SetDoors(float height, bool isBlocking);

    bool isAlarmOver = false;   // the alarm has been told to stop, maybe before its clip arrived
};
