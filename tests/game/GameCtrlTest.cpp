// The game loop on "BigScene": music when the scene comes up, the spawn routine (one monster
// every half second of game time up to maxEnemyCount), the once-a-second survival tick with its
// drains, health costs, regeneration and ambient sounds, pausing, Clear and a new start; the
// kind window of the game manager's CreateEnemy and a killed monster's replacement; and the QA
// "begin" command starting the loop.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameCtrl.h"
#include "game/framework/EventManager.h"
#include "game/framework/SoundManager.h"
#include "tests/fixtures/fight/EnemyWorld.h"

namespace {

using nlohmann::json;
using tarsuvo_test::EnemyWorld;
using tarsuvo_test::MonoWav16;

constexpr const char* kAmbient1 = "randomSound_1";
constexpr const char* kAmbient2 = "randomSound_2";

// A booted game with the loop on "BigScene", its monsters going under "EnemyList". Every row k
// of the monster table ("Kind" + k) has a template of its own, a copy of the fixture monster of
// kind k, so the kind of a spawned monster tells which row was drawn. The player stands at
// (0, 0, -40) with plenty of health; no monster is spawned unless a test asks for it, and the
// reserves never drain unless a test sets a period.
class GameCtrlTest : public EnemyWorld {
protected:
    // Health checks are written as offsets from this value, and it is large enough that the small
    // drains of the tick tests never bring the player near death.
    static constexpr int kStartHp = 500;

    // The fixed seed makes the draws of kinds, places and sounds repeatable from run to run. The
    // templates and sound files are written before the loop component exists, so they are in place
    // for whatever a test starts later.
    GameCtrlTest() {
        eng::Random::Seed(8080);
        WriteKindTemplates();
        for (const char* name : {PathData::Sound_BGM, kAmbient1, kAmbient2}) {
            // 320,000 zero samples, 40 seconds at 8000 a second. The length matters to the ambient
            // test, which counts sounds started up to about twenty seconds earlier and needs them
            // all still playing.
            sounds.Write(std::string("Sound/") + name + ".wav", MonoWav16(8000, std::vector<std::int16_t>(8000 * 40)));
        }
        Player().HP = kStartHp;
        // Without regeneration a change of health can be read directly as the cost of a low
        // reserve. Tests of the recovery set their own value.
        Player().hpRecovery = 0;
        Player().moistrue = 100;
        Player().hungry = 100;

        bigScene = eng::GameObject::Create("BigScene");
        eng::GameObject* list = eng::GameObject::Create("EnemyList");
        list->transform()->SetParent(bigScene->transform());
        enemyParent = list->transform();
        loop = bigScene->AddComponent<GameCtrl>();
        loop->enemyList = enemyParent;
        loop->maxEnemyCount = 0;
        loop->moistrueTime = 1000.f;
        loop->hungryTime = 1000.f;
    }

    // Parses the fixture once and edits a fresh copy per row, so no change carries over. Twelve
    // files cover kinds 0 to 11, the full span the window cases expect.
    void WriteKindTemplates() {
        std::ifstream in(std::string(TARSUVO_SOURCE_DIR) + "/tests/fixtures/fight/Prefabs/Monster/Fuzhu.prefab.json");
        const json fuzhu = json::parse(in);
        for (int k = 0; k < 12; ++k) {
            json copy = fuzhu;
            copy["name"] = "Prefabs/Monster/Kind" + std::to_string(k);
            // The kind is written into the first component of the template, so the component
            // holding monsterType has to stay first in the fixture's list.
            copy["components"][0]["monsterType"] = k;
            sounds.Write("Prefabs/Monster/Kind" + std::to_string(k) + ".prefab.json", copy.dump());
        }
    }

