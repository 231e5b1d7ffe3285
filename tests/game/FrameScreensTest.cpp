// The screens that frame a game: the loading screen of the first scene, the start screen, the
// settings with their hidden credit, the result screen's revival and restart, the coin offer
// and the rampage offer; and the game states each of them leaves behind.

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdService.h"
#include "engine/ads/NoAdService.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/DataManager.h"
#include "game/core/GameCtrl.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/EventManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/AddView.h"
#include "game/ui/LoadView.h"
#include "game/ui/RampagefView.h"
#include "game/ui/ResultView.h"
#include "game/ui/SetView.h"
#include "game/ui/StartView.h"
#include "game/ui/UIManager.h"
#include "tests/fixtures/game/FrameworkWorld.h"
#include "tests/fixtures/game/data/TempPrefsDir.h"
#include "tests/fixtures/screens/ScreensWorld.h"

namespace {

using nlohmann::json;
using tarsuvo_test::ScreensWorld;

// Only lines from index `since` on are searched, so a caller takes eng::Log::NextIndex() before
// the action under test; an equal line logged earlier cannot then satisfy the check. The match is
// on a part of the line, not on the whole of it.
bool HasLogged(std::size_t since, const std::string& part) {
    for (const std::string& line : eng::Log::LinesSince(since)) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// The start screen the loading screen opens.
bool IsOpenStart() { return UIManager::HasInstance() && UIManager::GetInstance().viewDic.contains(PathData::View_StartView); }

// ---- the loading screen: the real first scene, before a small game scene of the fixtures

class LoadScreenTest : public tarsuvo_test::FrameworkWorld {
protected:
    // The old roots are copied in the initialiser, before SetRoots replaces them in the body. The
    // roots, the silent audio, the screen size and the config reset all come before the scene
    // load, so that the loading screen starts up under them. The one frame at the end lets the
    // loaded scene come up before a test looks for its objects.
    LoadScreenTest() : savedRoots_(eng::Resources::roots()) {
        eng::AudioSystem::SetSilent(true);
        eng::Resources::SetRoots({std::string(TARSUVO_SOURCE_DIR) + "/tests/fixtures/screens",
                                  std::string(TARSUVO_SOURCE_DIR) + "/assets", TARSUVO_GENERATED_ASSET_DIR});
        eng::Screen::SetSize(1920, 1080);
        JsonConfigData::ResetForTests();
        eng::Scenes::Load(PathData::LoadScene);
        Frame();
    }
    // Background work is waited for first, so that a load still under way does not have its roots
    // changed beneath it. The time scale is set back because the start screen leaves it at 0, and
    // being global it would freeze the tests that follow.
    ~LoadScreenTest() override {
        eng::Resources::WaitForBackgroundWork();
        eng::Resources::SetRoots(savedRoots_);
        eng::Time::SetTimeScale(1.f);
        JsonConfigData::ResetForTests();
    }

    // Null both when there is no such object and when it lacks the component, so each test asserts
    // the result before using it.
    static LoadView* Loading() {
        eng::GameObject* go = eng::GameObject::Find("LoadView");
        return go ? go->GetComponent<LoadView>() : nullptr;
    }
    // Unscaled time, because it goes on counting while a screen holds the time scale at 0.
    double Now() const { return world.clock().unscaledTime(); }

    // As a member it exists before the constructor body loads the scene, so preferences used from
    // then on belong to this test's own folder.
    tarsuvo_test::TempPrefsDir prefs;

private:
    std::vector<std::filesystem::path> savedRoots_;
};

// The event is triggered and the bar read with no frame in between, so the loading screen must
// answer within the call. The percentage is cut off, not rounded: 0.456 gives 45% and 0.999 gives
// 99%, so 100% appears only once the progress is really 1.
TEST_F(LoadScreenTest, TheBarShowsTheProgressItHears) {
    LoadView* loading = Loading();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->slider && loading->valueText);
    struct Case {
        float progress;
        const char* caption;
    };
    for (const Case& c : {Case{0.f, "0%"}, Case{0.456f, "45%"}, Case{0.999f, "99%"}, Case{1.f, "100%"}}) {
        EventManager::GetInstance().TriggerEvent<float>(PathData::Event_LoadScene, c.progress);
        EXPECT_FLOAT_EQ(loading->slider->fillAmount, c.progress) << c.caption;
        EXPECT_EQ(loading->valueText->text, c.caption);
    }
}

TEST_F(LoadScreenTest, TheSwitchWaitsASecondAndTheStartScreenTakesOverFromTheLoadingScreen) {
    const std::size_t since = eng::Log::NextIndex();
    eng::GameObject* canvas = eng::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // A Ref rather than a bare pointer, since the scene changes below: it tests false if its
    // object is destroyed, which lets the end of the test ask whether the loading screen survived.
    const eng::Ref<LoadView> loading = Loading();
    ASSERT_TRUE(loading);
    double switchedAt = -1;
    float lastFill = 0.f;
    // The loop ends when the start screen is open, or after 4 s so that a stuck load fails instead
    // of hanging. switchedAt takes the time of the first frame in which the game scene is active;
    // if that is never seen it stays at -1 and fails the lower bound below. The fill is sampled
    // only up to the frame before the switch, so lastFill is what the player last saw of the bar.
    while (Now() < 4.0 && !IsOpenStart()) {
        Frame();
        if (switchedAt < 0 && world.activeSceneName == PathData::GameScene) switchedAt = Now();
        if (switchedAt < 0) lastFill = loading->slider->fillAmount;
    }
    ASSERT_TRUE(IsOpenStart());
    // The load starts 0.1 s after the screen, and the switch is held a second beyond that.
    EXPECT_GE(switchedAt, LoadView::kLoadDelay + 1.0 - 1e-6);
    EXPECT_GT(lastFill, 0.5f) << "the bar filled while the loading screen waited";

    ASSERT_TRUE(loading) << "the loading screen stays on the kept canvas";
    EXPECT_FALSE(loading->gameObject()->activeSelf());
    // Compares addresses: a new canvas that merely had the same name in the game scene would fail
    // here.
    EXPECT_EQ(eng::GameObject::Find("Canvas"), canvas);
    StartView* start = UIManager::GetInstance().GetView<StartView>(PathData::View_StartView);
    EXPECT_EQ(start->transform()->parent(), canvas->transform());
    EXPECT_NE(eng::GameObject::Find("BigScene"), nullptr) << "the game scene is up under the start screen";
    EXPECT_TRUE(HasLogged(since, "加载完成"));
}

// The other scene is loaded after the single frame of the constructor, well inside the 0.1 s
// before the loading screen begins its own load. This covers the case where the pending load finds
// its scene already gone.
TEST_F(LoadScreenTest, ASceneSwitchedToBeforeTheLoadIsLeftAloneAndTheLoadingScreenStepsAside) {
    const eng::Ref<LoadView> loading = Loading();
    ASSERT_TRUE(loading);
    eng::Scenes::Load(PathData::GameScene);   // as the QA port's scene command does
    Frame();
    // Held as a Ref so that a second load of the game scene shows: it would destroy this object,
    // and the Ref would turn false even if a new "BigScene" stood in its place.
    const eng::Ref<eng::GameObject> loop = eng::GameObject::Find("BigScene");
    ASSERT_TRUE(loop);
    // Two seconds outlast the 0.1 s delay and the one second hold together, so a switch that was
    // still pending would have happened by now.
    RunFor(2.0);
    EXPECT_TRUE(loop) << "the game scene was not loaded over itself";
    ASSERT_TRUE(loading);
    EXPECT_FALSE(loading->gameObject()->activeSelf());
    EXPECT_FALSE(UIManager::GetInstance().IsViewOpenOrLoading(PathData::View_StartView));
}

// ---- the start screen

class StartScreenTest : public ScreensWorld {
protected:
    // The game loop of the scene, as the game scene has it on "BigScene".
    GameCtrl* AddGameLoop() { return eng::GameObject::Create("BigScene")->AddComponent<GameCtrl>(); }
};

// The flag is set before the screen opens, and the screen is closed at the end of each pass so
// that the next opening has to decide about the button again. The second pass also shows that a
// button hidden once comes back.
TEST_F(StartScreenTest, ContinueIsOfferedOnlyOnceAGameHasBeenStarted) {
    for (const bool isFirst : {true, false}) {
        SCOPED_TRACE(isFirst ? "first run" : "after a game");
        Game().isFirst = isFirst;
        StartView* start = Open<StartView>(PathData::View_StartView);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->continueBtn->activeSelf(), !isFirst);
        EXPECT_TRUE(start->newGameBtn->activeSelf());
        EXPECT_TRUE(start->yszc->activeSelf());
        Close(PathData::View_StartView);
    }
}

