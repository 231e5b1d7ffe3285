// The player controller's set-up, model swap and states: what InitData and UpdateModel reset,
// the guards of SwitchState, the wait for the attack and hurt clips, the stick's choice between
// standing, walking and running, the run button, and eating under the stick.

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Text.h"
#include "game/core/PathData.h"
#include "game/player/CameraControls.h"
#include "game/player/PlayerAnimEvent.h"
#include "game/ui/CommonProgressCtrl.h"
#include "tests/fixtures/fight/PlayerWorld.h"

namespace {

using tarsuvo_test::PlayerWorld;

// Drives a player controller through its public calls and through frames of a simulated world,
// then reads back its fields, the animator, the sounds playing and the saved record. Most tests
// first build a creature model, then hand over a stick, because model, speeds and stick are wired
// up in that order. State changes come by two routes: a direct SwitchState call, whose effect is
// often checked at once, and the choice made from the stick, which needs a few frames. The saved
// record and the game manager are shared state that several tests set before a build, so that a
// reset can be told from a value left alone.
class PlayerCtrlTest : public PlayerWorld {};

// ---- creation

TEST_F(PlayerCtrlTest, RegistersWithTheGameManagerAndKeepsTheFirstPlaceItWasEnabledAt) {
    EXPECT_EQ(GameManager::GetInstance()->playerCtrl.Get(), player);
    EXPECT_EQ(player->startPoint, glm::vec3(0.f));

    // The object is moved before it is switched off and on, so a start point recorded a second
    // time would show up as (4, 0, -3).
    playerObject->transform()->SetPosition(glm::vec3(4.f, 0.f, -3.f));
    playerObject->SetActive(false);
    playerObject->SetActive(true);
    EXPECT_EQ(player->startPoint, glm::vec3(0.f)) << "only the first enabling counts";

    eng::GameObject* other = eng::GameObject::Create("Player");
    // The position must be set before the component is added, since enabling it records the start
    // point. The newcomer also takes over the manager's reference from the first player.
    other->transform()->SetPosition(glm::vec3(3.f, 1.f, 2.f));
    auto* second = other->AddComponent<PlayerCtrl>();
    EXPECT_EQ(GameManager::GetInstance()->playerCtrl.Get(), second);
    EXPECT_EQ(second->startPoint, glm::vec3(3.f, 1.f, 2.f));
}

TEST_F(PlayerCtrlTest, StartsFromItsConstructionDefaults) {
    EXPECT_EQ(player->playerState, States::Idle);
    EXPECT_FLOAT_EQ(player->walkSpeed, 4.f);
    EXPECT_FLOAT_EQ(player->runSpeed, 6.f);
    EXPECT_FLOAT_EQ(player->getDotTime, 3.f);
    EXPECT_EQ(player->doubleScale, 1);
    EXPECT_EQ(player->waitAnimFinishArr, (std::vector<States>{States::Atk, States::Hurt}));
    EXPECT_TRUE(player->effectDic.empty());
    // Without a stick the per-frame choice does nothing.
    Frames(3);
    EXPECT_EQ(player->playerState, States::Idle);
}

// ---- model swap and data

TEST_F(PlayerCtrlTest, AModelSwapStripsTheEnemyTemplateAndResetsTheKindsData) {
    // Two groups of values go in. The boss count, experience, level and health are leftovers that
    // the swap must overwrite, while the three extras (5, 3 and 2) belong to the player and must
    // be added to the new kind's figures.
    Game().bossCount = 2;
    Saved().exValue = 777;
    Saved().Level = 9;
    Saved().HP = 1;
    Saved().extraHp = 5;
    Saved().extraAtkValue = 3;
    Saved().extraDefense = 2;

    Build(MonsterType::Fuzhu);

    eng::GameObject* model = Model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name, "Prefabs/Monster/Fuzhu");
    EXPECT_EQ(model->tag, "Player");
    EXPECT_EQ(model->transform()->localPosition(), glm::vec3(0.f));
    EXPECT_EQ(model->transform()->localScale(), glm::vec3(1.f));
    // The enemy's brain, agent, collider (and what its creation added) are gone at once.
    EXPECT_EQ(model->GetComponents<eng::Component>().size(), 1u) << "only its node is left";
    EXPECT_EQ(model->GetComponent<eng::Collider>(), nullptr);
    EXPECT_EQ(model->GetComponent<eng::NavMeshAgent>(), nullptr);

