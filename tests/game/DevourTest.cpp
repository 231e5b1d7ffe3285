// Devouring: what the creature's trigger offers and in which order it tests what it touches,
// targets offered again while they stay in reach, leaving, and the eat button's progress bar
// with the two meals it pays for (a body, a food prop).

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/enemy/BaseEnemy.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PropCtrl.h"
#include "game/player/TriggerArea.h"
#include "game/ui/CommonProgressCtrl.h"
#include "game/ui/CommonTipCtrl.h"
#include "game/ui/UIManager.h"
#include "tests/fixtures/fight/DevourWorld.h"

namespace {

// Out of the creature's reach: the hooks are called by hand.
const glm::vec3 kAway(20.f, 0.f, 20.f);
// Four units from kAway, so two targets can stand apart, and both lie some 28 units or more from
// the origin, where physics would not add contacts of its own to the hand-made calls.
const glm::vec3 kAway2(24.f, 0.f, 20.f);

// Tests reach the trigger in two ways. Those that place targets at kAway call Enter, Stay and Exit
// themselves and so choose the exact order. Those that place them within a unit of the origin let
// FixedStep produce the contacts, which also covers the repeated staying calls between steps.
class DevourTest : public tarsuvo_test::DevourWorld {
protected:
    // Each test starts from HP 150, moistrue 50 and hungry 50, and the expected totals below are
    // built on these numbers. With a maximum HP of 250, even the largest gain here, 30 from the
    // berries, ends at 180 and is not cut off.
    DevourTest() {
        // The prefab's name equals its path because the devour test looks the spawned effect up by
        // that name.
        extra.Write("Prefabs/Eat.prefab.json", R"({"name": "Prefabs/Eat"})");
        // Room below the top for every gain.
        Saved().HP = 150;
        Saved().moistrue = 50;
        Saved().hungry = 50;
        DataManager::GetInstance().SaveGameData();
    }

    // These three run the trigger's handler at once with the object's collider. No step passes, so
    // a check right after the call sees what the handler alone did.
    void Enter(eng::GameObject* go) { mouth->OnTriggerEnter(ColliderOf(go)); }
    void Stay(eng::GameObject* go) { mouth->OnTriggerStay(ColliderOf(go)); }
    void Exit(eng::GameObject* go) { mouth->OnTriggerExit(ColliderOf(go)); }

    // Null until a meal has started: the test that eats without a target relies on this to show
    // that no bar was made.
    CommonProgressCtrl* Bar() { return UIManager::GetInstance().progress.Get(); }
    // A bar that merely exists does not count. It must also be shown and its tween still active,
    // which tells a running meal from one that was cancelled or has finished.
    bool IsBarRunning() { return Bar() && Bar()->gameObject()->activeSelf() && Bar()->m_tweener.IsActive(); }
    // Gives an empty string without a bar or a label, so a missing bar fails the comparison
    // instead of crashing the test.
    std::string BarCaption() { return Bar() && Bar()->msgLable ? Bar()->msgLable->text : std::string(); }