// Only the clock is stopped here. The settings and the offers go to GameState::Stop instead, so a
// change that made the start screen do the same would break the way back to Play that other tests
// rely on.
TEST_F(StartScreenTest, StopsTheClockButLeavesTheStates) {
    ASSERT_NE(Open<StartView>(PathData::View_StartView), nullptr);
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_EQ(Manager()->gameState, GameState::Play);
    EXPECT_EQ(Manager()->preState, GameState::Play);
}

TEST_F(StartScreenTest, ANewGameResetsTheRunAndOpensTheSelectionWithTheClockRunning) {
    // Both values differ from those of a fresh run, 100 and 0, so that the reset is visible.
    Saved().hungry = 30;
    Saved().extraHp = 40;
    ASSERT_NE(Open<StartView>(PathData::View_StartView), nullptr);
    ASSERT_TRUE(Tap("newGameBtn"));
    EXPECT_FALSE(IsOpen(PathData::View_StartView));
    // Asked as open or loading because no frame has run since the tap, and the selection may still
    // be on its way.
    EXPECT_TRUE(Ui().IsViewOpenOrLoading(PathData::View_ChoseView));
    EXPECT_EQ(Saved().hungry, 100);
    EXPECT_EQ(Saved().extraHp, 0);
    // Read from the stored data, not from memory: the reset has to be saved at once, or quitting
    // during the selection would bring the old run back.
    EXPECT_EQ(Stored()["playerData"]["hungry"], 100);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(StartScreenTest, ContinueBringsBackTheSavedCreatureExactlyAndStartsTheGameWithTheClockRunning) {
    GameCtrl* loop = AddGameLoop();
    // The creature is built as the first kind on purpose, so that continuing has to change it to
    // the saved DaXie and cannot pass by leaving it as it is.
    Build(MonsterType::Fuzhu);
    // A creature of the second kind, four stars and a bit in, hurt, with bonuses bought.
    PlayerData& rec = Saved();
    rec.modelType = static_cast<int>(MonsterType::DaXie);
    // Experience and level must agree. Four times kEx1 is three stars in the result tests, so five
    // times is four stars, hence Level = 1 + kUp0 + 4; the 17 over is progress into the next star,
    // which would be lost if the experience were worked out again from the level.
    rec.exValue = kEx1 * 5 + 17;
    rec.Level = 1 + kUp0 + 4;
    rec.maxHP = 190;
    rec.HP = 123;
    rec.extraAtkValue = 11;
    rec.extraHp = 40;
    rec.extraDefense = 7;
    rec.hpRecovery = 2;
    rec.moistrue = 44;
    rec.hungry = 33;
    Game().isFirst = false;
    // Saved before the start screen opens, so that the record in storage and the one in memory are
    // the same when continue is tapped.
    DataManager::GetInstance().SaveGameData();
    // A copy, because rec refers to the live record, which continuing may write to; comparing
    // against rec itself would prove nothing.
    const PlayerData saved = rec;

    ASSERT_NE(Open<StartView>(PathData::View_StartView), nullptr);
    ASSERT_TRUE(Tap("continueBtn"));
    EXPECT_EQ(player->monsterType, MonsterType::DaXie);
    PlayerData expected = saved;
    expected.Range = kRange1;   // the kind's reach
    EXPECT_EQ(Saved(), expected) << "level, experience, health and bonuses as saved";
    EXPECT_EQ(Stored()["playerData"]["exValue"], kEx1 * 5 + 17);
    // The live values of four of six steps (kind 1, the last, steps on as far again as the
    // step into it: 11 + ⌊4/6 × 4⌋).
    EXPECT_EQ(player->atkValue, kAtk1 + (kAtk1 - kAtk0) * 4 / 6 + 11 + 20);
    // The 7 is the extraDefense put in the record above, so the bonus bought must be added once on
    // top of the kind's own 4.
    EXPECT_FLOAT_EQ(player->defense, 4.f + 7.f);
    EXPECT_EQ(player->playerState, States::Idle);
    // spawnRoutine is set while the game loop runs and empty after the game has been cleared, as
    // the test of the settings' back button shows.
    EXPECT_TRUE(loop->spawnRoutine) << "the game loop runs";
    EXPECT_TRUE(RunUntil([] { return IsOpen(PathData::View_GameView); }));
    EXPECT_FALSE(IsOpen(PathData::View_StartView));
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_EQ(Manager()->gameState, GameState::Play);
}

// Both buttons act at once, with no frame between tap and check. Tap returns false when the button
// cannot be reached, which is how the test sees that the notice covers the start screen, and the
// same button name would be reachable without it.
TEST_F(StartScreenTest, ThePrivacyAndMoreGamesButtonsAreAnsweredByTheAdvertisingService) {
    StartView* start = Open<StartView>(PathData::View_StartView);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(Tap("yszc"));
    eng::AdOverlay* overlay = eng::AdOverlay::Find();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isPrivacyShowing());
    EXPECT_FALSE(Tap("newGameBtn")) << "the notice takes every touch while it is up";
    ASSERT_TRUE(Tap(eng::AdOverlay::kPrivacyCloseButtonName));
    EXPECT_FALSE(overlay->isPrivacyShowing());

    ASSERT_TRUE(Tap("more"));
    EXPECT_FALSE(start->more->activeSelf());
    EXPECT_TRUE(IsOpen(PathData::View_StartView)) << "neither button is the game's";
}

