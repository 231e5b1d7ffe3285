// The player's fight and growth: the attack's reach and hit, damage, death, invincibility, the
// experience model with its level-ups, the evolution's seven seconds, and the buff effects.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Text.h"
#include "game/core/GameAutomation.h"
#include "game/enemy/BaseEnemy.h"
#include "game/player/CreatureStats.h"
#include "game/framework/PoolManager.h"
#include "game/player/CameraControls.h"
#include "game/ui/CommonTipCtrl.h"
#include "game/ui/MonsterMsgCtrl.h"
#include "game/ui/UIManager.h"
#include "tests/fixtures/fight/PlayerWorld.h"

namespace {

using tarsuvo_test::PlayerWorld;

// Adds enemies, a camera rig and readers for the floating tips to the player's world. In the
// constants the tests use, a trailing 0 goes with Fuzhu, the first kind, and a trailing 1 with
// DaXie. Several tests call Build more than once to start again with a new creature.
class PlayerCombatTest : public PlayerWorld {
protected:
    // A monster of the first kind standing at `pos`, in the game manager's list of the living.
    BaseEnemy* SpawnEnemy(const glm::vec3& pos) {
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Monster/Fuzhu");
        EXPECT_TRUE(prefab);
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded by
        // EXPECT and null is returned for the caller to check.
        if (!prefab) return nullptr;
        eng::GameObject* go = eng::Instantiate(*prefab);
        auto* enemy = go->GetComponent<BaseEnemy>();
        EXPECT_NE(enemy, nullptr);
        if (!enemy) return nullptr;
        enemy->Init(pos);
        // Appended at the end, so the order of spawning is the order in the list. The test of the
        // nearest enemy relies on this for its tie.
        GameManager::GetInstance()->enemys.emplace_back(enemy);
        return enemy;
    }
    // Plays the attack through to its hit frame and the end of its clip.
    void PlayOutAttack() {
        // The flag drops when the clip is over. A failed ASSERT leaves just this helper, and the
        // test that called it runs on.
        ASSERT_TRUE(RunUntil([this] { return !player->isWaitAnimFinish; }, 3.0));
        Frame();
    }
    // The messages of the floating tips now showing.
    std::vector<std::string> Tips() {
        std::vector<std::string> out;
        for (eng::GameObject* go : Named(PathData::Pre_Tip)) {
            auto* tip = go->GetComponent<CommonTipCtrl>();
            // Tips that are not active in the hierarchy are passed over, so an old message is not
            // taken for a new one.
            if (go->activeInHierarchy() && tip && tip->msg) out.push_back(tip->msg->text);
        }
        return out;
    }
    bool HasTip(const std::string& text) {
        // Gives the tip up to a second to appear. The result of the wait is not used; the list is
        // read once more below and decides.
        RunUntil([&] {
            for (const std::string& t : Tips()) {
                if (t == text) return true;
            }
            return false;
        }, 1.0);
        for (const std::string& t : Tips()) {
            if (t == text) return true;
        }
        return false;
    }
    // The orbit camera's rig: a pivot turned to `yaw`, the controls on its child.
    CameraControls* MakeCameraRig(float yaw) {
        pivot = eng::GameObject::Create("CameraPivot");
        pivot->transform()->SetLocalEulerAngles(glm::vec3(30.f, yaw, 0.f));
        eng::GameObject* cam = eng::GameObject::Create("OrbitCamera");
        cam->transform()->SetParent(pivot->transform(), false);
        auto* controls = cam->AddComponent<CameraControls>();
        // The pivot is kept in the fixture so that tests can read its turn or destroy the whole
        // rig through it.
        controls->CameraPivot = pivot;
        controls->TargetBody = playerObject;
        GameManager::GetInstance()->cameraCtrl = controls;
        return controls;
    }

    // A level-up ends on the buff cards a second later, which pause the game: this waits for
    // them and puts them away unchosen, so the game plays on.
    bool DismissBuffCards() {
        // False means that no cards came within two seconds, or that the game did not return to
        // Play after they were put away.
        UIManager& ui = UIManager::GetInstance();
        if (!RunUntil([&] { return ui.viewDic.contains(PathData::View_BuffView); }, 2.0)) return false;
        ui.HideView(PathData::View_BuffView);
        RunFor(0.3);   // the closing shrink
        return GameManager::GetInstance()->CheckGameState(GameState::Play);
    }