    eng::GameObject* anim = model->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(player->animator.Get(), anim->GetComponent<eng::Animator>());
    EXPECT_NE(anim->GetComponent<PlayerAnimEvent>(), nullptr) << "the hit event must reach the player";
    ASSERT_TRUE(player->blood);
    EXPECT_EQ(player->blood->name, "Blood");
    ASSERT_TRUE(player->effectPos);
    EXPECT_EQ(player->effectPos->gameObject()->name, "effectPos");

    EXPECT_EQ(Game().bossCount, 0);
    EXPECT_EQ(Saved().exValue, kEx0);
    EXPECT_EQ(Saved().Level, 1);
    // The maximum is the kind's base plus the saved extra of 5, and health is filled up to it
    // although it stood at 1 before the swap.
    EXPECT_EQ(Saved().maxHP, kHp0 + 5);
    EXPECT_EQ(Saved().HP, kHp0 + 5);
    EXPECT_DOUBLE_EQ(Saved().Range, kRange0);
    EXPECT_DOUBLE_EQ(player->playerData.Range, kRange0) << "the attack reads the record as taken over";
    // The 3 is the saved extra attack set above, just as the 2 in the defense below is the saved
    // extra defense.
    EXPECT_EQ(player->atkValue, kAtk0 + 3 + 20);
    EXPECT_FLOAT_EQ(player->defense, 3.f + 2.f);
    EXPECT_EQ(player->monsterType, MonsterType::Fuzhu);

    // Read back from storage rather than from memory, so the swap must also have written the reset
    // record out.
    const nlohmann::json stored = Stored();
    EXPECT_EQ(stored["bossCount"], 0);
    EXPECT_EQ(stored["playerData"]["exValue"], kEx0);
    EXPECT_EQ(stored["playerData"]["HP"], kHp0 + 5);
}

TEST_F(PlayerCtrlTest, ASecondSwapReplacesTheModelAndStartsAtTheFirstLevelOfTheNewKind) {
    Build(MonsterType::Fuzhu);
    // This handle turns false once its object is destroyed, which is how the test tells a
    // destroyed model from one that is merely switched off or moved elsewhere.
    eng::Ref<eng::GameObject> old = Model();
    Game().bossCount = 1;
    Build(MonsterType::DaXie);
    // Gives the destruction a frame to complete before the handle and the child count are read.
    Frame();
    EXPECT_FALSE(old) << "the old model is destroyed, not pooled";
    ASSERT_EQ(playerObject->transform()->childCount(), 1);
    EXPECT_EQ(Model()->name, "Prefabs/Monster/DaXie");
    EXPECT_EQ(Saved().exValue, kEx1);
    // Levels run on from one kind to the next: the second kind starts kUp0 levels above level 1,
    // where the first kind starts.
    EXPECT_EQ(Saved().Level, 1 + kUp0);
    EXPECT_EQ(Saved().HP, kHp1);
    EXPECT_EQ(Game().bossCount, 0);
    EXPECT_EQ(player->animator.Get(), Model()->transform()->GetChild(0)->gameObject()->GetComponent<eng::Animator>());
}

TEST_F(PlayerCtrlTest, AModelSwapGivesTheOrbitCameraTheKindsRestOffset) {
    Build(MonsterType::Fuzhu);   // no camera yet: nothing to set, nothing to complain about

    eng::GameObject* pivot = eng::GameObject::Create("CameraPivot");
    eng::GameObject* cam = eng::GameObject::Create("OrbitCamera");
    cam->transform()->SetParent(pivot->transform(), false);
    auto* controls = cam->AddComponent<CameraControls>();
    controls->CameraPivot = pivot;
    GameManager::GetInstance()->cameraCtrl = controls;

    Build(MonsterType::Fuzhu);
    EXPECT_EQ(controls->cameraStartPos, glm::vec3(0.1f, 0.6f, -3.1f));
    Build(MonsterType::DaXie);
    EXPECT_EQ(controls->cameraStartPos, glm::vec3(0.f, 0.9f, -4.2f)) << "the first three numbers";

    // A row with too few numbers leaves the offset as it was, with a line that says why.
    JsonConfigData::SetForTests(JsonConfigData::monsterData, {},
                                {Sundry(MonsterType::Fuzhu, {0.5, 0.5}, "fuzhuAtk", "fuzhuDie"),
                                 JsonConfigData::monsterSundry[1]});
    // Capturing starts just before the build, so the one expected line can only come from this
    // swap. The offset still expected is the one DaXie left, which differs from both the short row
    // and Fuzhu's usual offset, so a partly applied row would be noticed.
    tarsuvo_test::LogCapture log;
    Build(MonsterType::Fuzhu);
    EXPECT_EQ(controls->cameraStartPos, glm::vec3(0.f, 0.9f, -4.2f));
    EXPECT_EQ(log.Count("cameraPos"), 1);
}