// ---- the settings

class SettingsScreenTest : public ScreensWorld {
protected:
    SetView* OpenSettings() { return Open<SetView>(PathData::View_SetView); }
    // A part that cannot be found counts as not shown. The credit test expects each of its parts
    // to be hidden first and shown later, so a wrong name fails there at the second step.
    static bool IsShown(const SetView* view, const char* part) {
        eng::Transform* t = view->transform()->Find(part);
        return t && t->gameObject()->activeSelf();
    }
    // The caption is taken from the first child of the button, so that child has to stay the one
    // with the Text component.
    static std::string BackCaption(const SetView* view) {
        eng::Transform* back = view->view->transform()->Find("setBg/backBtn");
        return back->GetChild(0)->gameObject()->GetComponent<eng::Text>()->text;
    }
};

TEST_F(SettingsScreenTest, TheSwitchesShowTheSavedSettings) {
    struct Case {
        bool music, sound, shake;
    };
    // The second and third cases set the sound opposite to the music and the shake, so a sound
    // switch wired to either of the others is caught.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, true}, Case{false, false, false}}) {
        SCOPED_TRACE(std::string("music ") + (c.music ? "on" : "off") + ", sound " + (c.sound ? "on" : "off") +
                     ", shake " + (c.shake ? "on" : "off"));
        Game().isPlayMusic = c.music;
        Game().isPlaySound = c.sound;
        Game().isShake = c.shake;
        SetView* settings = OpenSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->musicToggle->isOn, c.music);
        EXPECT_EQ(settings->soundToggle->isOn, c.sound);
        EXPECT_EQ(settings->shakeToggle->isOn, c.shake);
        // The switches report what they were set to, which stores the same settings again.
        EXPECT_EQ(Stored().value("isPlayMusic", !c.music), c.music);
        // The fallback is the opposite of what is expected, so a key missing from the stored data
        // fails instead of passing by chance.
        EXPECT_EQ(Stored().value("isPlaySound", !c.sound), c.sound);
        EXPECT_EQ(Stored().value("isShake", !c.shake), c.shake);
        Close(PathData::View_SetView);
    }
}