    eng::GameObject* pivot = nullptr;
};

// ---- the attack

TEST_F(PlayerCombatTest, TheAttackHitsAtExactlyItsRangeAndMissesJustBeyond) {
    struct Case {
        float distance;
        bool isHit;
    };
    // The three rows stand exactly on the limit, a tenth beyond it and well inside it, so the
    // comparison with the range must include equality.
    for (const Case& c : std::vector<Case>{{static_cast<float>(kRange0), true},
                                           {static_cast<float>(kRange0) + 0.1f, false},
                                           {0.5f, true}}) {
        Build(MonsterType::Fuzhu);
        // An enemy left in the list from the row before could be picked as the target in place of
        // this row's.
        GameManager::GetInstance()->enemys.clear();
        BaseEnemy* enemy = SpawnEnemy(glm::vec3(c.distance, 0.f, 0.f));
        ASSERT_NE(enemy, nullptr);
        ASSERT_EQ(enemy->hp, kHp0);

        player->Atk();
        EXPECT_EQ(player->playerState, States::Atk) << "the blow plays in reach or not";
        EXPECT_EQ(player->nearEnemy.Get(), c.isHit ? enemy : nullptr) << "distance " << c.distance;
        PlayOutAttack();
        EXPECT_EQ(enemy->hp, c.isHit ? kHp0 - player->atkValue : kHp0) << "distance " << c.distance;
        eng::Destroy(enemy->gameObject());
        Frame();
    }
}

// The distances are 1.9, √(1.2² + 0.9²) = 1.5 and 1.5. The first in the list is not the nearest,
// so the search must go on past it, and the tie at 1.5 stays with the one found earlier.
TEST_F(PlayerCombatTest, TheAttackTurnsTowardsTheNearestEnemyAtItsOwnHeight) {
    Build(MonsterType::Fuzhu);
    SpawnEnemy(glm::vec3(-1.9f, 0.f, 0.f));
    BaseEnemy* nearest = SpawnEnemy(glm::vec3(1.2f, 0.9f, 0.f));   // 1.5 m away, above the creature
    SpawnEnemy(glm::vec3(0.f, 0.f, -1.5f));                         // as near, but later in the list

    player->Atk();
    EXPECT_EQ(player->nearEnemy.Get(), nearest);
    RunFor(0.4);
    // The turn ignores the difference in height. Aimed straight at the enemy, the forward
    // direction would be (1.2, 0.9, 0) ÷ 1.5 = (0.8, 0.6, 0) instead of (1, 0, 0).
    const glm::vec3 forward = playerObject->transform()->forward();
    EXPECT_NEAR(forward.x, 1.f, 1e-3);
    EXPECT_NEAR(forward.y, 0.f, 1e-4) << "it does not tip up towards the enemy";
    EXPECT_NEAR(playerObject->transform()->up().y, 1.f, 1e-4);
}

// An empty list is not the same as an enemy out of reach: there the blow still plays with no
// target, here the creature stays idle, its clip and sound do not start and the joystick keeps
// working.
TEST_F(PlayerCombatTest, WithNoEnemyTheAttackDoesNotStart) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    player->Atk();
    Frames(4);
    EXPECT_EQ(player->playerState, States::Idle);
    EXPECT_FALSE(player->isWaitAnimFinish);
    EXPECT_TRUE(stick->isMove);
    EXPECT_EQ(Playing("fuzhuAtk"), 0);
}

TEST_F(PlayerCombatTest, AHitFrameFindsNoTargetOnceItIsDeadOrGone) {
    Build(MonsterType::Fuzhu);
    BaseEnemy* dead = SpawnEnemy(glm::vec3(1.f, 0.f, 0.f));
    player->Atk();
    ASSERT_EQ(player->nearEnemy.Get(), dead);
    // Just the state is changed and the health stays full, so the unchanged health below shows
    // that the state alone holds the blow back.
    dead->states = States::Die;
    // The hit event is called by hand, so the target can be changed between the choice made in Atk
    // and the blow.
    player->AtkTakeEvent();
    EXPECT_EQ(dead->hp, kHp0);

    dead->states = States::Idle;
    eng::Destroy(dead->gameObject());
    Frame();
    // The reference to the target tests false once the object is destroyed, so the hit event can
    // ask it without touching freed memory.
    EXPECT_FALSE(player->nearEnemy);
    tarsuvo_test::LogCapture log;
    player->AtkTakeEvent();
    EXPECT_EQ(log.size(), 0u) << "nothing to reach through, nothing to complain about";
}

TEST_F(PlayerCombatTest, AnAttackFromAMealCancelsIt) {
    Build(MonsterType::Fuzhu);
    SpawnEnemy(glm::vec3(1.f, 0.f, 0.f));
    player->SwitchState(States::Eat);
    // The meal's sound must be heard first, or its silence after the attack would prove nothing.
    ASSERT_TRUE(RunUntil([] { return Playing(PathData::Sound_ZEat) == 1; }));
    player->Atk();
    EXPECT_EQ(player->playerState, States::Atk);
    EXPECT_FALSE(player->isEat);
    EXPECT_EQ(Playing(PathData::Sound_ZEat), 0);
}

// ---- damage and death