    // The texts of the tips on screen.
    std::vector<std::string> TipTexts() {
        std::vector<std::string> out;
        // Several tips can be up at once, so all objects are searched and hidden ones skipped.
        // Callers look for their text among the results and do not depend on the order.
        world.ForEachObject([&](eng::GameObject* go) {
            if (go->name != "UI/Tip" || !go->activeInHierarchy()) return;
            if (auto* tip = go->GetComponent<CommonTipCtrl>(); tip && tip->msg) out.push_back(tip->msg->text);
        });
        return out;
    }
    bool IsPlaying(const std::string& clip) {
        // Kept in a local so that begin and end belong to the same container.
        const auto playing = Playing();
        return std::find(playing.begin(), playing.end(), clip) != playing.end();
    }
    // Steps until the saved experience moves, at most `seconds`; true when it did.
    bool RunUntilPaid(int exBefore, double seconds) {
        // The limit guards against a meal that never pays. Callers pass slightly more than the
        // time left, such as 3.2 for a bar of 3 seconds.
        const double end = RealNow() + seconds;
        while (RealNow() < end) {
            FixedStep();
            // Checked after each step, so the caller regains control on the very step that paid,
            // before the body has had time to shrink or a neighbour to be offered.
            if (Saved().exValue != exBefore) return true;
        }
        return false;
    }
};

// ---- the order of tests on entering

TEST_F(DevourTest, TheBoxIsKnownByItsNameBeforeAnyTag) {
    struct Case {
        const char* what;
        std::function<eng::GameObject*()> make;
        int genes;   // level 1: the box's 600, and a body's own 2 for its death
    };
    // Both cases would be taken for something else if the name were not tested first: the body
    // would be offered for devouring and the pick-up would be consumed on touch.
    const std::vector<Case> cases = {
        {"a dead body named box", [this] { return SpawnBody(kAway)->gameObject(); }, 602},
        {"a pick-up named box", [this] { return MakePickUp("AtkProp", kAway2); }, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::GameObject* go = c.make();
        ASSERT_NE(go, nullptr);
        go->name = "box";
        const int atk = player->atkValue;
        // Read again for each case, because the box of the case before has already paid. The
        // body's own 2 genes arrive after this point, which is why they count in the 602.
        const int coins = Coins();
        Enter(go);
        EXPECT_FALSE(player->currentEnemy);
        EXPECT_FALSE(eatBtn->activeSelf());
        EXPECT_EQ(player->atkValue, atk);
        EXPECT_TRUE(go->activeSelf()) << "a pick-up would vanish at once; the box waits for its genes";
        // Long enough for the box's 600 and for the payment of the body's death, which both come
        // with a delay.
        RunSteps(1.3);
        EXPECT_EQ(Coins() - coins, c.genes);
        EXPECT_FALSE(go->activeSelf());
    }
}

// Covers two rules of the trigger: the body test comes before the prop test, and a prop counts as
// a target only while isReady is set.
TEST_F(DevourTest, ABodyGoesBeforeAPropAndAnUnripePropIsNoTarget) {
    // A body that also carries a food prop is a body.
    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    PropCtrl* alsoProp = body->gameObject()->AddComponent<PropCtrl>();
    // A fresh prop is ripe. Without this check the prop could have been passed over for being
    // unripe, and the test would not show that the body came first.
    ASSERT_TRUE(alsoProp->isReady);
    Enter(body->gameObject());
    EXPECT_EQ(player->currentEnemy.Get(), body);
    EXPECT_FALSE(player->currentProp);

    // A prop that is growing back is passed over on entering and while it stays.
    eatBtn->SetActive(false);
    PropCtrl* prop = MakeProp("D_Berry_Tree", kAway2);
    prop->isReady = false;
    Enter(prop->gameObject());
    Stay(prop->gameObject());
    EXPECT_FALSE(player->currentProp);
    EXPECT_FALSE(eatBtn->activeSelf());
    prop->isReady = true;
    // No new Enter is needed: a prop that ripens while the creature stands at it is picked up by
    // the next staying call.
    Stay(prop->gameObject());
    EXPECT_EQ(player->currentProp.Get(), prop);
}

// A prop is outlined through its own outlineObj, a body through its skin object. The whole list is
// compared, so an outline left behind on the earlier target would fail too.
TEST_F(DevourTest, ABodyIsOutlinedByItsSkinAndOffered) {
    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    PropCtrl* prop = MakeProp("D_Berry_Tree", kAway2);
    Enter(prop->gameObject());
    ASSERT_EQ(Outlined(), std::vector<eng::GameObject*>{prop->outlineObj.Get()});

    Enter(body->gameObject());
    EXPECT_EQ(Outlined(), std::vector<eng::GameObject*>{SkinOf(body)}) << "only the newest target is outlined";
    EXPECT_EQ(SkinOf(body)->name, "skin");
    EXPECT_TRUE(eatBtn->activeSelf());
    EXPECT_EQ(player->currentEnemy.Get(), body);
    EXPECT_EQ(player->currentProp.Get(), prop) << "the other target is kept";
}

TEST_F(DevourTest, NothingIsOfferedWhileTheEvolveButtonIsUp) {
    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    PropCtrl* prop = MakeProp("D_Berry_Tree", kAway2);
    // With this button up, both entering and staying must refuse. Each target goes through both
    // calls, since a check in just one of them would let the other raise the eat button.
    upBtn->SetActive(true);
    for (eng::GameObject* go : {body->gameObject(), prop->gameObject()}) {
        Enter(go);
        Stay(go);
    }
    EXPECT_FALSE(eatBtn->activeSelf());
    EXPECT_FALSE(player->currentEnemy);
    EXPECT_FALSE(player->currentProp);
    EXPECT_TRUE(Outlined().empty());
}

// ---- staying and leaving

TEST_F(DevourTest, StayingNeverReplacesTheOfferedTarget) {
    BaseEnemy* first = SpawnBody(kAway);
    BaseEnemy* second = SpawnBody(kAway2);
    ASSERT_TRUE(first && second);
    // Entering raises the eat button, and a raised button is what makes the following Stay for the
    // second body do nothing.
    Enter(first->gameObject());
    Stay(second->gameObject());
    EXPECT_EQ(player->currentEnemy.Get(), first);
    EXPECT_EQ(Outlined(), std::vector<eng::GameObject*>{SkinOf(first)});

    // With the button free again, the next one staying is offered.
    eatBtn->SetActive(false);
    Stay(second->gameObject());
    EXPECT_EQ(player->currentEnemy.Get(), second);
    EXPECT_TRUE(eatBtn->activeSelf());
    EXPECT_EQ(Outlined(), std::vector<eng::GameObject*>{SkinOf(second)});
}

// A body that was already in reach sends no second Enter. After the first one is eaten, its
// neighbour can be offered only through the staying calls.
TEST_F(DevourTest, AfterABodyIsEatenTheNextOneInReachIsOffered) {
    // Both bodies lie inside the mouth: real contacts through the physics steps.
    BaseEnemy* first = SpawnBody(glm::vec3(0.8f, 0.f, 0.f));
    BaseEnemy* second = SpawnBody(glm::vec3(-0.8f, 0.f, 0.f));
    ASSERT_TRUE(first && second);
    // Two steps let the physics find the contacts and report them to the trigger.
    FixedStep(2);
    ASSERT_TRUE(eatBtn->activeSelf());
    // The order in which physics reports the two contacts is not fixed, so either body may be the
    // first on offer and the test works out the other from it.
    BaseEnemy* offered = player->currentEnemy.Get();
    ASSERT_TRUE(offered == first || offered == second);
    BaseEnemy* other = offered == first ? second : first;
    FixedStep(5);
    EXPECT_EQ(player->currentEnemy.Get(), offered) << "staying keeps the target on offer";

    const int ex = Saved().exValue;
    player->Eat();
    // The bar takes 3 seconds, which leaves 0.2 as slack. The payment lowers the button, and the
    // next staying call from the other body can raise it again.
    ASSERT_TRUE(RunUntilPaid(ex, 3.2));
    FixedStep(2);
    EXPECT_EQ(player->currentEnemy.Get(), other);
    EXPECT_TRUE(eatBtn->activeSelf());
    EXPECT_EQ(Outlined(), std::vector<eng::GameObject*>{SkinOf(other)});
}

// The eaten body shrinks where it lies, still inside the mouth, so staying calls can go on for it.
// They must not raise the button or the outline again.
TEST_F(DevourTest, AnEatenBodyIsNotOfferedAgainWhileItShrinks) {
    BaseEnemy* body = SpawnBody(glm::vec3(0.8f, 0.f, 0.f));
    ASSERT_NE(body, nullptr);
    FixedStep(2);
    ASSERT_EQ(player->currentEnemy.Get(), body);
    const int ex = Saved().exValue;
    player->Eat();
    ASSERT_TRUE(RunUntilPaid(ex, 3.2));
    // Every step of the shrinking and beyond: the button stays down and nothing is outlined.
    for (int i = 0; i < 100; ++i) {
        // ASSERT ends the test at the first bad step and names it, where EXPECT would repeat the
        // failure for the remaining steps.
        FixedStep();
        ASSERT_FALSE(eatBtn->activeSelf()) << "step " << i;
        ASSERT_TRUE(Outlined().empty()) << "step " << i;
    }
    EXPECT_TRUE(body) << "the body stays until its own removal";
    EXPECT_EQ(Saved().exValue, ex + 40);
}

TEST_F(DevourTest, AfterTheBodyThePropBesideItIsEatenNotTheBodyAgain) {
    // A shrunk body does not leave the mouth: it stays the devour target until its removal.
    BaseEnemy* body = SpawnBody(glm::vec3(0.8f, 0.f, 0.f));
    ASSERT_NE(body, nullptr);
    // On the other side of the mouth from the body, so both are in contact from the start and each
    // fills its own slot, currentEnemy or currentProp.
    PropCtrl* prop = MakeProp("D_Berry_Tree", glm::vec3(-0.8f, 0.3f, 0.f));
    FixedStep(2);
    ASSERT_TRUE(player->currentEnemy && player->currentProp);
    const int ex = Saved().exValue;
    player->Eat();
    ASSERT_TRUE(RunUntilPaid(ex, 3.2));
    FixedStep(2);
    ASSERT_TRUE(eatBtn->activeSelf());
    EXPECT_EQ(Outlined(), std::vector<eng::GameObject*>{prop->outlineObj.Get()});

    // A body normally wins over a prop, so this second call has to pass over the one already
    // eaten. The caption shows which meal was chosen before anything is paid.
    player->Eat();
    EXPECT_EQ(BarCaption(), "食用中。。。");
    RunSteps(2.1);
    EXPECT_FALSE(prop->isReady);
    EXPECT_EQ(Saved().exValue, ex + 40) << "the body paid once";
    // Body 15 and berries 25 on top of 50 make 90. Eating the body twice would give 80 instead.
    EXPECT_EQ(Saved().hungry, 50 + 15 + 25);
}

// Leaving clears the slot of the kind that left and keeps the other, yet the button and the
// outline go down in both cases, even though the other target is still held.
TEST_F(DevourTest, LeavingWithdrawsOnlyItsOwnKind) {
    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    PropCtrl* prop = MakeProp("D_Berry_Tree", kAway2);
    struct Case {
        const char* leaving;
        eng::GameObject* go;
        bool isBodyKept, isPropKept;
    };
    const std::vector<Case> cases = {
        {"the prop", prop->gameObject(), true, false},
        {"the body", body->gameObject(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaving);
        // Both enter again in each case, which fills the slot the previous case emptied and raises
        // the button.
        Enter(body->gameObject());
        Enter(prop->gameObject());
        ASSERT_TRUE(eatBtn->activeSelf());
        Exit(c.go);
        EXPECT_FALSE(eatBtn->activeSelf());
        EXPECT_TRUE(Outlined().empty());
        EXPECT_EQ(static_cast<bool>(player->currentEnemy), c.isBodyKept);
        EXPECT_EQ(static_cast<bool>(player->currentProp), c.isPropKept);
    }
}

TEST_F(DevourTest, WalkingAwayWithdrawsTheTargetAndComingBackOffersItAgain) {
    PropCtrl* prop = MakeProp("D_Berry_Tree", glm::vec3(0.8f, 0.3f, 0.f));
    FixedStep(2);
    ASSERT_EQ(player->currentProp.Get(), prop);
    ASSERT_TRUE(eatBtn->activeSelf());
    // The creature is moved, not the prop, so the end of the contact must come from the physics
    // steps: the distance grows from under 1 unit to almost 11.
    playerObject->transform()->SetPosition(glm::vec3(-10.f, 0.f, 0.f));
    FixedStep(2);
    EXPECT_FALSE(player->currentProp);
    EXPECT_FALSE(eatBtn->activeSelf());
    EXPECT_TRUE(Outlined().empty());
    playerObject->transform()->SetPosition(glm::vec3(0.f));
    FixedStep(2);
    EXPECT_EQ(player->currentProp.Get(), prop);
    EXPECT_TRUE(eatBtn->activeSelf());
}

// ---- eating

TEST_F(DevourTest, DevouringPaysTheBodyAndHealsEvenWhileInvincible) {
    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    // 99 is not a multiple of ten, so the healing shows its rounding: a tenth is 9.9, and 9 is
    // paid.
    ASSERT_EQ(body->maxHp, 99);
    Enter(body->gameObject());
    // Ten seconds outlast the 3 seconds of the meal, so the invincibility is still on when the
    // healing arrives.
    player->Invincible(10.f);
    const int ex = Saved().exValue;

    player->Eat();
    EXPECT_EQ(player->playerState, States::Eat);
    EXPECT_TRUE(player->isEat);
    EXPECT_EQ(BarCaption(), "吞噬中。。。");
    EXPECT_EQ(player->eatProgress.Get(), Bar());
    // Together with the wait of 0.3 below, this pins the payment between 2.9 and 3.2 seconds.
    RunSteps(2.9);
    EXPECT_EQ(Saved().exValue, ex) << "three seconds of game time";

    ASSERT_TRUE(RunUntilPaid(ex, 0.3));
    EXPECT_EQ(Saved().exValue, ex + 40);
    EXPECT_EQ(Saved().HP, 150 + 9) << "a tenth of 99, rounded down, through invincibility";
    EXPECT_EQ(Saved().hungry, 65);
    EXPECT_EQ(Saved().moistrue, 60);
    EXPECT_FALSE(player->eatProgress);
    EXPECT_FALSE(player->isEat);
    EXPECT_FALSE(eatBtn->activeSelf());
    EXPECT_TRUE(Outlined().empty());
    EXPECT_EQ(player->currentEnemy.Get(), body) << "kept until the body leaves";

    // A few steps more, so that what the payment set off, the sound, the tip and the effect, is
    // there to be found.
    FixedStep(3);
    EXPECT_TRUE(IsPlaying("Sound/TunShi"));
    const auto tips = TipTexts();
    EXPECT_NE(std::find(tips.begin(), tips.end(), "+40"), tips.end());
    eng::GameObject* effect = eng::GameObject::Find("Prefabs/Eat");
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(glm::distance(effect->transform()->position(), player->effectPos->position()), 1e-4f);

    // It fades and shrinks to nothing within a second, and stays.
    RunSteps(1.1);
    // The body object must outlive its shrinking: the scale is read from it below, and its removal
    // is a separate event.
    ASSERT_TRUE(body);
    EXPECT_LT(body->transform()->localScale().x, 1e-3f);
    // The creature goes back to standing once the bar is done.
    EXPECT_EQ(player->playerState, States::Idle);
}

TEST_F(DevourTest, EatPrefersTheCorpseToTheProp) {
    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    PropCtrl* prop = MakeProp("D_Berry_Tree", kAway2);
    Enter(body->gameObject());
    Enter(prop->gameObject());   // touched last, and still the second choice
    const int ex = Saved().exValue;
    player->Eat();
    EXPECT_EQ(BarCaption(), "吞噬中。。。");
    ASSERT_TRUE(RunUntilPaid(ex, 3.2));
    // From 50, the body leads to 65 and the berries would lead to 75, so this value alone tells
    // which meal was paid.
    EXPECT_EQ(Saved().hungry, 65) << "the body's 15, not the berries' 25";
    EXPECT_TRUE(prop->isReady);
    EXPECT_EQ(player->currentProp.Get(), prop);
}

TEST_F(DevourTest, EatingAPropTakesItsTimeAndFeedsFromItsRow) {
    PropCtrl* prop = MakeProp("D_Berry_Tree", kAway2);
    Enter(prop->gameObject());
    player->Eat();
    EXPECT_EQ(BarCaption(), "食用中。。。");
    // 1.9 and then 0.2 seconds enclose the 2 seconds this meal takes. The row adds 25 to hungry,
    // 10 to moistrue and 30 to HP, on top of 50, 50 and 150.
    RunSteps(1.9);
    EXPECT_EQ(Saved().hungry, 50);
    RunSteps(0.2);
    EXPECT_EQ(Saved().hungry, 75);
    EXPECT_EQ(Saved().moistrue, 60);
    EXPECT_EQ(Saved().HP, 180);
    EXPECT_FALSE(prop->isReady);
    EXPECT_FALSE(prop->outlineObj->activeSelf());
    EXPECT_FALSE(player->currentProp);
    EXPECT_FALSE(eatBtn->activeSelf());
    EXPECT_TRUE(Outlined().empty());
    FixedStep(3);
    EXPECT_TRUE(IsPlaying("Sound/Eat"));
}

// The three refusals differ in what they leave behind: without a target or during an attack no bar
// is made, while a second press during a meal leaves the running bar as it was.
TEST_F(DevourTest, EatDoesNothingWithoutATargetDuringAnAttackOrWhileEating) {
    player->Eat();
    EXPECT_FALSE(Bar());
    EXPECT_EQ(player->playerState, States::Idle);

    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    Enter(body->gameObject());
    player->SwitchState(States::Atk);
    player->Eat();
    EXPECT_FALSE(Bar());
    EXPECT_EQ(player->playerState, States::Atk);
    // The attack ends with its animation; then eating may start.
    RunSteps(1.0);
    ASSERT_NE(player->playerState, States::Atk);

    const int ex = Saved().exValue;
    player->Eat();
    const double start = RealNow();
    RunSteps(1.5);
    // Were the bar restarted here, at 1.5 seconds, it would pay at 4.5. The wait below ends at
    // about 3.5, so a restart would fail the test.
    player->Eat();   // pressed again: the running bar goes on
    ASSERT_TRUE(RunUntilPaid(ex, 2.0));
    EXPECT_NEAR(RealNow() - start, 3.0, 0.05);
}

// The bar and the Eat state are separate. A hurt creature refuses the state but gets the bar, and
// as it is not in Eat, the stick makes it walk without cancelling the meal.
TEST_F(DevourTest, EatDuringTheHurtAnimationStillPaysAndTheStickDoesNotCancelIt) {
    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    Enter(body->gameObject());
    player->Hurt(-1, true);
    ASSERT_EQ(player->playerState, States::Hurt);
    const int ex = Saved().exValue;

    player->Eat();
    EXPECT_EQ(player->playerState, States::Hurt) << "the switch to Eat is refused";
    EXPECT_TRUE(IsBarRunning());
    eng::Input::InjectKey(eng::KeyCode::UpArrow, true);
    RunSteps(1.0);
    EXPECT_EQ(player->playerState, States::Walk) << "the hurt is over and the stick walks";
    EXPECT_TRUE(IsBarRunning());
    ASSERT_TRUE(RunUntilPaid(ex, 2.2));
    EXPECT_EQ(Saved().exValue, ex + 40);
}

// The two blows lie on either side of the line: 62 is below 62.5 and 63 is above it. Both cost
// health, and the heavier one also forces the Hurt state and ends the bar.
TEST_F(DevourTest, ALightBlowLandsOnADevourWithoutBreakingItOffAndAHeavyOneStopsIt) {
    ASSERT_EQ(Saved().maxHP, 250);
    struct Case {
        const char* what;
        int blow;
        bool isKept;
        glm::vec3 at;
    };
    // The line is a quarter of the maximum health, 62.5.
    const std::vector<Case> cases = {
        {"a bite of 62 lands and the bar runs on", 62, true, kAway},
        {"a bite of 63 stops it", 63, false, kAway2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseEnemy* body = SpawnBody(c.at);
        ASSERT_NE(body, nullptr);
        Enter(body->gameObject());
        // Set afresh for each case, as the first blow and the healing of its meal have changed it.
        // The blows then leave 138 and 137.
        Saved().HP = 200;
        player->defense = 0.f;   // the blow as it is
        const int ex = Saved().exValue;
        player->Eat();
        RunSteps(1.0);
        player->Hurt(-c.blow, true);
        EXPECT_EQ(Saved().HP, 200 - c.blow) << "the blow lands either way";
        EXPECT_EQ(player->playerState, c.isKept ? States::Eat : States::Hurt);
        EXPECT_EQ(IsBarRunning(), c.isKept);
        // One second has gone by before the blow, so 2.3 more reach 3.3, past the end of the bar.
        // For the stopped meal the same wait has to run out without a payment.
        EXPECT_EQ(RunUntilPaid(ex, 2.3), c.isKept);
        // Withdraws this body and its button, so the next case starts with its own body as the
        // target.
        Exit(body->gameObject());
        RunSteps(1.0);   // a hurt clip plays out
    }
}

TEST_F(DevourTest, PushingTheStickDuringADevourCancelsIt) {
    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    Enter(body->gameObject());
    const int ex = Saved().exValue;
    player->Eat();
    RunSteps(1.0);
    EXPECT_EQ(player->playerState, States::Eat) << "a released stick keeps eating";
    // The key is injected as held and is not released, so the creature goes on walking for the
    // rest of the test.
    eng::Input::InjectKey(eng::KeyCode::UpArrow, true);
    FixedStep(2);
    EXPECT_EQ(player->playerState, States::Walk);
    EXPECT_FALSE(IsBarRunning());
    // Together with the second already eaten this passes the 3 second mark, so a bar that was only
    // hidden and went on counting would have paid by now.
    RunSteps(3.0);
    EXPECT_EQ(Saved().exValue, ex);
    EXPECT_EQ(Saved().hungry, 50);
}

TEST_F(DevourTest, ABodyRemovedBeforeTheBarFillsPaysNothing) {
    BaseEnemy* body = SpawnBody(kAway);
    ASSERT_NE(body, nullptr);
    Enter(body->gameObject());
    const int ex = Saved().exValue;
    player->Eat();
    RunSteps(1.5);
    // Halfway through the bar. The remaining 2 seconds reach 3.5, so the moment of payment passes
    // with the target gone and has to give nothing, not even the sound.
    eng::Destroy(body->gameObject());
    RunSteps(2.0);
    EXPECT_FALSE(IsBarRunning());
    EXPECT_EQ(Saved().exValue, ex);
    EXPECT_EQ(Saved().HP, 150);
    EXPECT_EQ(Saved().hungry, 50);
    EXPECT_EQ(Saved().moistrue, 50);
    EXPECT_FALSE(IsPlaying("Sound/TunShi"));
}

}  // namespace
