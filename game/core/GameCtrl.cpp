#include "game/core/GameCtrl.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/core/World.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/MonoManager.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/GameView.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(GameCtrl)
    .Field("enemyList", &GameCtrl::enemyList)
    .Field("maxEnemyCount", &GameCtrl::maxEnemyCount)
    .Field("moistrueTime", &GameCtrl::moistrueTime)
    .Field("hungryTime", &GameCtrl::hungryTime);

namespace {

constexpr float kMusicVolume = 0.4f;
constexpr float kSpawnInterval = 0.5f;  // game seconds between two monsters
constexpr float kTickPeriod = 1.f;      // game seconds between two survival ticks
constexpr int kReserveHurtLevel = 9;    // a reserve at or below this costs health on each drop
constexpr int kAmbientMinTicks = 20;
constexpr int kAmbientMaxTicks = 60;
constexpr const char* kAmbientSound1 = "randomSound_1";
constexpr const char* kAmbientSound2 = "randomSound_2";
constexpr const char* kBigScene = "BigScene";

PlayerData& SavedPlayer() { return DataManager::GetInstance().gameData.playerData; }

int AmbientDelay() {
    return CommonManager::GetInstance().GetRandomNum(static_cast<float>(kAmbientMinTicks),
                                                     static_cast<float>(kAmbientMaxTicks));
}

}  // namespace

void GameCtrl::Awake() {
    SoundManager& sound = SoundManager::GetInstance();
    sound.PlayMusic(PathData::Sound_BGM);
    sound.ChangeBGValue(kMusicVolume);
    // The first call boots the game manager: tables and saved game are read before anything
    // else in the scene asks for them.
    GameManager::GetInstance();
}

void GameCtrl::OnDestroy() {
    CancelInvoke(&GameCtrl::StartTimer);
    // The spawn routine lives on the update host, which outlives this scene; it must not wake
    // up again into a destroyed loop.
    StopSpawning();
}

void GameCtrl::StartGame() {
    // A second start without Clear in between restarts the loop instead of running two.
    CancelInvoke(&GameCtrl::StartTimer);
    StopSpawning();

    enemyCount = 0;
    isPlaying = true;
    ShowJoystick(true);
    // A game has been started: saved at once, so that a kill right after the start still
    // finds a game to continue.
    DataManager& data = DataManager::GetInstance();
    data.gameData.isFirst = false;
    data.SaveGameData();
    // Monsters an earlier game left standing are this game's too.
    GameManager* manager = GameManager::GetInstance();
    manager->EnlistShownEnemies();
    // The creature's first steps are kept clear of what it cannot yet fight.
    if (const PlayerCtrl* player = manager->playerCtrl.Get()) manager->MarkStartPoint(player->transform()->position());
    UIManager::GetInstance().ShowView<GameView>(PathData::View_GameView, [](GameView* view) {
        GameManager::GetInstance()->gameView = view;
    });
    spawnRoutine = MonoManager::GetInstance().StartRoutine(LoopCreateMonster());
    moistrueLoop = moistrueTime;
    hungryLoop = hungryTime;
    randSoundTime = AmbientDelay();
    InvokeRepeating(&GameCtrl::StartTimer, kTickPeriod, kTickPeriod);
}

eng::Routine GameCtrl::LoopCreateMonster() {
    while (enemyCount < maxEnemyCount) {
        co_await eng::WaitGame(kSpawnInterval);
        ++enemyCount;
        GameManager::GetInstance()->CreateEnemy(enemyList.Get());
    }
}

void GameCtrl::StartTimer() {
    PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
    // Nobody to drain or heal: the clock stands still, as it does for a dead player.
    if (!player || player->playerState == States::Die) return;

    DataManager& data = DataManager::GetInstance();
    moistrueLoop -= 1.f;
    if (moistrueLoop <= 0.f) {
        moistrueLoop = moistrueTime;
        data.UpdateMoistrue(-1);
        if (SavedPlayer().moistrue <= kReserveHurtLevel) player->Hurt(-1, false);
    }
    hungryLoop -= 1.f;
    if (hungryLoop <= 0.f) {
        hungryLoop = hungryTime;
        data.UpdateHungry(-1);
        if (SavedPlayer().hungry <= kReserveHurtLevel) player->Hurt(-1, false);
    }
    const int recovery = SavedPlayer().hpRecovery;
    if (recovery >= 1) player->SetHP(recovery, false);

    randSoundTime -= 1;
    if (randSoundTime <= 0) {
        randSoundTime = AmbientDelay();
        const bool isSecond = CommonManager::GetInstance().GetRandomNum(0.f, 1.f) != 0;
        SoundManager::GetInstance().PlaySound(isSecond ? kAmbientSound2 : kAmbientSound1, 1.f, false, nullptr);
    }
}

bool GameCtrl::IsGameRunning() {
    // Every spawn area asks this every physics step: the object found is kept as a handle (it
    // reads empty once destroyed, with its scene) together with the world it was found in, and
    // searched for again only when it is gone, inactive, renamed, or the world is another one.
    static eng::World* foundIn = nullptr;
    static eng::Ref<eng::GameObject> found;
    eng::World* world = eng::World::Current();
    eng::GameObject* bigScene = found.Get();
    if (world != foundIn || !bigScene || !bigScene->activeInHierarchy() || bigScene->name != kBigScene) {
        bigScene = eng::GameObject::Find(kBigScene);
        found = bigScene;
        foundIn = world;
    }
    const GameCtrl* loop = bigScene ? bigScene->GetComponent<GameCtrl>() : nullptr;
    return loop && loop->isPlaying;
}

void GameCtrl::ShowJoystick(bool isShown) {
    // The canvas, not its object: the stick stays findable by name while it is hidden.
    eng::GameObject* stickCanvas = eng::GameObject::Find("JoystickCanvas");
    if (eng::Canvas* canvas = stickCanvas ? stickCanvas->GetComponent<eng::Canvas>() : nullptr) canvas->SetEnabled(isShown);
}

void GameCtrl::Clear() {
    isPlaying = false;
    CancelInvoke(&GameCtrl::StartTimer);
    StopSpawning();
    if (!enemyList) return;
    // Destroy only marks; copy the list so the walk does not depend on when children leave it.
    const std::vector<eng::Transform*> children = enemyList->children();
    for (eng::Transform* child : children) eng::Destroy(child->gameObject());
}

void GameCtrl::StopSpawning() {
    if (!spawnRoutine) return;
    if (MonoManager::HasInstance()) MonoManager::GetInstance().StopRoutine(spawnRoutine);
    spawnRoutine = {};
}