TEST_F(PlayerCombatTest, AHitOfMoreThanItsHealthKillsItWithoutAHurt) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    Saved().HP = 3;
    // 3 − 5 would be −2; the health stops at 0, while the tip still shows the whole blow.
    player->Hurt(-5, true);
    EXPECT_EQ(Saved().HP, 0);
    EXPECT_EQ(player->playerState, States::Die);
    EXPECT_FALSE(player->isWaitAnimFinish) << "no hurt clip was started";
    EXPECT_EQ(Heading(), "Die");
    EXPECT_FALSE(stick->isMove);
    EXPECT_TRUE(HasTip("-5"));
    EXPECT_NE(canvas->Find("HitImg"), nullptr) << "the hurt flash";
    EXPECT_TRUE(RunUntil([] { return Playing("fuzhuDie") == 1; }));

    player->SetHP(20, false);
    EXPECT_EQ(Saved().HP, 0) << "the dead are not healed";
    // Longer than the one second after which the result screen is asked for, and the creature must
    // still be in Die.
    RunFor(1.5);
    EXPECT_EQ(player->playerState, States::Die);
}

TEST_F(PlayerCombatTest, AHitTheCreatureSurvivesPlaysTheHurtClip) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    player->Hurt(-12, true);
    EXPECT_EQ(Saved().HP, kHp0 - 12);
    EXPECT_EQ(player->playerState, States::Hurt);
    EXPECT_FALSE(stick->isMove);
    EXPECT_TRUE(HasTip("-12"));

    // Fills the health and puts the creature back to Idle, so the second blow is measured from
    // kHp0 again and the state check does not see the first one's hurt.
    player->InitData(true);
    player->Hurt(-1, false);
    EXPECT_EQ(Saved().HP, kHp0 - 1);
    EXPECT_EQ(player->playerState, States::Idle) << "the survival drain hurts without the clip";
}

TEST_F(PlayerCombatTest, DefenceSoftensAnEnemysBlowAndTheQaBlowAlike) {
    // Needed before the second source can strike: it sends the "hurt" command through the
    // automation port.
    GameAutomation::Register();
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    BaseEnemy* enemy = SpawnEnemy(glm::vec3(0.5f, 0.f, 0.f));
    ASSERT_NE(enemy, nullptr);
    // One way of dealing a blow. Both go through the same rows, so a path that left out the
    // defence would fail on its own.
    struct Source {
        const char* what;
        std::function<void(int)> strike;
    };
    const std::vector<Source> sources = {
        {"an enemy's bite", [&](int blow) { enemy->atkValue = blow; enemy->AtkEvent(); }},
        {"the QA port's hurt",
         [](int blow) {
             // The answer is checked as well, so a refused command is reported as such and not
             // just as a blow that took nothing.
             const auto answer = nlohmann::json::parse(
                 eng::Automation::Commands().Execute({{"cmd", "hurt"}, {"amount", blow}}));
             EXPECT_TRUE(answer.value("ok", false)) << answer;
         }},
    };
    struct Guard {
        float defense;
        int blow, taken;
    };
    // kDefenseK 200: 40 × 200 ÷ 240 = 33.3 → 34; a defence of 200 halves; 600 leaves 1 of 3.
    const std::vector<Guard> guards = {{0.f, 40, 40}, {40.f, 40, 34}, {200.f, 40, 20}, {600.f, 3, 1}};
    // The loss is blow × 200 ÷ (200 + defence), rounded up: 40 × 200 ÷ 400 = 20, and 3 × 200 ÷ 800
    // = 0.75 becomes 1.
    for (const Source& source : sources) {
        for (const Guard& g : guards) {
            SCOPED_TRACE(testing::Message() << source.what << ", defence " << g.defense);
            // The health is filled before each blow, as the eight blows together take 2 × (40 + 34
            // + 20 + 1) = 190. The defence is set after this call, so that it is the value in
            // force when the blow lands.
            player->InitData(true);
            player->defense = g.defense;
            const int before = Saved().HP;
            source.strike(g.blow);
            EXPECT_EQ(before - Saved().HP, g.taken);
            EXPECT_TRUE(HasTip("-" + std::to_string(g.taken))) << "the tip shows what it took";
            RunFor(1.0);   // the hurt clip and the tips are over
        }
    }
}

TEST_F(PlayerCombatTest, HealingNeverEntersHurtAndStopsAtMaxHealth) {
    Build(MonsterType::Fuzhu);
    // Starts low so that the first gain fits whole, 20 + 10 = 30, and just the second one meets
    // the limit of kHp0.
    Saved().HP = 20;
    player->SetHP(10, true);
    EXPECT_EQ(Saved().HP, 30);
    EXPECT_EQ(player->playerState, States::Idle);
    player->SetHP(1000, true);
    EXPECT_EQ(Saved().HP, kHp0);
}

TEST_F(PlayerCombatTest, InvincibilityShowsTheBlowButKeepsTheHealth) {
    Build(MonsterType::Fuzhu);
    player->Invincible(3.f);
    player->Hurt(-5, true);
    EXPECT_EQ(Saved().HP, kHp0);
    EXPECT_EQ(player->playerState, States::Idle);
    EXPECT_TRUE(HasTip("-5")) << "the tip shows all the same";
    EXPECT_NE(canvas->Find("HitImg"), nullptr);
    player->SetHP(-10, false);
    player->SetHP(+10, false);
    EXPECT_EQ(Saved().HP, kHp0);
}