TEST_F(PlayerCtrlTest, WalkAndRunSpeedsAreTheTablesPlusTwoTimesTheSavedSpeed) {
    struct Case {
        double speed;
        float walk, run;   // the table gives 1.5 and 3.0
    };
    // Each expected pair is (1.5 + 2) and (3.0 + 2) times the saved speed. For 1.5 that gives 3.5
    // × 1.5 = 5.25 and 5 × 1.5 = 7.5.
    for (const Case& c : std::vector<Case>{{1.0, 3.5f, 5.f}, {1.5, 5.25f, 7.5f}, {0.8, 2.8f, 4.f}}) {
        Saved().Speed = c.speed;
        Build(MonsterType::Fuzhu);
        EXPECT_FLOAT_EQ(player->walkSpeed, c.walk) << "Speed " << c.speed;
        EXPECT_FLOAT_EQ(player->runSpeed, c.run) << "Speed " << c.speed;
    }
}

TEST_F(PlayerCtrlTest, TheSpeedBuffIsFeltAtOnce) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    // The saved speed rises from 1.0 to 1.1, so walking goes from 3.5 to 3.85 and running from 5
    // to 5.5 without another model swap.
    player->UpBuff(BuffType::Speed);
    EXPECT_DOUBLE_EQ(Saved().Speed, 1.1);
    EXPECT_FLOAT_EQ(player->walkSpeed, 3.5f * 1.1f);
    EXPECT_FLOAT_EQ(player->runSpeed, 5.f * 1.1f);
    EXPECT_FLOAT_EQ(stick->moveSpeed, player->walkSpeed);
    // Switches to run mode, so the second buff has to pass the run speed to the stick instead of
    // the walk speed.
    player->AddSpeed();
    player->UpBuff(BuffType::Speed);
    EXPECT_FLOAT_EQ(stick->moveSpeed, player->runSpeed) << "running, the stick takes the new run speed";
    const float walk = player->walkSpeed;
    // A buff of another type must leave the speeds alone.
    player->UpBuff(BuffType::Atk);
    EXPECT_FLOAT_EQ(player->walkSpeed, walk);
}

TEST_F(PlayerCtrlTest, TheStickWalksTheCreatureAtItsKindsPace) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    ASSERT_FLOAT_EQ(stick->moveSpeed, 4.f) << "the stick's own default until the creature has it";
    // The stick arrived after the model was built, so it is the per-frame update that has to give
    // it the walk speed.
    Frame();
    EXPECT_FLOAT_EQ(stick->moveSpeed, player->walkSpeed) << "a stick handed over later";
    Saved().Speed = 2.0;
    player->InitData(true);
    // With a saved speed of 2 this is 3.5 × 2 = 7, and no frame is run in between: InitData itself
    // must pass it on.
    EXPECT_FLOAT_EQ(stick->moveSpeed, (1.5f + 2.f) * 2.f) << "and after every (re)start";
}

TEST_F(PlayerCtrlTest, RestartPutsItBackAtItsStartPointWithHalfItsHealth) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    // An odd maximum makes the rounding visible, since half of it is 53.5 and the result must come
    // down to 53.
    Saved().maxHP = 107;
    Saved().HP = 0;
    Saved().exValue = 250;
    Saved().Level = 2;
    const int atk = player->atkValue;
    playerObject->transform()->SetPosition(glm::vec3(10.f, 0.f, 5.f));
    player->SwitchState(States::Die);

    // Passing false keeps the progress: experience, level, maximum health and attack stay as they
    // were, where true would take them back to the kind's starting figures.
    player->InitData(false);
    EXPECT_EQ(Saved().HP, 53);   // ⌊107 × 0.5⌋
    EXPECT_EQ(playerObject->transform()->position(), player->startPoint);
    EXPECT_EQ(Saved().exValue, 250);
    EXPECT_EQ(Saved().Level, 2);
    EXPECT_EQ(Saved().maxHP, 107);
    EXPECT_EQ(player->atkValue, atk);
    EXPECT_EQ(player->playerState, States::Idle);
    EXPECT_TRUE(stick->isMove);
    EXPECT_EQ(Stored()["playerData"]["HP"], 53);
}