    // The monsters under `parent` that are not on their way out.
    static std::vector<BaseEnemy*> Under(const eng::Transform* parent) {
        // A killed monster still counts here for as long as its body stays, because only objects
        // already scheduled for destruction are skipped. Tests that wait for a successor depend on
        // that difference.
        std::vector<BaseEnemy*> out;
        for (eng::Transform* child : parent->children()) {
            if (child->gameObject()->isDestroyScheduled()) continue;
            if (auto* enemy = child->gameObject()->GetComponent<BaseEnemy>()) out.push_back(enemy);
        }
        return out;
    }
    std::vector<BaseEnemy*> Spawned() const { return Under(enemyParent); }
    // Counts regardless of parent. Comparing it with Spawned() shows monsters that ended up
    // outside the list, and it still works once the "EnemyList" object is gone.
    std::size_t EnemiesInWorld() {
        std::size_t n = 0;
        world.ForEachObject([&](eng::GameObject* go) { n += !go->isDestroyScheduled() && go->GetComponent<BaseEnemy>(); });
        return n;
    }
    static bool IsListed(const BaseEnemy* enemy) {
        const auto& list = GameManager::GetInstance()->enemys;
        return std::any_of(list.begin(), list.end(), [enemy](const eng::Ref<BaseEnemy>& e) { return e.Get() == enemy; });
    }
    // RunToGameTime steps frames until this clock arrives, so it must not be used where game time
    // stands still, as its loop has no other way out. Its small tolerance absorbs rounding in the
    // summed frame times.
    double GameNow() const { return world.clock().time(); }
    // Steps until `seconds` of game time have passed since the start of the game.
    void RunToGameTime(double since, double seconds) {
        while (GameNow() < since + seconds - 1e-9) Frame();
    }

