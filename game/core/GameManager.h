#pragma once
// The centre of a game run: boots the configuration and the saved game on first use, holds the
// game state with the state to return to, pauses and resumes the world through the time scale,
// and keeps the references other parts reach each other through.
//   GameManager::GetInstance()->SetGameState(GameState::Stop);   // a dialog opens: time stops
//   GameManager::GetInstance()->RecoverState();                  // it closes: back to before
// Lives on its own object "GameManager", which survives scene loads.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/GameEnums.h"
#include "game/framework/SingletonAutoMono.h"

class BaseEnemy;
class CameraControls;
class GameView;
class PlayerCtrl;

class GameManager : public SingletonAutoMono<GameManager> {
public:
    static constexpr const char* kObjectName = "GameManager";

    GameState gameState = GameState::Play;
    GameState preState = GameState::Play;
    glm::vec2 canvasSize{0.f};          // screen pixels, taken once at boot
    eng::Ref<GameView> gameView;        // the HUD, once the game loop has shown it
    eng::Ref<PlayerCtrl> playerCtrl;    // set by the player controller when it is created
    eng::Ref<CameraControls> cameraCtrl;  // the orbit camera's controls on the main camera
    // The monsters of the running game still alive: what the attack and the grabbing hand
    // search. Every monster shown in a game is in it once, whoever spawned it.
    std::vector<eng::Ref<BaseEnemy>> enemys;

    // Set when the configuration could not be read: the run is ending and nothing else of
    // the boot ran (the saved game was neither read nor written).
    bool hasFailedBoot = false;
    std::string bootError;

    void Awake() override;
    void OnEnable() override;

    bool CheckGameState(GameState state) const { return gameState == state; }
    void SetGameState(GameState state);
    void RecoverState();
    // Time scale 0 or 1; the states are left alone.
    void IsStopGame(bool isStop);

    // One monster under `enemyParent`, of a kind at most two away from the player's own (the
    // window kept inside the table), idle at a navigation mesh point near the player chosen by
    // SpawnPoint. It arrives through the pool on a later frame and joins `enemys` then.
    void CreateEnemy(eng::Transform* enemyParent);
    // Back to the start screen: the spawned world is cleared.
    void BackMain();

    // ---- where new monsters appear
    static constexpr float kSpawnRadius = 100.f;       // metres around the creature a monster may appear
    static constexpr float kSpawnMinDistance = 25.f;   // metres on the ground; never nearer the creature
    // Metres around the game's start point where no monster appears that the creature cannot
    // yet face: no kind more than two above its own (a newborn's window reaches four above it)
    // and no hunter above its own kind.
    static constexpr float kStartSafeRadius = 60.f;
    static constexpr int kSpawnAttempts = 64;          // points drawn before the best one so far is taken
    static constexpr int kSpawnPathChecks = 4;         // path searches from the creature per new monster, at most

    // Where the creature stood when the game started; set by the game loop.
    void MarkStartPoint(const glm::vec3& at);
    // A navigation mesh point within kSpawnRadius of the creature for a new monster of `kind`:
    // at least kSpawnMinDistance from it, off the start point's surroundings for a kind it
    // cannot yet face (see kStartSafeRadius), outside the main camera's view, and joined to the
    // creature by a path. When the mesh offers no point that keeps all four, the one that keeps
    // the most (distance first, then the start point, then the view), then the farthest.
    glm::vec3 SpawnPoint(int kind) const;

    // ---- the list of monsters
    // Puts a living monster in `enemys`, once; a dead, dying or destroyed one is left out.
    void Enlist(BaseEnemy* enemy);
    // Every living monster that stands shown on the map joins `enemys`. A new game calls it:
    // BackMain emptied the list, and what an earlier game left standing must still be hittable.
    void EnlistShownEnemies();

private:
    void AnnounceCoins();
    void ApplyTimeScale();
    bool hasAnnouncedCoins = false;
    glm::vec3 startPoint{0.f};
    bool hasStartPoint = false;
    // Counts the clears of the spawned world: a monster asked for before the last one is
    // dropped when it arrives, so nothing of a cleared game turns up in the next.
    int spawnGeneration = 0;
};
