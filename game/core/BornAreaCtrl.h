#pragma once
// A fixed spawn area of the map: it wakes when the player comes closer than visibleDis, fills
// itself with monsters of its own kinds (one request every 0.1 s of game time until it holds
// enemyCount), and hides them again while the player is farther away. A boss area holds one
// monster, its boss; the boss's death ends the area for good and is answered by the
// BossDoorCtrl on the same object.
//   area->RemoveEnemy(enemy);   // an area monster died: it leaves the area's list
//
// Area monsters also join GameManager.enemys when they arrive, and again each time the area
// wakes (a new game starts with an empty list), so the player can attack them.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class BaseEnemy;

class BornAreaCtrl : public eng::Component {
public:
    static constexpr float kBornPeriod = 0.1f;      // game seconds between two spawn steps
    static constexpr float kBornRadius = 15.f;      // metres around the area a monster appears within
    static constexpr float kBornOverReset = 30.f;   // real seconds after StopBorn before a full area may refill
    static constexpr int kBornPointAttempts = 6;     // points drawn for one monster before the last is kept

    int enemyCount = 0;                              // monsters the area holds
    std::vector<std::shared_ptr<eng::Prefab>> pre;   // the area's monster kinds; only their names are used
    std::vector<eng::Ref<BaseEnemy>> enemyList;      // the monsters this area has spawned and that live
    eng::Ref<eng::Transform> enemyParent;            // parent of the area's monsters
    bool isBornOver = false;                         // the area has reached enemyCount
    bool isBossArea = false;
    float visibleDis = 40.f;                         // metres: nearer than this the area wakes
    bool isVisible = false;                          // awake: the player is near and the monsters show

    // ---- hooks
    void Awake() override;
    void FixedUpdate() override;   // CheckDisWithPlayer

    // ---- operations
    // Wakes the area or puts it to sleep by the player's distance; exactly visibleDis changes nothing.
    void CheckDisWithPlayer();
    // One spawn step: a request for one more monster while the area holds fewer than enemyCount.
    void LoopBorn();
    // Stops spawning; a full area may fill again kBornOverReset real seconds later.
    void StopBorn();
    // A monster of this area died. For a boss area this is the boss's defeat.
    void RemoveEnemy(BaseEnemy* baseEnemy);
    // Asleep at once: spawning stops and the area's monsters hide. Areas sleep while no game runs.
    void Sleep();
    // Every spawn area of the scene asleep (the game is left for the start screen).
    static void SleepAll();

private:
    void ResetBornOver() { isBornOver = false; }
    // Shows or hides every monster of the list that still exists.
    void SetEnemiesActive(bool active);
    // The monster the pool handed out for a spawn step.
    void OnBorn(eng::GameObject* go);
    // A point within kBornRadius of the area that its middle can walk to, where the mesh has one.
    glm::vec3 BornPoint() const;
};