TEST_F(PlayerCombatTest, OverlappingInvincibilityEndsWithTheFirstTimerInRealTime) {
    Build(MonsterType::Fuzhu);
    GameManager::GetInstance()->SetGameState(GameState::Stop);   // real time runs on regardless
    const double start = RealNow();
    // The first timer ends at 3.0 s. The second starts at 1.0 s and would end at 6.0 s, but both
    // clear the same flag, so it is down from 3.0 s on; 6.5 s lies past both.
    player->Invincible(3.f);
    RunUntilAt(start, 1.0);
    player->Invincible(5.f);
    RunUntilAt(start, 2.95);
    EXPECT_TRUE(player->isInvincible);
    RunUntilAt(start, 3.05);
    EXPECT_FALSE(player->isInvincible) << "the earliest timer lifts it";
    RunUntilAt(start, 6.5);
    EXPECT_FALSE(player->isInvincible);
}

TEST_F(PlayerCombatTest, ARevivalProtectsForThreeSeconds) {
    Build(MonsterType::Fuzhu);
    const double start = RealNow();
    player->ResurgencePlayer(true);
    EXPECT_TRUE(player->isInvincible);
    RunUntilAt(start, 2.95);
    EXPECT_TRUE(player->isInvincible);
    RunUntilAt(start, 3.05);
    EXPECT_FALSE(player->isInvincible);
}

TEST_F(PlayerCombatTest, AFinishedGameWithNoHealthLeftTakesNoChange) {
    struct Case {
        GameState state;
        int hp;
        int expected;   // after +10
    };
    Build(MonsterType::Fuzhu);
    // Both conditions are needed to refuse the change: a finished game with 5 left goes to 15, and
    // a running game at 0 goes to 10.
    const std::vector<Case> cases = {{GameState::Finsh, 0, 0}, {GameState::Finsh, 5, 15}, {GameState::Play, 0, 10}};
    for (const Case& c : cases) {
        player->InitData(true);
        GameManager::GetInstance()->gameState = c.state;
        // Set after InitData, which fills the health up.
        Saved().HP = c.hp;
        player->SetHP(10, false);
        EXPECT_EQ(Saved().HP, c.expected) << "state " << static_cast<int>(c.state) << ", HP " << c.hp;
    }
}

// ---- experience

TEST_F(PlayerCombatTest, AFreshCreatureStartsAtItsKindsFirstLevel) {
    Build(MonsterType::Fuzhu);
    EXPECT_EQ(Saved().exValue, kEx0);
    EXPECT_EQ(player->GetPlayerStar(), 0);
    EXPECT_EQ(player->GetPlayerLv(), 1);
    Build(MonsterType::DaXie);
    EXPECT_EQ(Saved().exValue, kEx1);
    EXPECT_EQ(player->GetPlayerStar(), 0);
    // Levels run on across kinds: the second kind starts above the kUp0 steps of the first, while
    // its stars count from 0 again.
    EXPECT_EQ(player->GetPlayerLv(), 1 + kUp0);
}

TEST_F(PlayerCombatTest, EachGainAddsAtMostOneStepScaledByTheExperienceBuff) {
    struct Case {
        int startEx;
        int gain;
        double extraEx;
        int endEx;
        int star;
        int level;
        bool isLevelUp;
    };
    // A step is 100 here, and stars are the whole steps above the starting 100: 550 has 4, 650 has
    // 5, and the level is one more. The buff is applied before the cap, so 90 × 1.5 = 135 is cut
    // to 100. In the last row, simply cutting off the double product would give 162.
    const std::vector<Case> cases = {
        {100, 250, 1.0, 200, 1, 2, true},         // capped at one step
        {100, 50, 1.0, 150, 0, 1, false},
        {150, 50, 1.0, 200, 1, 2, true},
        {550, 100, 1.0, 650, 5, 6, true},         // the last step still levels up
        {650, 100, 1.0, 750, 6, 7, false},        // beyond the last step: no level-up
        {100, 40, 1.5, 160, 0, 1, false},         // the buff scales the gain
        {100, 90, 1.5, 200, 1, 2, true},          // 135, then capped at one step
        {100, 7, 1.5, 110, 0, 1, false},          // 10.5 rounds down
        {100, 90, 0.7, 163, 0, 1, false},         // 62.99... in doubles, 63 in the game
    };
    Build(MonsterType::Fuzhu);
    for (const Case& c : cases) {
        Saved().exValue = c.startEx;
        Saved().extraEx = c.extraEx;
        const int startLevel = player->GetPlayerLv();
        // The saved level is first made equal to the computed one. If it lagged behind, even a
        // gain too small for a step would raise it, and the rows without a level-up would fail.
        Saved().Level = startLevel;
        player->UpdateExp(c.gain);
        const std::string what = "from " + std::to_string(c.startEx) + " gaining " + std::to_string(c.gain);
        EXPECT_EQ(Saved().exValue, c.endEx) << what;
        EXPECT_EQ(player->GetPlayerStar(), c.star) << what;
        EXPECT_EQ(player->GetPlayerLv(), c.level) << what;
        EXPECT_EQ(Saved().Level, c.isLevelUp ? startLevel + 1 : startLevel) << what;
        EXPECT_EQ(player->isUp, c.isLevelUp) << what;
        // The cards must go before the next row, since a level-up is refused while the game is
        // paused.
        if (c.isLevelUp) {
            EXPECT_TRUE(DismissBuffCards()) << what;
        }
    }
}

