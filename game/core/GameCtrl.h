#pragma once
// Runs a game on the scene object "BigScene": the music from the moment the scene is up, and
// from StartGame on the HUD, a monster every half second of game time up to maxEnemyCount, and
// the survival tick once a second (moisture and hunger drain, empty reserves cost health,
// health regenerates, now and then an ambient sound). Clear stops it and removes the monsters.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

class GameCtrl : public eng::Component {
public:
    eng::Ref<eng::Transform> enemyList;  // parent of the monsters the loop spawns
    int maxEnemyCount = 30;
    int enemyCount = 0;                  // created so far in this game
    float moistrueTime = 0.f;            // seconds of game time between two moisture drops
    float hungryTime = 0.f;              // seconds of game time between two hunger drops
    float moistrueLoop = 0.f;
    float hungryLoop = 0.f;
    eng::RoutineHandle spawnRoutine;
    int randSoundTime = 0;               // ticks left until the next ambient sound
    // True from StartGame to Clear. Spawn areas wake only while a game runs, so nothing can
    // reach the creature behind the start and selection screens.
    bool isPlaying = false;

    void Awake() override;               // music, then the first GameManager::GetInstance()
    void OnDestroy() override;

    void StartGame();
    void Clear();
    // Is a game running in the scene's "BigScene" loop?
    static bool IsGameRunning();
    // The on-screen stick is drawn and takes touches only while a game is played.
    static void ShowJoystick(bool isShown);
    void StartTimer();                   // one survival tick

private:
    eng::Routine LoopCreateMonster();
    void StopSpawning();  // stops the spawn routine on the update host, if one runs
};