TEST_F(SettingsScreenTest, EachSwitchStoresItsOwnSetting) {
    struct Case {
        const char* toggle;
        const char* key;
        bool GameData::*flag;
    };
    // Each case pairs a switch with its key in the stored data and its field in GameData. Off
    // comes before on, so both values are seen to be written whatever the setting was at first.
    for (const Case& c : {Case{"musicToggle", "isPlayMusic", &GameData::isPlayMusic},
                          Case{"soundToggle", "isPlaySound", &GameData::isPlaySound},
                          Case{"shakeToggle", "isShake", &GameData::isShake}}) {
        SCOPED_TRACE(c.toggle);
        ASSERT_NE(OpenSettings(), nullptr);
        // Taken after the screen has opened, so that what opening itself stores is already in it
        // and only the switch's own effect is compared.
        const GameData before = Game();
        ASSERT_TRUE(Switch(c.toggle, false));
        EXPECT_FALSE(Game().*c.flag);
        EXPECT_EQ(Stored()[c.key], false);
        // The switched field is put back to its old value in a copy, and the whole record is then
        // compared. A field later added to GameData is covered without a change here, as long as
        // its equality covers it.
        GameData others = Game();
        others.*c.flag = before.*c.flag;
        EXPECT_EQ(others, before) << "only its own setting changed";
        ASSERT_TRUE(Switch(c.toggle, true));
        EXPECT_TRUE(Game().*c.flag);
        EXPECT_EQ(Stored()[c.key], true);
        Close(PathData::View_SetView);
    }
}

// The frame rate is one of two toggles: the saved rate's is on when the screen opens, and a
// tap on the other stores that rate; a tap on the one already on keeps it.
TEST_F(SettingsScreenTest, TheFrameRateTogglesShowAndStoreThirtyOrSixty) {
    for (const int saved : {30, 60}) {
        SCOPED_TRACE(saved);
        Game().frameRate = saved;
        SetView* settings = OpenSettings();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->fps30Toggle && settings->fps60Toggle);
        EXPECT_EQ(settings->fps30Toggle->isOn, saved == 30);
        EXPECT_EQ(settings->fps60Toggle->isOn, saved == 60);

        // Each pass begins at one rate, taps the other twice and then goes back: with 30 saved the
        // taps are 60, 60, 30. Both directions are therefore tested, along with the tap that must
        // not turn the chosen toggle off and leave neither on.
        const int other = saved == 30 ? 60 : 30;
        const std::string otherName = other == 30 ? "fps30Toggle" : "fps60Toggle";
        const std::string savedName = saved == 30 ? "fps30Toggle" : "fps60Toggle";
        const GameData before = Game();
        ASSERT_TRUE(Tap(otherName));
        EXPECT_EQ(Game().frameRate, other);
        EXPECT_EQ(Stored().value("frameRate", 0), other);
        EXPECT_EQ(settings->fps30Toggle->isOn, other == 30);
        EXPECT_EQ(settings->fps60Toggle->isOn, other == 60);
        GameData others = Game();
        others.frameRate = before.frameRate;
        EXPECT_EQ(others, before) << "only the frame rate changed";

        ASSERT_TRUE(Tap(otherName));
        EXPECT_EQ(Game().frameRate, other) << "the chosen rate stays chosen";
        EXPECT_TRUE((other == 30 ? settings->fps30Toggle : settings->fps60Toggle)->isOn);
        ASSERT_TRUE(Tap(savedName));
        EXPECT_EQ(Stored().value("frameRate", 0), saved);
        Close(PathData::View_SetView);
    }
}

TEST_F(SettingsScreenTest, TheShakeSwitchWritesItsValueToTheLog) {
    ASSERT_NE(OpenSettings(), nullptr);
    // Taken after opening, because the switches already report their values while the screen opens
    // and a line from then must not count.
    const std::size_t since = eng::Log::NextIndex();
    ASSERT_TRUE(Switch("shakeToggle", false));
    EXPECT_TRUE(HasLogged(since, "shake off"));
}