TEST_F(PlayerCombatTest, ALevelUpRaisesTheLevelAndHoldsInputForOneSecond) {
    GameView* hud = ShowHud();
    ASSERT_NE(hud, nullptr);
    Build(MonsterType::Fuzhu);
    const double start = RealNow();
    player->UpdateExp(kEx0);
    EXPECT_EQ(Saved().Level, 2);
    // The new level is in the stored data at once, before the second is over and the cards come.
    EXPECT_EQ(Stored()["playerData"]["Level"], 2);
    EXPECT_EQ(hud->lvText->text, "2");
    EXPECT_TRUE(player->isUp);
    EXPECT_FALSE(IsInputOn());

    // The experience of this gain counts, which brings the computed level to 3, but the saved
    // level waits at 2 because isUp is still set.
    player->UpdateExp(kEx0);
    EXPECT_EQ(Saved().Level, 2) << "one level-up at a time";
    RunUntilAt(start, 0.95);
    EXPECT_TRUE(player->isUp);
    // Asks about loading as well as open views, so even a request for the cards made too early
    // would be caught.
    EXPECT_FALSE(UIManager::GetInstance().IsViewOpenOrLoading(PathData::View_BuffView));
    RunUntilAt(start, 1.05);
    EXPECT_FALSE(player->isUp);
    EXPECT_TRUE(UIManager::GetInstance().IsViewOpenOrLoading(PathData::View_BuffView))
        << "the second is up: the buff cards come";
    RunFor(0.2);
    EXPECT_TRUE(GameManager::GetInstance()->CheckGameState(GameState::Stop)) << "the cards pause the game";

    ASSERT_TRUE(DismissBuffCards());
    EXPECT_TRUE(IsInputOn());
    // A gain of 1 is no step in itself. It is enough because each gain compares the saved level
    // with the computed one, 2 against 3 here.
    player->UpdateExp(1);
    EXPECT_EQ(Saved().Level, 3) << "the next gain catches up by one";
}

TEST_F(PlayerCombatTest, ALevelUpIsRefusedWhileThePauseLasts) {
    Build(MonsterType::Fuzhu);
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    player->UpdateExp(kEx0);
    // The pause holds back the level, not the experience: the step is added in full.
    EXPECT_EQ(Saved().exValue, 2 * kEx0);
    EXPECT_EQ(Saved().Level, 1);
    EXPECT_FALSE(player->isUp);
    EXPECT_TRUE(IsInputOn());

    GameManager::GetInstance()->RecoverState();
    ASSERT_TRUE(GameManager::GetInstance()->CheckGameState(GameState::Play));
    // The experience is now 3 × kEx0, which makes level 3, but one gain raises the saved level by
    // one, from 1 to 2.
    player->UpdateExp(kEx0);
    EXPECT_EQ(Saved().Level, 2) << "behind the computed 3, caught up by one";
    EXPECT_EQ(player->GetPlayerLv(), 3);
}

TEST_F(PlayerCombatTest, TheLevelUpsSecondRunsOnWhilePaused) {
    Build(MonsterType::Fuzhu);
    player->UpdateExp(kEx0);
    ASSERT_TRUE(player->isUp);
    // The pause comes after the level-up has begun; put before it, it would refuse the level-up,
    // as the test above shows.
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    RunFor(1.1);
    EXPECT_FALSE(player->isUp);
}

TEST_F(PlayerCombatTest, BuffsGoToTheSavedGame) {
    Build(MonsterType::Fuzhu);
    // A copy and not a reference, so the sums below are measured from the values before the buffs.
    const PlayerData before = Saved();
    player->UpBuff(BuffType::Atk);
    player->UpBuff(BuffType::HP);
    player->UpBuff(BuffType::Ex);
    EXPECT_EQ(Saved().extraAtkValue, before.extraAtkValue + 5);
    EXPECT_EQ(Saved().extraHp, before.extraHp + 20);
    EXPECT_DOUBLE_EQ(Saved().extraEx, before.extraEx + 0.1);
}

// ---- evolution