TEST_F(PlayerCtrlTest, InitDataRefreshesTheHud) {
    // The HUD has to be up before the build, because the build is what is expected to write the
    // level into it.
    GameView* hud = ShowHud();
    ASSERT_NE(hud, nullptr);
    Build(MonsterType::DaXie);
    ASSERT_TRUE(hud->lvText);
    EXPECT_EQ(hud->lvText->text, std::to_string(1 + kUp0));
}

// ---- the state guards

TEST_F(PlayerCtrlTest, RequestingTheCurrentStateReplaysNothing) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    player->SwitchState(States::Eat);
    ASSERT_TRUE(RunUntil([] { return Playing(PathData::Sound_ZEat) == 1; }));
    // Lets the blend into the clip settle and its time move on, so that a restart would show as a
    // transition or as a clip time below the one noted here.
    RunFor(0.3);
    ASSERT_EQ(Heading(), "Eat");
    const float before = player->animator->GetCurrentAnimatorStateInfo(0).normalizedTime;

    player->SwitchState(States::Eat);
    Frames(3);
    EXPECT_EQ(Playing(PathData::Sound_ZEat), 1) << "no second eat loop";
    EXPECT_FALSE(player->animator->IsInTransition(0)) << "no cross-fade restarts the clip";
    EXPECT_GT(player->animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    EXPECT_TRUE(player->isEat);
}

TEST_F(PlayerCtrlTest, DuringTheAttackOrHurtClipOnlyDieIsTaken) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    for (States waiting : {States::Atk, States::Hurt}) {
        for (States request : {States::Idle, States::Walk, States::Run, States::Eat, States::Atk, States::Hurt}) {
            // A request for the state already being played would leave the same state whether it
            // was refused or taken, so the pair would prove nothing.
            if (request == waiting) continue;
            // Every pair starts from Idle. Without this the creature would still be held by the
            // previous pair's clip and the new waiting state would be refused.
            player->InitData(true);
            player->SwitchState(waiting);
            ASSERT_TRUE(player->isWaitAnimFinish);
            ASSERT_FALSE(stick->isMove) << "held while it plays";
            player->SwitchState(request);
            EXPECT_EQ(player->playerState, waiting)
                << static_cast<int>(request) << " during " << static_cast<int>(waiting);
            EXPECT_FALSE(player->isEat);
        }
        // Nor does the stick move it on (frames let the blends above settle first).
        player->InitData(true);
        Frames(3);
        player->SwitchState(waiting);
        HoldStick();
        Frames(3);
        EXPECT_EQ(player->playerState, waiting);
        ReleaseStick();

        player->SwitchState(States::Die);
        EXPECT_EQ(player->playerState, States::Die) << "taken at once";
        // Read with no frame in between, so the animator must already be on its way to the clip
        // when SwitchState returns.
        EXPECT_EQ(Heading(), "Die");
        EXPECT_FALSE(stick->isMove);
        Frames(3);
    }
}

TEST_F(PlayerCtrlTest, AnAttackHoldsTheCreatureUntilItsClipHasBeenLeft) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    Frame();
    player->SwitchState(States::Atk);
    EXPECT_EQ(Heading(), "Atk_1");
    EXPECT_FALSE(stick->isMove);
    const double start = RealNow();
    // The wait must end by itself, within 3 seconds at most, and the check below makes sure it did
    // not end before the clip's length had passed.
    ASSERT_TRUE(RunUntil([&] { return !player->isWaitAnimFinish; }, 3.0));
    EXPECT_GE(RealNow() - start, 0.6) << "the clip is 0.6 s long";
    EXPECT_EQ(Playing("fuzhuAtk"), 1) << "the kind's attack sound";

    // Clearing the wait flag and choosing a state are separate steps. With the stick at rest, the
    // choice made in this frame is Idle, which also frees the stick.
    Frame();
    EXPECT_EQ(player->playerState, States::Idle) << "the next frame chooses again";
    EXPECT_TRUE(stick->isMove);
}

TEST_F(PlayerCtrlTest, AnAttackStartedAgainIsNotCutShortByTheEndOfTheEarlierOne) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    Frame();
    player->SwitchState(States::Atk);
    // One frame puts the first blow under way, so that its ending is still to come when the second
    // blow starts.
    Frame();
    // Killed in the first frames of the blow, revived and attacking again at once.
    player->SwitchState(States::Die);
    player->InitData(true);
    player->SwitchState(States::Atk);
    const double start = RealNow();
    // Three frames are about 0.05 s, far less than the 0.6 s clip, so a release this early could
    // only come from the first blow.
    Frames(3);
    EXPECT_TRUE(player->isWaitAnimFinish) << "the earlier blow's end must not release this one";
    EXPECT_EQ(player->playerState, States::Atk);
    ASSERT_TRUE(RunUntil([&] { return !player->isWaitAnimFinish; }, 3.0));
    EXPECT_GE(RealNow() - start, 0.6) << "released when this blow's clip is over";
}

