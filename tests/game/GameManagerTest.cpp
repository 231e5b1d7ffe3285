// The game manager: its boot, the state machine with the time scale, and a boot that cannot
// read the configuration.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/FrameworkWorld.h"
#include "tests/fixtures/game/data/TempPrefsDir.h"

namespace {

using tarsuvo_test::LogCapture;
using tarsuvo_test::TempAssetRoot;

// Boots the game manager against the project's own assets and a temporary preference store, then
// checks the result, the state changes with their time scale, and a boot that has to give up. The
// first GetInstance call of a test runs the boot, so screen size, asset roots and stored
// preferences have to be in place before it. The configuration tables and the time scale are
// static and outlive a single test, which is why the fixture resets both on the way in and on the
// way out.
class GameManagerTest : public tarsuvo_test::FrameworkWorld {
protected:
    GameManagerTest() {
        eng::Resources::SetRoots({std::string(TARSUVO_SOURCE_DIR) + "/assets"});
        JsonConfigData::ResetForTests();
        eng::Time::SetTimeScale(1.f);
    }
    ~GameManagerTest() override {
        eng::Time::SetTimeScale(1.f);
        JsonConfigData::ResetForTests();
    }
    // As a member it is built before the constructor's body runs and removed after the
    // destructor's body, so preferences point to the temporary place throughout the test.
    tarsuvo_test::TempPrefsDir prefs;
};

TEST_F(GameManagerTest, BootLoadsTablesAndSavedGameAndStartsPlaying) {
    // Set before the first GetInstance, because the boot takes canvasSize from the screen as it is
    // at that moment.
    eng::Screen::SetSize(2340, 1080);
    GameManager* manager = GameManager::GetInstance();
    EXPECT_EQ(manager->gameObject()->name, "GameManager");
    EXPECT_FALSE(manager->hasFailedBoot);
    EXPECT_EQ(manager->canvasSize, glm::vec2(2340.f, 1080.f));
    // Tied to the shipped configuration: a monster row added there or removed changes this count.
    EXPECT_EQ(JsonConfigData::monsterData.size(), 12u);
    EXPECT_TRUE(eng::Prefs::HasKey(PathData::Json_GameData));
    EXPECT_TRUE(manager->CheckGameState(GameState::Play));
    // Both states are Play after a boot, so a recover at this point has nothing to swap.
    EXPECT_EQ(manager->preState, GameState::Play);
}

TEST_F(GameManagerTest, CoinLabelsHearTheLoadedCountOneSecondAfterBootEvenWhilePaused) {
    int heard = 0;
    struct Counter : eng::Component {};
    eng::GameObject* owner = eng::GameObject::Create("Listener");
    auto* counter = owner->AddComponent<Counter>();
    EventManager::GetInstance().AddEventListener(PathData::Event_UpdateCoin, eng::Listener<>::Of(counter, [&heard] { ++heard; }));
    // This call boots the manager and stops the game at once, so the whole wait runs with a time
    // scale of 0 and a timer on scaled time would not fire.
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    // 0.9 s and then 1.1 s in total bracket the one second delay; the further 3 s show that the
    // announcement does not repeat.
    RunFor(0.9);
    EXPECT_EQ(heard, 0);
    RunFor(0.2);
    EXPECT_EQ(heard, 1);
    RunFor(3.0);
    EXPECT_EQ(heard, 1);
}

TEST_F(GameManagerTest, StateMachineFollowsItsTable) {
    struct Step {
        const char* what;
        // True calls RecoverState, which takes no state, so arg is left as {} in those rows and is
        // not read.
        bool isRecover;
        GameState arg;
        GameState state, pre;
        float timeScale;
    };
    // Run in order on one manager: each row starts where the row above left it.
    const Step steps[] = {
        {"recover right after boot does nothing", true, {}, GameState::Play, GameState::Play, 1.f},
        {"same state changes nothing", false, GameState::Play, GameState::Play, GameState::Play, 1.f},
        {"stop pauses the world", false, GameState::Stop, GameState::Stop, GameState::Play, 0.f},
        {"recover swaps back to play", true, {}, GameState::Play, GameState::Stop, 1.f},
        {"a second recover goes back to stop", true, {}, GameState::Stop, GameState::Play, 0.f},
        {"finish from stop runs at full speed", false, GameState::Finsh, GameState::Finsh, GameState::Stop, 1.f},
        {"stop again", false, GameState::Stop, GameState::Stop, GameState::Finsh, 0.f},
        {"stop while stopped keeps the previous state", false, GameState::Stop, GameState::Stop, GameState::Finsh, 0.f},
        {"play", false, GameState::Play, GameState::Play, GameState::Stop, 1.f},
    };
    GameManager* manager = GameManager::GetInstance();
    // Traced from the boot's Play/Play: Stop gives Stop with Play behind it and scale 0, recover
    // swaps them to Play/Stop at scale 1, and a second recover swaps them back. A row that fails
    // can make the rows below it fail too.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.isRecover) manager->RecoverState();
        else manager->SetGameState(s.arg);
        EXPECT_EQ(manager->gameState, s.state);
        EXPECT_EQ(manager->preState, s.pre);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), s.timeScale);
    }
}

TEST_F(GameManagerTest, SameStateLeavesATimeScaleSetElsewhereAlone) {
    GameManager* manager = GameManager::GetInstance();
    manager->IsStopGame(true);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_EQ(manager->gameState, GameState::Play);
    // Current and previous state are both Play here, so neither call changes state, and neither
    // may put the scale back to 1.
    manager->SetGameState(GameState::Play);
    manager->RecoverState();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);
    manager->IsStopGame(false);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(GameManagerTest, UnreadableConfigurationStopsTheBootAndLeavesTheSavedGameAlone) {
    struct Case {
        const char* what;
        bool writeFile;
        const char* text;
    };
    const Case cases[] = {
        {"missing", false, ""},
        {"not JSON", true, "{\"MonsterData\": ["},
        {"a table missing", true, "{\"MonsterData\": [], \"PropData\": []}"},
    };
    const std::string stored = "{\"coins\": 4321}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset GetInstance would hand back the manager of the row before, and no new
        // boot would run.
        SingletonResets::ResetAllForTests();
        // Stored ahead of the boot, so a boot that wrote default data over the player's save would
        // show up below.
        eng::Prefs::SetString(PathData::Json_GameData, stored);
        TempAssetRoot root;
        if (c.writeFile) root.Write("Data/GameSystemData.json", c.text);
        LogCapture log;

        GameManager* manager = GameManager::GetInstance();
        EXPECT_TRUE(manager->hasFailedBoot);
        EXPECT_NE(manager->bootError.find("Data/GameSystemData"), std::string::npos) << manager->bootError;
        EXPECT_EQ(log.Count("cannot go on"), 1);
        EXPECT_EQ(eng::Prefs::GetString(PathData::Json_GameData), stored);
        EXPECT_FALSE(eng::Prefs::HasKey(DataManager::GetInstance().gameVer));
        RunFor(1.5);  // nor does the coin announcement of a booted game follow
        EXPECT_EQ(eng::Prefs::GetString(PathData::Json_GameData), stored);
    }
}

}  // namespace