TEST_F(PlayerCombatTest, TheEvolutionRunsItsSevenSecondsAndSwapsTheModelAtFour) {
    GameView* hud = ShowHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->monsterMsgCtrl);
    // The rig stands before Build, so the creature finds a camera to give its kind's rest offset
    // to, as the check after Build expects.
    CameraControls* camera = MakeCameraRig(40.f);
    Build(MonsterType::Fuzhu);
    EXPECT_EQ(camera->cameraStartPos, glm::vec3(0.1f, 0.6f, -3.1f)) << "the kind's rest offset";
    // Full is the starting kEx0 plus kUp0 steps of kEx0. The 40 on top must not be carried over
    // into the new kind.
    Saved().exValue = kEx0 + kUp0 * kEx0 + 40;   // full, and a little over
    Saved().Level = 1 + kUp0;
    // The extra 4 and the low health are there to be seen after the swap: the new form must come
    // to kHp1 + 4, not keep the 9.
    Saved().extraHp = 4;
    Saved().HP = 9;
    Frame();

    const double start = RealNow();
    player->Upgrade();
    EXPECT_TRUE(player->isUpgrade);
    EXPECT_FALSE(IsInputOn());
    // The saved kind changes at the start, three to four seconds before the creature's own
    // monsterType and model do. In between the two differ, and a game loaded from that data would
    // already have the new kind.
    EXPECT_EQ(Saved().modelType, 1);
    EXPECT_EQ(Stored()["playerData"]["modelType"], 1);
    EXPECT_TRUE(camera->isRotate);
    const glm::vec3 turned = pivot->transform()->localEulerAngles();
    // The rig began with a pitch of 30; the evolution brings it to 15.
    EXPECT_NEAR(turned.x, 15.f, 1e-3);
    // remainder folds the difference into −180..180, so a yaw of 40 read back as −320 still counts
    // as the same.
    EXPECT_NEAR(std::remainder(turned.y - 40.f, 360.f), 0.f, 1e-3) << "its yaw is kept";
    EXPECT_NEAR(std::remainder(turned.z, 360.f), 0.f, 1e-3);

    // The light may need some frames to load, so its first appearance is waited for before its
    // place and sound are checked.
    ASSERT_TRUE(RunUntil([this] { return Named(PathData::Pre_UPEffect).size() == 1; }));
    eng::GameObject* light = Named(PathData::Pre_UPEffect).front();
    EXPECT_EQ(light->transform()->position(), playerObject->transform()->position());
    EXPECT_EQ(Playing(PathData::Sound_Light), 1);

    RunUntilAt(start, 2.7);
    EXPECT_EQ(Playing(PathData::Sound_LightOver), 0);
    EXPECT_FLOAT_EQ(playerObject->transform()->localScale().x, 1.f);
    RunUntilAt(start, 3.0);
    EXPECT_EQ(Playing(PathData::Sound_LightOver), 1);
    RunUntilAt(start, 3.9);
    // Between 0.1 and 1 shows the shrink under way just before the swap, with the old model still
    // in place.
    const float shrinking = playerObject->transform()->localScale().x;
    EXPECT_LT(shrinking, 1.f);
    EXPECT_GT(shrinking, 0.1f);
    EXPECT_EQ(Model()->name, "Prefabs/Monster/Fuzhu");
    EXPECT_EQ(player->monsterType, MonsterType::Fuzhu);

    RunUntilAt(start, 4.1);
    EXPECT_EQ(Model()->name, "Prefabs/Monster/DaXie");
    EXPECT_EQ(player->monsterType, MonsterType::DaXie);
    EXPECT_TRUE(hud->monsterMsgCtrl->gameObject()->activeSelf());
    EXPECT_EQ(Saved().exValue, kEx1) << "what was over the old kind's last step is dropped";
    EXPECT_EQ(Saved().Level, 1 + kUp0);
    EXPECT_EQ(Saved().HP, kHp1 + 4);
    EXPECT_EQ(Saved().maxHP, kHp1 + 4);
    EXPECT_EQ(player->atkValue, kAtk1 + Saved().extraAtkValue + 20);
    EXPECT_EQ(camera->cameraStartPos, glm::vec3(0.f, 0.9f, -4.2f));
    EXPECT_LT(playerObject->transform()->localScale().x, 0.5f) << "growing back from small";

    RunUntilAt(start, 5.4);
    EXPECT_FLOAT_EQ(playerObject->transform()->localScale().x, 1.f);
    // The creature has been full size since 5.4 s at the latest, yet input stays blocked and the
    // light stays on until the whole sequence ends.
    RunUntilAt(start, 6.9);
    EXPECT_TRUE(player->isUpgrade);
    EXPECT_FALSE(IsInputOn());
    EXPECT_TRUE(light->activeSelf());

    RunUntilAt(start, 7.2);
    EXPECT_FALSE(player->isUpgrade);
    EXPECT_TRUE(IsInputOn());
    EXPECT_FALSE(camera->isRotate);
    EXPECT_FALSE(hud->monsterMsgCtrl->gameObject()->activeSelf());
    EXPECT_TRUE(IsPooled(light)) << "the light goes back to the pool";
}