    // Plain pointers into the world's objects, which do not own them. After bigScene is destroyed,
    // enemyParent and loop must not be used either, since both belong to its hierarchy.
    eng::GameObject* bigScene = nullptr;
    eng::Transform* enemyParent = nullptr;
    GameCtrl* loop = nullptr;
};

// ---- music

TEST_F(GameCtrlTest, TheMusicStartsWithTheSceneAtFourTenths) {
    // The result of the wait is not checked here; if the music never starts, the assertions on
    // bgMusic and its clip report it.
    RunUntil([] { return SoundManager::GetInstance().bgMusic && SoundManager::GetInstance().bgMusic->isPlaying(); });
    const SoundManager& sound = SoundManager::GetInstance();
    ASSERT_TRUE(sound.bgMusic);
    ASSERT_TRUE(sound.bgMusic->clip);
    EXPECT_EQ(sound.bgMusic->clip->path, "Sound/bgm");
    EXPECT_TRUE(sound.bgMusic->loop);
    EXPECT_FLOAT_EQ(sound.bgMusic->volume, 0.4f);
    EXPECT_FLOAT_EQ(sound.bgValue, 0.4f);
}

// ---- starting

TEST_F(GameCtrlTest, StartGameOpensTheHudAndMarksTheFirstGameOver) {
    // Set to true first, so that the false read after StartGame can only come from the call.
    Saved().isFirst = true;
    loop->StartGame();
    EXPECT_FALSE(Saved().isFirst);
    // The view is not expected in the same frame as StartGame, so frames run until the manager's
    // handle to it fills.
    EXPECT_TRUE(RunUntil([] { return static_cast<bool>(GameManager::GetInstance()->gameView); }));
    EXPECT_EQ(GameManager::GetInstance()->gameView.Get(), UIManager::GetInstance().GetView<GameView>(PathData::View_GameView));
    EXPECT_GE(loop->randSoundTime, 20);
    EXPECT_LE(loop->randSoundTime, 60);
}

// ---- the spawn routine

TEST_F(GameCtrlTest, TheSpawnCountReachesTheMaximumOneEveryHalfSecond) {
    loop->maxEnemyCount = 30;
    const double start = GameNow();
    loop->StartGame();
    for (int k = 0; k < 30; ++k) {
        // Samples halfway between two spawns, where a frame of jitter cannot change the count: k =
        // 3 looks at 1.75 s, after the spawns at 0.5, 1.0 and 1.5 s. The thirtieth is due at 15 s.
        RunToGameTime(start, 0.5 * k + 0.25);
        ASSERT_EQ(loop->enemyCount, k) << "at " << 0.5 * k + 0.25 << " s";
    }
    // Five more seconds would hold ten more spawns, so a count still at 30 shows that the maximum
    // ends the routine.
    RunToGameTime(start, 20.0);
    EXPECT_EQ(loop->enemyCount, 30);
    // enemyCount rises when a monster is requested, while the object itself arrives some frames
    // later. The wait gives the last requests time to be delivered.
    RunUntil([&] { return Spawned().size() >= 30; }, 1.0);
    const std::vector<BaseEnemy*> spawned = Spawned();
    EXPECT_EQ(spawned.size(), 30u);
    for (const BaseEnemy* enemy : spawned) EXPECT_TRUE(IsListed(enemy));
    EXPECT_EQ(EnemiesInWorld(), 30u) << "every monster of the loop goes under its enemy list";
}

TEST_F(GameCtrlTest, APauseOfTenSecondsRunsNoTickAndCreatesNoMonster) {
    loop->maxEnemyCount = 30;
    loop->moistrueTime = 1.f;
    loop->StartGame();
    // By 1.2 s there have been spawns at 0.5 and 1.0 s and one tick at 1.0 s, hence two monsters
    // and a moisture of 99.
    RunFor(1.2);
    ASSERT_EQ(loop->enemyCount, 2);
    ASSERT_EQ(Player().moistrue, 99);
    const int sound = loop->randSoundTime;

    GameManager::GetInstance()->SetGameState(GameState::Stop);
    RunFor(10.0);
    EXPECT_EQ(loop->enemyCount, 2);
    EXPECT_EQ(Player().moistrue, 99);
    EXPECT_EQ(loop->randSoundTime, sound);
    EXPECT_EQ(Spawned().size(), 2u);

    GameManager::GetInstance()->RecoverState();
    // Running time is now 2.2 s: spawns at 1.5 and 2.0 s make four, and the second tick brings
    // moisture to 98. Had the paused seconds counted, both numbers would be far off.
    RunFor(1.0);
    EXPECT_EQ(loop->enemyCount, 4) << "spawning goes on where it stood";
    EXPECT_EQ(Player().moistrue, 98);
}

TEST_F(GameCtrlTest, ClearThenStartGameSpawnsFromZeroAgain) {
    loop->maxEnemyCount = 30;
    loop->moistrueTime = 1.f;
    loop->StartGame();
    RunFor(2.1);
    ASSERT_EQ(loop->enemyCount, 4);
    RunUntil([&] { return Spawned().size() == 4; }, 1.0);
    ASSERT_EQ(Spawned().size(), 4u);
    // One of them dead: its body goes with the rest.
    Spawned().front()->GetHit(-1000);
    // Read after the wait for the monsters, because a further tick may fall inside that wait.
    const int moisture = Player().moistrue;

    loop->Clear();
    Frame();
    EXPECT_TRUE(Spawned().empty());
    EXPECT_EQ(EnemiesInWorld(), 0u);
    RunFor(3.0);
    // Clear leaves the old count standing; it is StartGame that sets it back to zero, as checked
    // below.
    EXPECT_EQ(loop->enemyCount, 4) << "no routine counts on after Clear";
    EXPECT_TRUE(Spawned().empty());
    EXPECT_EQ(Player().moistrue, moisture) << "no tick after Clear";

    const double start = GameNow();
    loop->StartGame();
    EXPECT_EQ(loop->enemyCount, 0);
    RunToGameTime(start, 0.25);
    EXPECT_EQ(loop->enemyCount, 0);
    RunToGameTime(start, 2.1);
    EXPECT_EQ(loop->enemyCount, 4);
    // Neither Clear nor StartGame refills the reserve, so the new run's two ticks come off the
    // value left by the first.
    EXPECT_EQ(Player().moistrue, moisture - 2);
}

TEST_F(GameCtrlTest, ASecondStartWithoutClearRunsOneLoopNotTwo) {
    loop->maxEnemyCount = 30;
    loop->moistrueTime = 1.f;
    loop->StartGame();
    RunFor(1.2);
    // Called 1.2 s into the first run. If that run went on, its spawns 0.3, 0.8, 1.3 and 1.8 s
    // from now would double the count to 8, and its ticks would take two more from the reserve.
    loop->StartGame();
    const double start = GameNow();
    RunToGameTime(start, 2.1);
    EXPECT_EQ(loop->enemyCount, 4);
    EXPECT_EQ(Player().moistrue, 99 - 2);
}

TEST_F(GameCtrlTest, BackMainClearsTheLoopAndTheManagersList) {
    loop->maxEnemyCount = 30;
    loop->StartGame();
    RunFor(1.6);
    // The third request falls at 1.5 s and the fourth at 2.0 s, so the three have to arrive before
    // the next one for the manager's list to hold exactly three.
    RunUntil([&] { return Spawned().size() == 3; }, 1.0);
    ASSERT_EQ(GameManager::GetInstance()->enemys.size(), 3u);
    GameManager::GetInstance()->BackMain();
    Frame();
    EXPECT_TRUE(GameManager::GetInstance()->enemys.empty());
    EXPECT_EQ(EnemiesInWorld(), 0u);
    RunFor(2.0);
    EXPECT_EQ(loop->enemyCount, 3);
}

TEST_F(GameCtrlTest, AMonsterOnItsWayWhenTheGameIsClearedNeverArrives) {
    loop->maxEnemyCount = 30;
    loop->StartGame();
    // Step to the frame of a request, then clear before the pool delivers it.
    RunUntil([&] { return loop->enemyCount == 2; }, 2.0);
    ASSERT_EQ(loop->enemyCount, 2);
    GameManager::GetInstance()->BackMain();
    // Long enough for a late delivery to show up. The second request was counted but not yet
    // delivered when BackMain ran, and it must not put a monster into the cleared game.
    RunFor(1.0);
    EXPECT_TRUE(GameManager::GetInstance()->enemys.empty());
    EXPECT_EQ(EnemiesInWorld(), 0u);
}

TEST_F(GameCtrlTest, DestroyingTheLoopStopsItsTickAndItsSpawning) {
    loop->maxEnemyCount = 30;
    loop->moistrueTime = 1.f;
    loop->StartGame();
    RunFor(1.2);
    const int moisture = Player().moistrue;
    eng::Destroy(bigScene);
    // A surviving loop would have made about six more requests and three more ticks in this time.
    // The world-wide count is used because the list object went with the scene.
    RunFor(3.0);
    EXPECT_EQ(EnemiesInWorld(), 0u);
    EXPECT_EQ(Player().moistrue, moisture);
}

// ---- the survival tick

struct DrainCase {
    // Also becomes part of the generated test name, so it has to be unique and made of letters,
    // digits and underscores only.
    const char* name;
    int start;        // the reserve's value at the start
    float period;     // seconds between two drops
    double seconds;   // game seconds run
    int expected;     // the reserve afterwards
    // One point for each drop that leaves the reserve at nine or less, including drops of a
    // reserve that is already at zero.
    int healthLost;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// DrainCase; otherwise failures show the raw bytes of the parameter.
void PrintTo(const DrainCase& c, std::ostream* os) { *os << c.name; }

class GameCtrlDrainTest : public GameCtrlTest, public ::testing::WithParamInterface<std::tuple<StatesValue, DrainCase>> {
protected:
    // Reserve and Period return references, so one test body can both set up and read back
    // whichever reserve the parameter names.
    int& Reserve(StatesValue which) { return which == StatesValue::Moistrue ? Player().moistrue : Player().hungry; }
    float& Period(StatesValue which) { return which == StatesValue::Moistrue ? loop->moistrueTime : loop->hungryTime; }
};

TEST_P(GameCtrlDrainTest, AReserveDropsOnItsPeriodAndCostsHealthAtNineOrLess) {
    const auto [which, c] = GetParam();
    Reserve(which) = c.start;
    Period(which) = c.period;
    const double start = GameNow();
    loop->StartGame();
    RunToGameTime(start, c.seconds);
    EXPECT_EQ(Reserve(which), c.expected);
    EXPECT_EQ(Player().HP, kStartHp - c.healthLost);
    const StatesValue other = which == StatesValue::Moistrue ? StatesValue::Hungry : StatesValue::Moistrue;
    EXPECT_EQ(Reserve(other), 100) << "the other reserve keeps its own period";
}

// Twelve tests, six cases for each reserve. From 11 with a period of 5 s, the drop at 5 s gives 10
// and is free, and the one at 10 s gives 9 and costs 1. From 0 with a period of 2 s, the drops at
// 2, 4 and 6 s leave it at 0 and cost 3.
INSTANTIATE_TEST_SUITE_P(
    Reserves, GameCtrlDrainTest,
    ::testing::Combine(
        ::testing::Values(StatesValue::Moistrue, StatesValue::Hungry),
        ::testing::Values(DrainCase{"TenDropsToNineAfterFiveSeconds", 10, 5.f, 5.5, 9, 1},
                          DrainCase{"NotYetAfterFourSeconds", 10, 5.f, 4.5, 10, 0},
                          DrainCase{"ElevenCostsOnlyFromTheDropToNine", 11, 5.f, 10.5, 9, 1},
                          DrainCase{"FullDrainsWithoutCost", 50, 1.f, 3.5, 47, 0},
                          DrainCase{"EmptyStaysEmptyAndEveryDropCosts", 0, 2.f, 6.5, 0, 3},
                          DrainCase{"ThreeDropsFromTwoReachZero", 2, 1.f, 3.5, 0, 3})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == StatesValue::Moistrue ? "Moistrue_" : "Hungry_") +
               std::get<1>(info.param).name;
    });

TEST_F(GameCtrlTest, TheDropToNineAndItsHealthCostComeInTheSameTick) {
    Player().moistrue = 10;
    loop->moistrueTime = 5.f;
    const double start = GameNow();
    loop->StartGame();
    // Stops in the very frame the reserve changes, with health checked in every frame before it.
    // The ten-second bound ends the test if the drop never comes.
    while (Player().moistrue == 10 && GameNow() < start + 10.0) {
        EXPECT_EQ(Player().HP, kStartHp);
        Frame();
    }
    EXPECT_EQ(Player().moistrue, 9);
    EXPECT_EQ(Player().HP, kStartHp - 1) << "in the frame the reserve fell";
    EXPECT_NEAR(GameNow() - start, 5.0, 0.05);
}

TEST_F(GameCtrlTest, WhileThePlayerIsDeadNothingDrainsRegeneratesOrCountsDown) {
    Player().moistrue = 5;
    Player().hungry = 5;
    Player().hpRecovery = 3;
    loop->moistrueTime = 1.f;
    loop->hungryTime = 1.f;
    const double start = GameNow();
    loop->StartGame();
    RunToGameTime(start, 2.5);
    ASSERT_EQ(Player().moistrue, 3);
    ASSERT_EQ(Player().hungry, 3);
    // Two ticks of minus 2 plus 3 give 500 + 2. This shows all three effects at work before the
    // death below is expected to stop them.
    ASSERT_EQ(Player().HP, kStartHp + 2) << "each tick: two drops cost 2, regeneration gives 3";

    // The amount is a change, not a new value: the negative of the current health brings it to
    // exactly zero.
    playerCtrl->SetHP(-Player().HP, false);
    ASSERT_EQ(playerCtrl->playerState, States::Die);
    const int sound = loop->randSoundTime;
    RunFor(5.0);
    EXPECT_EQ(Player().moistrue, 3);
    EXPECT_EQ(Player().hungry, 3);
    EXPECT_EQ(Player().HP, 0);
    EXPECT_EQ(loop->randSoundTime, sound);
}

TEST_F(GameCtrlTest, RegenerationIsCalledOnlyWithARecoveryOfOneOrMore) {
    struct Case {
        int recovery;
        int healthEvents;  // "Event_UpdateStatesValue" with HP over three ticks
        int hp;
    };
    for (const Case c : {Case{0, 0, kStartHp}, Case{1, 3, kStartHp + 3}, Case{4, 3, kStartHp + 12}}) {
        SCOPED_TRACE(c.recovery);
        Player().HP = kStartHp;
        Player().hpRecovery = c.recovery;
        int events = 0;
        // Drops of moisture and hunger could raise the same event, so only the HP value is
        // counted. The lambda holds a reference to this round's own counter.
        EventManager::GetInstance().AddEventListener<StatesValue>(
            PathData::Event_UpdateStatesValue,
            eng::Listener<StatesValue>::Of(loop, [&events](StatesValue v) { events += v == StatesValue::HP; }));
        const double start = GameNow();
        loop->StartGame();
        RunToGameTime(start, 3.5);
        // The loop is stopped and the listeners are removed before the round ends. A listener left
        // over would write to a counter that no longer exists.
        loop->Clear();
        EventManager::GetInstance().Clear();
        EXPECT_EQ(events, c.healthEvents);
        EXPECT_EQ(Player().HP, c.hp);
    }
}

TEST_F(GameCtrlTest, TheAmbientSoundPlaysOnceWhenItsCountdownRunsOutAndIsDrawnAgain) {
    loop->StartGame();
    // Set after StartGame, which draws its own countdown and would overwrite an earlier value.
    loop->randSoundTime = 2;
    RunFor(1.5);
    EXPECT_EQ(loop->randSoundTime, 1);
    Frames(3);
    EXPECT_EQ(Playing(kAmbient1) + Playing(kAmbient2), 0);

    // Twenty more countdowns that run out on the next tick: each plays one of the two.
    for (int i = 0; i < 20; ++i) {
        loop->randSoundTime = 1;
        // The run stands at about 1.5 s, so each step of one second holds exactly one tick near
        // its middle. That tick plays a sound and draws a new countdown, which the next round
        // overrides.
        RunFor(1.0);
        EXPECT_GE(loop->randSoundTime, 20);
        EXPECT_LE(loop->randSoundTime, 60);
    }
    Frames(3);
    const int first = Playing(kAmbient1);
    const int second = Playing(kAmbient2);
    // Counts sounds still playing, which works because each clip outlasts the whole test.
    EXPECT_EQ(first + second, 20);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    for (const auto& source : SoundManager::GetInstance().soundList) {
        if (!source || !source->clip) continue;
        EXPECT_FALSE(source->loop);
        EXPECT_FLOAT_EQ(source->volume, 1.f);
    }
}

// ---- CreateEnemy: the kind window around the player's kind

struct WindowCase {
    int playerKind;
    // Both ends are included. The window reaches two kinds to either side, 3 to 7 for kind 5, and
    // near an end of the table it is shifted to keep its five kinds: kind 0 gets 0 to 4, kind 11
    // gets 7 to 11.
    int lowest, highest;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << "player kind " << c.playerKind; }

class CreateEnemyWindowTest : public GameCtrlTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(CreateEnemyWindowTest, DrawsEveryKindOfTheWindowAndNothingElse) {
    const WindowCase c = GetParam();
    playerCtrl->monsterType = static_cast<MonsterType>(c.playerKind);
    // Enough draws that a window of five kinds should show every one of them: with equal odds, a
    // given kind would be missed about once in 650,000 runs.
    constexpr int kDraws = 60;
    for (int i = 0; i < kDraws; ++i) GameManager::GetInstance()->CreateEnemy(enemyParent);
    ASSERT_TRUE(RunUntil([&] { return Spawned().size() >= kDraws; }));