TEST_F(PlayerCtrlTest, AnEnemysAnimatorLeavingItsAttackDoesNotReleaseThePlayer) {
    Build(MonsterType::Fuzhu);
    // The same model, hanging under something that is not the player.
    eng::GameObject* list = eng::GameObject::Create("enemyList");
    eng::GameObject* enemyModel = eng::Instantiate(Model(), list->transform());
    ASSERT_NE(enemyModel, nullptr);
    eng::Animator* enemyAnim = enemyModel->transform()->GetChild(0)->gameObject()->GetComponent<eng::Animator>();
    ASSERT_NE(enemyAnim, nullptr);

    // Set by hand with no attack of the player's own running, so the flag can only be cleared by
    // the enemy model's animator.
    player->isWaitAnimFinish = true;
    enemyAnim->Play("Atk_1", 0, 0.f);
    // Long enough for the 0.6 s clip to end and be left. The next check proves that it was, as
    // otherwise the last one would pass without testing anything.
    RunFor(1.5);
    EXPECT_FALSE(enemyAnim->GetCurrentAnimatorStateInfo(0).IsName("Atk_1")) << "the enemy's clip is over";
    EXPECT_TRUE(player->isWaitAnimFinish);
}

TEST_F(PlayerCtrlTest, DieIsFinalUntilInitDataBringsItBackToIdleWithTheStickOn) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    player->SwitchState(States::Die);
    EXPECT_FALSE(stick->isMove);
    ASSERT_TRUE(RunUntil([] { return Playing("fuzhuDie") == 1; }));

    player->SwitchState(States::Idle);
    player->SwitchState(States::Atk);
    HoldStick();
    Frames(3);
    EXPECT_EQ(player->playerState, States::Die);
    ReleaseStick();
    Frames(2);

    for (bool isReset : {true, false}) {
        // On the first pass the creature is already dead and this changes nothing. On the second
        // it dies again from Idle, so both kinds of restart begin from Die.
        player->SwitchState(States::Die);
        player->InitData(isReset);
        EXPECT_EQ(player->playerState, States::Idle);
        EXPECT_EQ(Heading(), "Idle");
        EXPECT_TRUE(stick->isMove);
        EXPECT_FALSE(player->isWaitAnimFinish);
    }
}

// To leave means to get out of here: InitData must end the wait for a clip and clear the flags,
// not keep them.
TEST_F(PlayerCtrlTest, InitDataLeavesAnAwaitedClipAndTheEatFlags) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    player->SwitchState(States::Hurt);
    // Set directly, because switching to Hurt is not what raises it. InitData has to clear it all
    // the same.
    player->isUp = true;
    player->InitData(true);
    EXPECT_EQ(player->playerState, States::Idle);
    EXPECT_FALSE(player->isWaitAnimFinish);
    EXPECT_FALSE(player->isUp);
    EXPECT_FALSE(player->isEat);
    EXPECT_TRUE(stick->isMove);
}

// ---- the stick and the run button

TEST_F(PlayerCtrlTest, TheStickWalksAndTheRunButtonRunsAndTogglesBackSilently) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    HoldStick();
    Frames(2);
    EXPECT_EQ(player->playerState, States::Walk);
    EXPECT_EQ(Heading(), "Walk");

    // The button changes the flag and the stick's speed at once, but the state follows only when
    // the next frames choose again.
    player->AddSpeed();
    EXPECT_TRUE(player->isRun);
    EXPECT_FLOAT_EQ(stick->moveSpeed, player->runSpeed);
    Frames(2);
    EXPECT_EQ(player->playerState, States::Run);
    EXPECT_EQ(Heading(), "Run");
    ASSERT_TRUE(RunUntil([] { return Playing(PathData::Sound_AddSpeed) == 1; }));

    player->AddSpeed();
    EXPECT_FALSE(player->isRun);
    EXPECT_FLOAT_EQ(stick->moveSpeed, player->walkSpeed);
    Frames(4);
    EXPECT_EQ(player->playerState, States::Walk);
    // The sound from the first press is still playing and counts as one, so a second sound would
    // make it two.
    EXPECT_EQ(Playing(PathData::Sound_AddSpeed), 1) << "walking again makes no sound";
}