TEST_F(PlayerCombatTest, NoBlowLandsWhileItEvolvesAndTheNewFormStartsFullAndBrieflyProtected) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    Saved().exValue = kEx0 + kUp0 * kEx0;
    Saved().HP = 30;
    const double start = RealNow();
    player->Upgrade();
    // Before the swap, just after it, and at the very end of the sequence.
    for (double at : {1.0, 4.2, 6.9}) {
        SCOPED_TRACE(at);
        RunUntilAt(start, at);
        ASSERT_TRUE(player->isUpgrade);
        // Read anew at each moment, because the health is 30 before the swap and kHp1 after it.
        const int before = Saved().HP;
        player->Hurt(-25, true);
        // Health can be taken in two ways, a blow through Hurt and a direct change through SetHP;
        // neither may get through while the creature evolves.
        player->SetHP(-1, false);
        EXPECT_EQ(Saved().HP, before);
        EXPECT_NE(player->playerState, States::Hurt);
    }
    EXPECT_EQ(Saved().HP, kHp1) << "the new form starts with its full health";

    RunUntilAt(start, 7.2);
    ASSERT_FALSE(player->isUpgrade);
    EXPECT_TRUE(player->isInvincible) << "a moment to get its bearings";
    player->Hurt(-25, true);
    EXPECT_EQ(Saved().HP, kHp1);
    // The protection is counted from the end of the sequence at 7.0 s, with 0.2 s of margin.
    RunUntilAt(start, 7.0 + PlayerCtrl::kUpgradeGraceTime + 0.2);
    EXPECT_FALSE(player->isInvincible);
    player->Hurt(-25, true);
    EXPECT_EQ(Saved().HP, kHp1 - 25) << "blows land again (defence 4 keeps 24.5 of 25, rounded up)";
}

TEST_F(PlayerCombatTest, TheLastKindDoesNotEvolve) {
    Build(MonsterType::DaXie);
    // The saved kind is set by hand to agree with the creature just built, so both name the last
    // kind when Upgrade is asked.
    Saved().modelType = 1;
    player->Upgrade();
    EXPECT_FALSE(player->isUpgrade);
    EXPECT_EQ(Saved().modelType, 1);
    EXPECT_TRUE(IsInputOn());
}

// ---- buff effects

TEST_F(PlayerCombatTest, TwoRequestsForOneEffectWhileItLoadsShowOneAndPoolTheOther) {
    Build(MonsterType::Fuzhu);
    player->GetBuffEffect(kAtkEffect);
    // Comes before the first request has finished loading, when there is no shown effect yet to
    // refuse it by. Both loads therefore complete, and the surplus object must be put away on
    // arrival.
    player->GetBuffEffect(kAtkEffect);
    ASSERT_TRUE(RunUntil([this] { return Named(kAtkEffect).size() == 2; }));
    Frame();

    std::vector<eng::GameObject*> shown, pooled;
    for (eng::GameObject* go : Named(kAtkEffect)) (go->activeSelf() ? shown : pooled).push_back(go);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(pooled.size(), 1u);
    EXPECT_TRUE(IsPooled(pooled.front()));
    ASSERT_EQ(player->effectDic.size(), 1u);
    EXPECT_EQ(player->effectDic[kAtkEffect].Get(), shown.front());

    // One at a time: asking again while it shows brings nothing.
    player->GetBuffEffect(kAtkEffect);
    // Leaves time for a further object to turn up, had the request been let through.
    Frames(3);
    EXPECT_EQ(Named(kAtkEffect).size(), 2u);
    EXPECT_FALSE(pooled.front()->activeSelf());

    // Once it has gone back, the next request shows one again (the pooled one, at once).
    PoolManager::GetInstance().PushObj(kAtkEffect, shown.front());
    player->GetBuffEffect(kAtkEffect);
    // No frame is run in between: the pool hands its object out within the call. The count of 2
    // below shows that nothing new was made.
    ASSERT_TRUE(player->effectDic[kAtkEffect]);
    EXPECT_TRUE(player->effectDic[kAtkEffect]->activeSelf());
    EXPECT_EQ(Named(kAtkEffect).size(), 2u);
}

}  // namespace