    std::set<int> kinds;
    for (const BaseEnemy* enemy : Spawned()) {
        kinds.insert(static_cast<int>(enemy->monsterType));
        EXPECT_EQ(enemy->states, States::Idle);
        EXPECT_TRUE(IsListed(enemy));
    }
    std::set<int> window;
    for (int k = c.lowest; k <= c.highest; ++k) window.insert(k);
    // Comparing whole sets catches a kind from outside the window as well as one that was never
    // drawn.
    EXPECT_EQ(kinds, window);
    EXPECT_EQ(GameManager::GetInstance()->enemys.size(), static_cast<std::size_t>(kDraws));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CreateEnemyWindowTest,
                         ::testing::Values(WindowCase{0, 0, 4}, WindowCase{1, 0, 4}, WindowCase{2, 0, 4},
                                           WindowCase{5, 3, 7}, WindowCase{9, 7, 11}, WindowCase{10, 7, 11},
                                           WindowCase{11, 7, 11}));

// ---- a killed monster's successor

TEST_F(GameCtrlTest, AKilledMonstersReplacementComesSixtySecondsOfRealTimeLaterUnderItsParent) {
    // A parent other than the loop's list, so the test can tell whether the successor goes where
    // the killed monster stood or to "EnemyList".
    eng::GameObject* area = eng::GameObject::Create("AreaMonsters");
    GameManager::GetInstance()->CreateEnemy(area->transform());
    ASSERT_TRUE(RunUntil([&] { return Under(area->transform()).size() == 1; }));
    BaseEnemy* first = Under(area->transform()).front();
    eng::Ref<BaseEnemy> body = first;
    first->GetHit(-first->maxHp);
    ASSERT_EQ(first->states, States::Die);
    // The dead monster leaves the manager's list at once, although its body stays in the world for
    // another minute.
    ASSERT_FALSE(IsListed(first));
    // Paused: the body's stay runs on real time all the same.
    GameManager::GetInstance()->SetGameState(GameState::Stop);

    // 59.8 s and then 0.4 s more bracket the sixty-second mark. The one object counted under the
    // area in between is still the body.
    RunFor(59.8);
    EXPECT_TRUE(body);
    EXPECT_EQ(Under(area->transform()).size(), 1u);
    RunFor(0.4);
    EXPECT_FALSE(body);
    ASSERT_TRUE(RunUntil([&] { return Under(area->transform()).size() == 1; }, 1.0));
    const BaseEnemy* successor = Under(area->transform()).front();
    EXPECT_NE(successor, first);
    EXPECT_TRUE(IsListed(successor));
    EXPECT_EQ(successor->states, States::Idle);
    EXPECT_EQ(successor->hp, successor->maxHp);
    EXPECT_LE(static_cast<int>(successor->monsterType), 4) << "a kind near the player's kind 0";
    EXPECT_TRUE(Spawned().empty()) << "nothing joins the loop's own list";
}

// ---- where monsters appear

// The ground-plane distance between two points.
float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(GameCtrlTest, MonstersAndTheirSuccessorsAppearFarFromTheCreatureAndOutOfTheCamerasView) {
    // The creature stands at the floor's southern edge; the camera beside it looks east along
    // the edge, so the view and the creature's surroundings both cover part of the floor.
    const glm::vec3 creature = playerObject->transform()->position();
    cameraObject->transform()->SetPosition(creature + glm::vec3(0.f, 1.f, 0.f));
    // A quarter turn about the vertical axis takes +z to +x, the direction called east here.
    cameraObject->transform()->SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));
    const auto appeared = [&](const glm::vec3& at) {
        EXPECT_GE(Flat(at, creature), GameManager::kSpawnMinDistance - 0.05f) << "at " << at.x << ", " << at.z;
        // Height is left out so that only the bearing counts. The angle from the dot product has
        // no sign, so a single comparison covers both sides of the view.
        const glm::vec3 to = glm::normalize(glm::vec3(at.x - creature.x, 0.f, at.z - creature.z));
        // The view reaches about 46 degrees to either side of east.
        EXPECT_GT(glm::degrees(std::acos(glm::dot(to, glm::vec3(1.f, 0.f, 0.f)))), 46.f) << "at " << at.x << ", " << at.z;
    };

    constexpr int kCount = 30;
    for (int i = 0; i < kCount; ++i) GameManager::GetInstance()->CreateEnemy(enemyParent);
    ASSERT_TRUE(RunUntil([&] { return Spawned().size() == kCount; }));
    // Frozen where they appeared: the bodies' stay and the successors run on through a pause.
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    // Handles instead of plain pointers, because six of these monsters are removed before the list
    // is read again.
    std::vector<eng::Ref<BaseEnemy>> first;
    for (BaseEnemy* enemy : Spawned()) {
        appeared(enemy->transform()->position());
        first.emplace_back(enemy);
    }

    constexpr int kKilled = 6;
    for (int i = 0; i < kKilled; ++i) first[static_cast<std::size_t>(i)]->GetHit(-first[static_cast<std::size_t>(i)]->maxHp);
    // The time has to pass before the wait below: until the bodies are removed they count among
    // the thirty, and the wait would end at once without any successor.
    RunFor(60.5);
    ASSERT_TRUE(RunUntil([&] { return Spawned().size() == kCount; }, 1.0));
    int successors = 0;
    for (const BaseEnemy* enemy : Spawned()) {
        // A removed body's handle reads empty, whatever object takes its memory.
        if (std::any_of(first.begin(), first.end(), [enemy](const eng::Ref<BaseEnemy>& e) { return e.Get() == enemy; })) {
            continue;
        }
        ++successors;
        appeared(enemy->transform()->position());
    }
    // Makes sure that the loop really checked the place of six new monsters and did not pass by
    // skipping them all.
    EXPECT_EQ(successors, kKilled);
}