TEST_F(PlayerCtrlTest, ReleasingTheStickInRunModeStopsRunningButTheStickKeepsTheRunSpeed) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    HoldStick();
    player->AddSpeed();
    Frames(2);
    ASSERT_EQ(player->playerState, States::Run);

    ReleaseStick();
    Frames(2);
    EXPECT_EQ(player->playerState, States::Idle);
    EXPECT_FALSE(player->isRun);
    // Letting go clears the run flag but does not put the stick's speed back, so from here on the
    // state and the pace disagree.
    EXPECT_FLOAT_EQ(stick->moveSpeed, player->runSpeed);

    HoldStick();
    Frames(2);
    EXPECT_EQ(player->playerState, States::Walk) << "the next push walks...";
    // Measured only once the creature is walking, so the frames spent starting do not count.
    const glm::vec3 from = playerObject->transform()->position();
    Frames(30);
    const float moved = glm::distance(playerObject->transform()->position(), from);
    // Thirty frames at 60 per second are half a second: 5 × 0.5 = 2.5 units at the run speed,
    // against 1.75 at the walk speed of 3.5.
    EXPECT_NEAR(moved, player->runSpeed * 30.f / 60.f, 1e-3) << "...at the run speed";
}

TEST_F(PlayerCtrlTest, RunningShowsTheHudsRunIndicator) {
    GameView* hud = ShowHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->runEffect);
    // Switched off by hand to give a known start, so that seeing it on later is the work of the
    // run state.
    hud->runEffect->SetActive(false);
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    HoldStick();
    player->AddSpeed();
    Frames(2);
    ASSERT_EQ(player->playerState, States::Run);
    EXPECT_TRUE(hud->runEffect->activeSelf());
    player->AddSpeed();
    Frames(2);
    EXPECT_EQ(player->playerState, States::Walk);
    EXPECT_FALSE(hud->runEffect->activeSelf());
}

// ---- eating under the stick

TEST_F(PlayerCtrlTest, ReleasingTheStickWhileEatingKeepsEatAndPushingItCancelsTheMeal) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    Frame();
    bool isPaid = false;
    // The callback holds a reference to a local variable, so the bar must not be able to fire
    // after the test body has ended.
    CommonProgressCtrl* bar = UIManager::GetInstance().ShowProgress(3.f, [&isPaid] { isPaid = true; }, "吞噬中");
    ASSERT_NE(bar, nullptr);
    // The bar is attached by hand in place of a real meal, and it is through this field that
    // leaving Eat can find and close it.
    player->eatProgress = bar;
    player->SwitchState(States::Eat);
    ASSERT_TRUE(RunUntil([] { return Playing(PathData::Sound_ZEat) == 1; }));
    Frames(10);
    EXPECT_EQ(player->playerState, States::Eat) << "a released stick keeps the meal";
    EXPECT_TRUE(player->isEat);

    HoldStick();
    Frames(2);
    EXPECT_EQ(player->playerState, States::Walk);
    EXPECT_FALSE(player->isEat);
    EXPECT_EQ(Playing(PathData::Sound_ZEat), 0) << "the eat loop stops";
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // Outlasts the bar's 3 seconds, so a bar that was hidden but still counting would have paid by
    // now.
    RunFor(3.5);
    EXPECT_FALSE(isPaid) << "the cancelled bar never pays";
}

TEST_F(PlayerCtrlTest, AMealLeftBeforeItsLoopStartsLeavesNoLoopBehind) {
    Build(MonsterType::Fuzhu);
    // There is no stick in this test, so the per-frame choice does nothing and Eat lasts until the
    // next explicit switch.
    player->SwitchState(States::Eat);
    player->SwitchState(States::Idle);
    // The eat loop starts a little after the state does. These frames give a start that is still
    // pending the time to fire, and the second half shows that six are enough for it.
    Frames(6);
    EXPECT_EQ(Playing(PathData::Sound_ZEat), 0);

    player->SwitchState(States::Eat);
    Frames(6);
    EXPECT_EQ(Playing(PathData::Sound_ZEat), 1) << "an eat that lasts keeps its loop";
    player->SwitchState(States::Idle);
    // Checked without a frame in between: a loop that is already playing must stop within the
    // switch itself.
    EXPECT_EQ(Playing(PathData::Sound_ZEat), 0);
}

}  // namespace