namespace {

// The rampage: doubled blows for thirty seconds of game time, which a pause does not use up.
TEST_F(PlayerCombatTest, ARampageDoublesTheBlowsForThirtyGameSeconds) {
    Build(MonsterType::Fuzhu);
    player->StartRampage();
    EXPECT_EQ(player->doubleScale, 2);
    BaseEnemy* enemy = SpawnEnemy(glm::vec3(0.5f, 0.f, 0.f));
    ASSERT_NE(enemy, nullptr);
    player->Atk();
    PlayOutAttack();
    // A doubled blow can be more than the enemy has, and its health stops at 0.
    EXPECT_EQ(enemy->hp, std::max(0, kHp0 - 2 * player->atkValue));

    // Forty seconds are more than the whole rampage, so one counted in real time would be over
    // before the check.
    eng::Time::SetTimeScale(0.f);
    RunFor(40.0);
    EXPECT_EQ(player->doubleScale, 2) << "a paused world does not use the rampage up";
    eng::Time::SetTimeScale(1.f);
    // The attack above has already used some of the rampage. Stopping 3 s short leaves room for
    // it, and the last 3 s then lead past the end for certain.
    RunFor(PlayerCtrl::kRampageTime - 3.0);
    EXPECT_EQ(player->doubleScale, 2);
    RunFor(3.0);
    EXPECT_EQ(player->doubleScale, 1);
    EXPECT_EQ(player->rampageLeft, 0.f);
}

// With the shake setting on, a blow jolts the orbit camera for a quarter second and then leaves
// it where the same blow without the shake leaves it; with the setting off it never shakes.
TEST_F(PlayerCombatTest, TheShakeSettingJoltsTheCameraOnABlow) {
    glm::vec3 jolted[2];
    glm::vec3 settled[2];
    // The run without the shake comes first and gives the positions to compare with, in index 0;
    // index 1 holds the run with it.
    for (const bool isShake : {false, true}) {
        Build(MonsterType::Fuzhu);
        CameraControls* camera = MakeCameraRig(0.f);
        DataManager::GetInstance().gameData.isShake = isShake;
        Frames(2);
        // The false leaves out the hurt clip; even a blow of 1 sets the shake off.
        player->Hurt(-1, false);
        Frame();
        EXPECT_EQ(camera->IsShaking(), isShake);
        Frames(3);
        // Taken after the same number of frames in both runs, so any other movement of the camera
        // is alike and the difference is the shake's.
        jolted[isShake ? 1 : 0] = camera->transform()->position();
        // Longer than the quarter second of the shake, so the offset must be gone by the second
        // reading.
        RunFor(0.4);
        EXPECT_FALSE(camera->IsShaking());
        settled[isShake ? 1 : 0] = camera->transform()->position();
        // The pivot takes the camera with it, so the second run is not followed by two rigs.
        eng::Destroy(pivot);
        Frame();
    }
    EXPECT_GT(glm::distance(jolted[0], jolted[1]), 1e-3f) << "the view must visibly jolt";
    EXPECT_LT(glm::distance(settled[0], settled[1]), 1e-3f) << "the jolt is taken off again";
}

}  // namespace

namespace {

// A death brings up the lost panel of the result screen a second of real time later, with the
// game finished behind it.
TEST_F(PlayerCombatTest, TheResultScreenComesASecondAfterTheDeath) {
    Build(MonsterType::Fuzhu);
    const double start = RealNow();
    // Exactly the full health, so the creature dies at 0 with nothing to cut off.
    player->Hurt(-kHp0, true);
    ASSERT_EQ(player->playerState, States::Die);
    UIManager& ui = UIManager::GetInstance();
    RunUntilAt(start, 0.95);
    // This also counts a screen that is still loading, so it shows that the result has not even
    // been asked for yet. The wait below needs the view itself in viewDic.
    EXPECT_FALSE(ui.IsViewOpenOrLoading(PathData::View_ResultView));
    ASSERT_TRUE(RunUntil([&] { return ui.viewDic.contains(PathData::View_ResultView); }, 1.0));
    EXPECT_TRUE(GameManager::GetInstance()->CheckGameState(GameState::Finsh));
    eng::Transform* screen = ui.viewDic[PathData::View_ResultView]->transform();
    ASSERT_NE(screen->Find("view/failView"), nullptr);
    EXPECT_TRUE(screen->Find("view/failView")->gameObject()->activeSelf()) << "the lost panel";
    EXPECT_FALSE(screen->Find("view/winView")->gameObject()->activeSelf());
}

// The level-up that fills the last segment of the last kind wins the run: the won panel comes
// in place of the buff cards (its "继续" leads on to them).
TEST_F(PlayerCombatTest, FillingTheLastKindWinsTheRun) {
    Saved().modelType = 1;
    Build(MonsterType::DaXie);   // the table's last kind
    ASSERT_FALSE(player->IsRunWon());
    // Full is kEx1 × (kUp1 + 1), the start plus kUp1 steps, so the gain of kEx1 below lands
    // exactly on it.
    Saved().exValue = kEx1 * kUp1;   // one step short of full
    // Makes the saved level equal to the computed one, so the last step is an ordinary level-up by
    // one.
    Saved().Level = player->GetPlayerLv();
    player->UpdateExp(kEx1);
    ASSERT_TRUE(player->IsRunWon());
    UIManager& ui = UIManager::GetInstance();
    // The limit covers the level-up's one second of real time plus the loading of the screen.
    ASSERT_TRUE(RunUntil([&] { return ui.viewDic.contains(PathData::View_ResultView); }, 1.5));
    EXPECT_FALSE(ui.IsViewOpenOrLoading(PathData::View_BuffView)) << "the won panel comes first";
    EXPECT_TRUE(player->hasWon);
    eng::Transform* screen = ui.viewDic[PathData::View_ResultView]->transform();
    EXPECT_TRUE(screen->Find("view/winView")->gameObject()->activeSelf()) << "the won panel";
    RunFor(1.1);   // the panel's opening
    EXPECT_TRUE(IsInputOn()) << "the level-up's block is lifted for the panel";
}

}  // namespace