TEST_F(SettingsScreenTest, TheHiddenCreditRevealsItselfStepByStepAndHidesAgainOnReopening) {
    SetView* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    const std::string caption = BackCaption(settings);
    const char* const parts[] = {"logoBtn_2", "logoBtn_3", "logoBtn_4", "logo"};
    for (const char* part : parts) EXPECT_FALSE(IsShown(settings, part)) << part;
    EXPECT_TRUE(IsShown(settings, "logoBtn_1"));

    // The two lists are shifted by one: tapping taps[i] reveals parts[i], which is the button of
    // the next tap. Tapping logoBtn_1 shows logoBtn_2, and so on until logoBtn_4 shows the logo.
    const char* const taps[] = {"logoBtn_1", "logoBtn_2", "logoBtn_3", "logoBtn_4"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(taps[i]);
        EXPECT_FALSE(Tap(parts[i])) << "not there before its turn";
        ASSERT_TRUE(Tap(taps[i]));
        EXPECT_TRUE(IsShown(settings, parts[i]));
        for (int later = i + 1; later < 4; ++later) EXPECT_FALSE(IsShown(settings, parts[later])) << parts[later];
        // The caption changes only with the fourth tap, i = 3; the three before it must leave it
        // alone, so the credit is not given away early.
        EXPECT_EQ(BackCaption(settings), i < 3 ? caption : std::string("制作：Tarsuvo 工作室"));
    }

    // Reopening has to hide the parts and restore the caption, otherwise a credit once found would
    // stay up for good.
    Close(PathData::View_SetView);
    settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    for (const char* part : parts) EXPECT_FALSE(IsShown(settings, part)) << part;
    EXPECT_EQ(BackCaption(settings), caption);
}