TEST_F(GameCtrlTest, WhatANewbornCannotFaceStaysAwayFromItsStartPoint) {
    // Every row of the fixture's table hunts: for a kind-0 creature every kind above its own is
    // kept off the start point's surroundings, kind 0 may come as near as the distance rule lets it.
    const glm::vec3 start = playerObject->transform()->position();
    // The start point has to be marked before the monsters are requested, since their places are
    // chosen with it in mind.
    GameManager::GetInstance()->MarkStartPoint(start);
    constexpr int kCount = 40;
    for (int i = 0; i < kCount; ++i) GameManager::GetInstance()->CreateEnemy(enemyParent);
    ASSERT_TRUE(RunUntil([&] { return Spawned().size() == kCount; }));
    int nearKindZero = 0, stronger = 0;
    for (const BaseEnemy* enemy : Spawned()) {
        const float d = Flat(enemy->transform()->position(), start);
        if (enemy->monsterType == MonsterType::Fuzhu) {
            // Adds one for a kind-0 monster inside the safe radius. These are only counted, while
            // each other kind must keep outside it.
            nearKindZero += d < GameManager::kStartSafeRadius;
            continue;
        }
        ++stronger;
        EXPECT_GE(d, GameManager::kStartSafeRadius - 0.05f) << "kind " << static_cast<int>(enemy->monsterType);
    }
    // Kinds 1 to 4 are four of the five in the window, about 32 of 40 on even odds, so this bound
    // shows that the distance check was applied to a fair number.
    EXPECT_GT(stronger, 20);
    EXPECT_GT(nearKindZero, 0) << "the newborn's own kind is not kept away";
}

// ---- the QA start

TEST_F(GameCtrlTest, TheBeginCommandStartsTheLoopOfBigScene) {
    GameAutomation::Register();
    loop->maxEnemyCount = 30;
    const std::string answer = eng::Automation::Commands().Execute(json{{"cmd", "begin"}, {"kind", 1}});
    // A missing "ok" in the answer reads as false and fails here, with the full answer printed.
    ASSERT_EQ(json::parse(answer).value("ok", false), true) << answer;
    EXPECT_EQ(playerCtrl->monsterType, MonsterType::DaXie);
    EXPECT_FALSE(Saved().isFirst);
    // The test never calls StartGame itself, so the two spawns at 0.5 and 1.0 s can only come from
    // the command having started the loop.
    RunFor(1.1);
    EXPECT_EQ(loop->enemyCount, 2);
    EXPECT_TRUE(GameManager::GetInstance()->gameView);
}

}  // namespace