TEST_F(SettingsScreenTest, TheWorldIsPausedWhileTheSettingsAreUpAndRunsAgainAfter) {
    ASSERT_NE(OpenSettings(), nullptr);
    EXPECT_EQ(Manager()->gameState, GameState::Stop);
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    ASSERT_TRUE(Tap("closeBtn"));
    EXPECT_FALSE(IsOpen(PathData::View_SetView));
    EXPECT_EQ(Manager()->gameState, GameState::Play);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(SettingsScreenTest, BackGoesToTheStartScreenWithPlayLeftToComeBackTo) {
    GameCtrl* loop = eng::GameObject::Create("BigScene")->AddComponent<GameCtrl>();
    // A game has to be running first, or the empty spawnRoutine after going back would prove
    // nothing.
    loop->StartGame();
    ASSERT_TRUE(loop->spawnRoutine);
    ASSERT_NE(OpenSettings(), nullptr);
    ASSERT_TRUE(Tap("backBtn"));
    EXPECT_FALSE(IsOpen(PathData::View_SetView));
    EXPECT_FALSE(loop->spawnRoutine) << "the game that was left is cleared";
    // The states are checked twice: right after the tap, and again once the start screen is up
    // with the clock at 0. Continue and new game need Play to come back to, so the pause of the
    // settings must not be left behind in either state.
    EXPECT_EQ(Manager()->gameState, GameState::Play);
    EXPECT_EQ(Manager()->preState, GameState::Play);
    ASSERT_TRUE(RunUntil([] { return IsOpen(PathData::View_StartView); }));
    EXPECT_EQ(eng::Time::timeScale(), 0.f) << "the start screen holds the world";
    EXPECT_EQ(Manager()->preState, GameState::Play);
}

// ---- the result screen

class ResultScreenTest : public ScreensWorld {
protected:
    // The service is installed for the whole process and would outlive the test that puts
    // NoAdService in place, so it is taken out after each result test.
    ~ResultScreenTest() override { eng::AdService::Install(nullptr); }

    // The creature of the second kind, three stars up, dies; the lost panel opens a second
    // later and takes touches once its opening is over.
    ResultView* DieAsDaXie() {
        // The order matters: the level is worked out from the experience set just before it.
        // Hunger and moisture are low, the boss count is not zero and the creature stands away
        // from the start point, so that each way back leaves a visible mark on them. The blow far
        // exceeds any health here, but an invincible creature might survive it, and the caller
        // then gets null.
        Build(MonsterType::DaXie);
        Saved().exValue = kEx1 * 4;
        Saved().Level = player->GetPlayerLv();
        Saved().hungry = 5;
        Saved().moistrue = 7;
        Game().bossCount = 2;
        player->transform()->SetPosition(glm::vec3(12.f, 0.f, -7.f));
        player->Hurt(-10000, true);
        if (player->playerState != States::Die) return nullptr;
        if (!RunUntil([] { return IsOpen(PathData::View_ResultView); }, 2.0)) return nullptr;
        RunFor(kShakeOver);
        return Ui().GetView<ResultView>(PathData::View_ResultView);
    }
    // A monster of the first kind standing at `at`, among the living.
    BaseEnemy* SpawnWatcher(const glm::vec3& at) {
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Monster/Fuzhu");
        if (!prefab) return nullptr;
        eng::GameObject* go = eng::Instantiate(*prefab);
        auto* enemy = go->GetComponent<BaseEnemy>();
        if (!enemy) return nullptr;
        enemy->Init(at);
        Manager()->enemys.emplace_back(enemy);
        return enemy;
    }
};

TEST_F(ResultScreenTest, ThePanelAndTheSoundFollowTheOutcome) {
    for (const bool isWin : {false, true}) {
        SCOPED_TRACE(isWin ? "won" : "lost");
        const char* sound = isWin ? PathData::Sound_Win : PathData::Sound_Fail;
        const char* other = isWin ? PathData::Sound_Fail : PathData::Sound_Win;
        // In the second pass the sound of the first may still be playing, so the check below asks
        // only that the other sound has not been started again, not that it is silent.
        const int othersBefore = Playing(other);
        Ui().ShowResultView(isWin);
        // The state changes with the call itself, before the view has been opened.
        EXPECT_EQ(Manager()->gameState, GameState::Finsh);
        ASSERT_TRUE(RunUntil([] { return IsOpen(PathData::View_ResultView); }));
        ResultView* result = Ui().GetView<ResultView>(PathData::View_ResultView);
        EXPECT_EQ(result->winView->activeSelf(), isWin);
        EXPECT_EQ(result->failView->activeSelf(), !isWin);
        EXPECT_TRUE(RunUntil([&] { return Playing(sound) == 1; }, 1.0)) << sound;
        EXPECT_LE(Playing(other), othersBefore) << other;
        EXPECT_EQ(eng::Time::timeScale(), 1.f) << "the world runs on behind it";
        Close(PathData::View_ResultView);
        EXPECT_EQ(Manager()->gameState, GameState::Play);
    }
}

TEST_F(ResultScreenTest, AVideoRevivalKeepsTheKindsProgressWithEverythingFull) {
    ResultView* result = DieAsDaXie();
    ASSERT_NE(result, nullptr);
    ASSERT_FALSE(result->winView->activeSelf());
    // Four times kEx1 in experience makes three stars, on top of the 1 + kUp0 at which the second
    // kind begins.
    const int level = 1 + kUp0 + 3;
    ASSERT_EQ(Saved().Level, level);
    const int atk = player->atkValue;

    ASSERT_TRUE(Tap("rebornBtn"));
    EXPECT_EQ(Saved().Level, level) << "the level is kept";
    EXPECT_EQ(Saved().exValue, kEx1 * 4);
    EXPECT_EQ(Saved().maxHP, kHp1);
    EXPECT_EQ(Saved().HP, kHp1);
    EXPECT_EQ(Saved().hungry, 100);
    EXPECT_EQ(Saved().moistrue, 100);
    EXPECT_EQ(Game().bossCount, 2) << "nor are the beaten boss areas forgotten";
    EXPECT_EQ(player->atkValue, atk);
    EXPECT_EQ(Stored()["playerData"]["HP"], kHp1);
    EXPECT_EQ(player->playerState, States::Idle);
    EXPECT_TRUE(player->isInvincible);
    EXPECT_FALSE(IsOpen(PathData::View_ResultView));
    EXPECT_EQ(Manager()->gameState, GameState::Play);

    // Invincibility is checked 0.1 s before and 0.1 s after its end, both measured from the same
    // moment, so an error in the first wait does not add to the second.
    const double revivedAt = RealNow();
    RunUntilAt(revivedAt, ResultView::kInvincibleTime - 0.1);
    EXPECT_TRUE(player->isInvincible);
    RunUntilAt(revivedAt, ResultView::kInvincibleTime + 0.1);
    EXPECT_FALSE(player->isInvincible);
}

// Enemies standing about the start point (0, 0, 0): where each way back puts the creature.
TEST_F(ResultScreenTest, BothWaysBackPutTheCreatureWhereNoEnemyWouldNoticeIt) {
    struct Watcher {
        glm::vec3 at;
        States state;
        float alertScope;
    };
    struct Case {
        const char* what;
        const char* button;
        std::vector<Watcher> watchers;
        bool isAtStart;
    };
    // An enemy notices within its alertScope, three times that while it hunts, and 5 m of margin
    // are added. The idle one at 20 m needs 10 + 5 = 15 m, so the start is clear; the chaser needs
    // 3 × 10 + 5 = 35 m, so it is not. In the pack, the idle enemy 30 m off needs only 14 + 5 = 19
    // m and leaves the start alone, but still limits where the creature may be put instead.
    const std::vector<Case> cases = {
        {"an idle enemy 20 m off leaves the start clear", "restartBtn", {{{20.f, 0.f, 0.f}, States::Idle, 10.f}}, true},
        {"a chaser 20 m off does not: 3 × 10 + 5 m", "rebornBtn", {{{20.f, 0.f, 0.f}, States::Chase, 10.f}}, false},
        {"a pack on the start point", "rebornBtn",
         {{{2.f, 0.f, 0.f}, States::Atk, 9.f}, {{-3.f, 0.f, 4.f}, States::Chase, 12.f}, {{0.f, 0.f, -30.f}, States::Idle, 14.f}},
         false},
        {"the free restart too", "restartBtn", {{{1.f, 0.f, 1.f}, States::Patrol, 10.f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResultView* result = DieAsDaXie();
        ASSERT_NE(result, nullptr);
        std::vector<eng::Ref<BaseEnemy>> watchers;
        for (const Watcher& w : c.watchers) {
            BaseEnemy* enemy = SpawnWatcher(w.at);
            ASSERT_NE(enemy, nullptr);
            // Set after SpawnWatcher has run Init, so that Init cannot overwrite the case's
            // values.
            enemy->states = w.state;
            enemy->alertScope = w.alertScope;
            watchers.emplace_back(enemy);
        }
        ASSERT_TRUE(Tap(c.button));
        const glm::vec3 back = player->transform()->position();
        EXPECT_EQ(back == player->startPoint, c.isAtStart) << back.x << ", " << back.z;
        for (std::size_t i = 0; i < watchers.size(); ++i) {
            const Watcher& w = c.watchers[i];
            const bool isHunting = w.state == States::Chase || w.state == States::Atk;
            // Works out the distance again from the same constants the player uses. Attacking
            // counts as hunting just as chasing does, so the attacker with a scope of 9 m has to
            // be 3 × 9 + 5 = 32 m away.
            const float notice = w.alertScope * (isHunting ? PlayerCtrl::kChaserReach : 1.f) + PlayerCtrl::kSafeMargin;
            const glm::vec3 at = watchers[i]->transform()->position();
            // Distance on the ground only: x and z are compared and height is left out.
            EXPECT_GE(glm::distance(glm::vec2(at.x, at.z), glm::vec2(back.x, back.z)), notice) << "watcher " << i;
        }
        // The enemies are destroyed and also taken off the manager's list, so that those of one
        // case cannot push the creature off the start point in the next.
        for (const eng::Ref<BaseEnemy>& enemy : watchers) eng::Destroy(enemy->gameObject());
        Manager()->enemys.clear();
        RunFor(ResultView::kInvincibleTime + 0.2);   // mortal again for the next death
        player->InitData(true);
    }
}

TEST_F(ResultScreenTest, AFreeRestartGoesBackToTheStartWithHalfTheHealthAndTheProgressKept) {
    ResultView* result = DieAsDaXie();
    ASSERT_NE(result, nullptr);
    // Read after the death, so the comparison below is about what the restart itself does.
    const int level = Saved().Level;
    const int ex = Saved().exValue;

    ASSERT_TRUE(Tap("restartBtn"));
    EXPECT_EQ(Saved().HP, kHp1 / 2);   // ⌊107 × 0.5⌋ = 53
    EXPECT_EQ(Saved().Level, level);
    EXPECT_EQ(Saved().exValue, ex);
    // Up from the 5 and 7 the creature died with, but far from the 100 that a video revival gives.
    EXPECT_EQ(Saved().hungry, 20);
    EXPECT_EQ(Saved().moistrue, 20);
    EXPECT_EQ(Stored()["playerData"]["moistrue"], 20);
    EXPECT_EQ(Game().bossCount, 2);
    // No enemy has been spawned here, so nothing keeps the creature from the start point itself.
    EXPECT_EQ(player->transform()->position(), player->startPoint);
    EXPECT_EQ(player->playerState, States::Idle);
    EXPECT_TRUE(player->isInvincible);
    EXPECT_FALSE(IsOpen(PathData::View_ResultView));
    EXPECT_EQ(Manager()->gameState, GameState::Play);
}

TEST_F(ResultScreenTest, WithoutAWatchedVideoTheCreatureStaysDownAndTheScreenStays) {
    ResultView* result = DieAsDaXie();
    ASSERT_NE(result, nullptr);
    // Put in place after the death and before the tap. With no video to watch the revival must not
    // be granted, so the death has to stand in full: health at 0, hunger still 5 and the game
    // still over.
    eng::AdService::Install(std::make_unique<eng::NoAdService>());
    ASSERT_TRUE(Tap("rebornBtn"));
    EXPECT_EQ(player->playerState, States::Die);
    EXPECT_EQ(Saved().HP, 0);
    EXPECT_EQ(Saved().hungry, 5);
    EXPECT_TRUE(IsOpen(PathData::View_ResultView));
    EXPECT_EQ(Manager()->gameState, GameState::Finsh);
}

TEST_F(ResultScreenTest, TheWonPanelGoesOnToTheBuffCardsInPlay) {
    Ui().ShowResultView(true);
    ASSERT_TRUE(RunUntil([] { return IsOpen(PathData::View_ResultView); }));
    // A tap is taken only once the opening animation is over, so the wait has to come before it.
    RunFor(kShakeOver);
    ASSERT_TRUE(Tap("closeBtn"));
    EXPECT_FALSE(IsOpen(PathData::View_ResultView));
    EXPECT_TRUE(Ui().IsViewOpenOrLoading(PathData::View_BuffView));
    EXPECT_EQ(Manager()->gameState, GameState::Play);
}

// ---- the coin offer

class CoinOfferTest : public ScreensWorld {};

TEST_F(CoinOfferTest, OffersWhatAVideoPaysAtThePlayersLevel) {
    struct Case {
        int level, coins;
    };
    // The cases fit 300 × (1 + ⌊level / 10⌋): levels 1 and 9 give 300, level 10 gives 600 and
    // level 31 gives 300 × 4 = 1200. Levels 9 and 10 stand on either side of a step.
    for (const Case& c : {Case{1, 300}, Case{9, 300}, Case{10, 600}, Case{31, 1200}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Saved().Level = c.level;
        AddView* offer = Open<AddView>(PathData::View_AddView);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->addCount, c.coins);
        EXPECT_EQ(offer->countText->text, "X" + std::to_string(c.coins));
        Close(PathData::View_AddView);
    }
}

TEST_F(CoinOfferTest, AWatchedVideoPaysTheOfferWithAToastAndGivesTheWorldBack) {
    Saved().Level = 31;
    Game().coins = 50;
    ASSERT_NE(Open<AddView>(PathData::View_AddView), nullptr);
    EXPECT_EQ(Manager()->gameState, GameState::Stop);
    EXPECT_EQ(eng::Time::timeScale(), 0.f);

    ASSERT_TRUE(Tap("getBtn"));
    // 50 coins in hand and 1200 for level 31 make 1250. The same sum is looked for in the stored
    // data, so the reward survives a quit right after the video.
    EXPECT_EQ(Game().coins, 1250);
    EXPECT_EQ(Stored()["coins"], 1250);
    EXPECT_FALSE(IsOpen(PathData::View_AddView));
    EXPECT_EQ(Manager()->gameState, GameState::Play);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    // The toast needs some frames to appear, unlike the coins and the states, which are settled
    // within the tap.
    ASSERT_TRUE(RunUntil([this] { return !Toasts().empty(); }, 1.0));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"获得基因X1200"});
}

TEST_F(CoinOfferTest, ClosingPaysNothingAndGivesBackTheStateItFound) {
    struct Case {
        const char* over;
        bool isPaused;
    };
    // The paused case has to come last: closing the offer gives back Stop, so a running case after
    // it would no longer start from Play.
    for (const Case& c : {Case{"the selection, running", false}, Case{"the shop, paused", true}}) {
        SCOPED_TRACE(c.over);
        if (c.isPaused) Manager()->SetGameState(GameState::Stop);
        // Both states are noted after the shop's pause is set and before the offer opens. The
        // offer stops a game that is stopped already, and must not put Stop in preState, or
        // closing the shop afterwards would have no Play to return to.
        const GameState found = Manager()->gameState;
        const GameState foundBefore = Manager()->preState;
        Game().coins = 50;
        ASSERT_NE(Open<AddView>(PathData::View_AddView), nullptr);
        EXPECT_EQ(Manager()->gameState, GameState::Stop);
        ASSERT_TRUE(Tap("closeBtn"));
        EXPECT_EQ(Game().coins, 50);
        EXPECT_EQ(Manager()->gameState, found);
        if (c.isPaused) {
            EXPECT_EQ(Manager()->preState, foundBefore) << "the shop's own way back is kept";
        }
        EXPECT_EQ(eng::Time::timeScale(), c.isPaused ? 0.f : 1.f);
        // Lets the closing animation finish before the next pass opens the same view again.
        RunFor(kHideOver);
    }
}

// ---- the rampage offer

class RampageOfferTest : public ScreensWorld {};

TEST_F(RampageOfferTest, AVideoStartsARampageAndCloses) {
    Build(MonsterType::Fuzhu);
    ASSERT_NE(Open<RampagefView>(PathData::View_RampagefView), nullptr);
    EXPECT_EQ(Manager()->gameState, GameState::Stop);
    ASSERT_TRUE(Tap("getBtn"));
    EXPECT_EQ(player->doubleScale, 2);
    // No frame has run since the tap, so the full time must still be left.
    EXPECT_FLOAT_EQ(player->rampageLeft, PlayerCtrl::kRampageTime);
    EXPECT_FALSE(IsOpen(PathData::View_RampagefView));
    EXPECT_EQ(Manager()->gameState, GameState::Play);
}

TEST_F(RampageOfferTest, DuringARampageOnlyAToastAnswers) {
    Build(MonsterType::Fuzhu);
    // The rampage is started before the offer opens, so that the tap on getBtn finds it already
    // running.
    player->StartRampage();
    ASSERT_NE(Open<RampagefView>(PathData::View_RampagefView), nullptr);
    player->rampageLeft = 12.f;   // the world is stopped now: nothing counts it down
    ASSERT_TRUE(Tap("getBtn"));
    EXPECT_FLOAT_EQ(player->rampageLeft, 12.f) << "no second rampage";
    // A refused offer stays open, unlike an accepted one, so the player still has to close it.
    EXPECT_TRUE(IsOpen(PathData::View_RampagefView));
    ASSERT_TRUE(RunUntil([this] { return !Toasts().empty(); }, 1.0));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"当前已进入暴走状态"});
}

TEST_F(RampageOfferTest, NoAndCloseOnlyClose) {
    Build(MonsterType::Fuzhu);
    for (const char* button : {"noBtn", "closeBtn"}) {
        SCOPED_TRACE(button);
        ASSERT_NE(Open<RampagefView>(PathData::View_RampagefView), nullptr);
        ASSERT_TRUE(Tap(button));
        EXPECT_FALSE(IsOpen(PathData::View_RampagefView));
        // A doubleScale of 1 is the state without a rampage, so neither button may have started
        // one on its way out.
        EXPECT_EQ(player->doubleScale, 1);
        EXPECT_EQ(Manager()->gameState, GameState::Play);
        EXPECT_EQ(eng::Time::timeScale(), 1.f);
        RunFor(kHideOver);
    }
}

}  // namespace
