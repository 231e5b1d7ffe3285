// Pick-ups act on contact: attack and defence boosts for 12 s of real time, each taken back by
// its own timer; health and experience at once; every pick-up back 30 s later. And the reward
// box: a rewarded video, then genes by level.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/AdService.h"
#include "engine/ads/NoAdService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/TriggerArea.h"
#include "tests/fixtures/fight/DevourWorld.h"

namespace {

// About 28 m from the origin, where the creature stands, so the physics step makes no contact by
// itself and a pick-up acts just when Touch() is called.
const glm::vec3 kAway(20.f, 0.f, 20.f);

// Contacts are handed straight to the mouth's trigger handler, so the moment of a touch is exact
// and can be timed against RealNow(). Checks then come in pairs just before and just after a
// deadline, such as 11.9 s and 12.1 s.
class PickUpTest : public tarsuvo_test::DevourWorld {
protected:
    PickUpTest() {
        eng::AdService::Install(nullptr);   // the instant service: every video is watched
        for (const char* effect : {"AtkEffect", "DefenseEffect", "RecoveryEffect", "ExpEffect"}) {
            // A prefab with nothing but a name is enough, because the tests look at whether the
            // effect was taken into effectDic and not at how it looks.
            extra.Write(std::string("Prefabs/") + effect + ".prefab.json",
                        std::string(R"({"name": "Prefabs/)") + effect + "\"}");
        }
        // A fixed attack, so the rounding shows: 30 % of 47 is 14.1, which is taken as 14.
        player->atkValue = 47;
    }
    // The installed ad service outlives the fixture. Putting the default back here keeps a
    // declining service from reaching the next test, also when an assertion ends this one early.
    ~PickUpTest() override { eng::AdService::Install(nullptr); }

    void Touch(eng::GameObject* go) { mouth->OnTriggerEnter(ColliderOf(go)); }

    // The texts of the toasts on screen.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        world.ForEachObject([&](eng::GameObject* go) {
            // Inactive toasts stay in the world and keep their last text, so they are skipped. The
            // text sits on the first child, hence the check of childCount before GetChild(0).
            if (go->name != "UI/Toast" || !go->activeInHierarchy() || go->transform()->childCount() == 0) return;
            if (auto* text = go->transform()->GetChild(0)->gameObject()->GetComponent<eng::Text>()) {
                out.push_back(text->text);
            }
        });
        return out;
    }
    // A count and not just a yes or no, because equal messages can be on screen together and a
    // test must see that exactly one was added.
    int CountToasts(const std::string& msg) {
        const auto shown = Toasts();
        return static_cast<int>(std::count(shown.begin(), shown.end(), msg));
    }
    bool HasToast(const std::string& msg) { return CountToasts(msg) > 0; }
    // Real seconds since `start` and, by then, the attack.
    int AtkAt(double start, double seconds) {
        // `seconds` counts from `start`, not from the previous call, so a run of checks does not
        // add up its own delays.
        RunUntilAt(start, seconds);
        return player->atkValue;
    }
};

// ---- attack and defence

TEST_F(PickUpTest, AttackBoostsStackAndEachTimerTakesBackItsOwn) {
    eng::GameObject* first = MakePickUp("AtkProp", kAway);
    // The " (1)" suffix must not matter: the second object is still taken as an AtkProp. Touched
    // at 5 s, its boost ends at 17 s.
    eng::GameObject* second = MakePickUp("AtkProp (1)", kAway + glm::vec3(2.f, 0.f, 0.f));
    Pause();   // real time: the boosts run out also while the game stands still
    const double start = RealNow();
    Touch(first);
    EXPECT_EQ(player->atkValue, 61);   // 47 + ⌊47 × 0.3⌋
    EXPECT_EQ(AtkAt(start, 5.0), 61);
    Touch(second);
    // The second share is taken from the already boosted attack: 61 × 0.3 = 18.3, so 18 is added.
    // Each timer must remember its own amount, since undoing 30 % of the current value would not
    // lead back to 47.
    EXPECT_EQ(player->atkValue, 79);   // + ⌊61 × 0.3⌋
    EXPECT_EQ(AtkAt(start, 11.9), 79);
    EXPECT_EQ(AtkAt(start, 12.1), 65);  // the first takes its 14 back
    EXPECT_EQ(AtkAt(start, 16.9), 65);
    EXPECT_EQ(AtkAt(start, 17.1), 47);  // and the second its 18
    EXPECT_EQ(AtkAt(start, 25.0), 47);
}

TEST_F(PickUpTest, ABoostEndingAfterTheValuesWereRecomputedStillTakesItsAmount) {
    eng::GameObject* pickUp = MakePickUp("AtkProp", kAway);
    const double start = RealNow();
    Touch(pickUp);
    ASSERT_EQ(player->atkValue, 61);
    RunUntilAt(start, 3.0);
    // The timer subtracts the 14 it gave from whatever the attack is by then, so 100 becomes 86.
    // It does not restore the 47 from before the boost.
    player->atkValue = 100;   // the level-up summary sets a new attack
    EXPECT_EQ(AtkAt(start, 12.1), 86);
}

TEST_F(PickUpTest, EvolvingDuringABoostLeavesTheNewKindUntouched) {
    eng::GameObject* atk = MakePickUp("AtkProp", kAway);
    eng::GameObject* defense = MakePickUp("DefenseProp", kAway + glm::vec3(2.f, 0.f, 0.f));
    tarsuvo_test::LogCapture log;
    const double start = RealNow();
    Touch(atk);
    Touch(defense);
    ASSERT_EQ(player->atkValue, 61);
    ASSERT_EQ(player->defense, 13.f);
    RunUntilAt(start, 4.0);
    // Evolving sets the new kind's own values, which do not contain the boosts. If the timers
    // still ran their course, 26 would drop to 12 and the defence from 3 to 0.
    player->UpdateModel(MonsterType::DaXie);
    ASSERT_EQ(player->atkValue, 26);   // the new kind's own
    ASSERT_EQ(player->defense, 3.f);
    RunUntilAt(start, 12.5);
    EXPECT_EQ(player->atkValue, 26);
    EXPECT_EQ(player->defense, 3.f);
    // One line from each timer, attack and defence, shows that both did fire at 12 s and chose to
    // take nothing back.
    EXPECT_EQ(log.Count("TriggerArea: 已进化"), 2);
}

TEST_F(PickUpTest, DefenceBoostsLikeAttack) {
    ASSERT_EQ(player->defense, 10.f);
    // The name carries a "_big" suffix and still counts as a DefenseProp. 30 % of 10 gives the 3
    // that is added, and the attack stays as it was.
    eng::GameObject* pickUp = MakePickUp("DefenseProp_big", kAway);
    const double start = RealNow();
    Touch(pickUp);
    EXPECT_EQ(player->defense, 13.f);
    EXPECT_EQ(player->atkValue, 47);
    RunUntilAt(start, 11.9);
    EXPECT_EQ(player->defense, 13.f);
    RunUntilAt(start, 12.1);
    EXPECT_EQ(player->defense, 10.f);
}

TEST_F(PickUpTest, EachPickUpShowsItsEffectAndToast) {
    struct Case {
        const char* name;
        const char* effect;
        const char* toast;
    };
    // The amounts follow from the starting creature: 30 % of its 250 health is 75, and half of its
    // 300 experience step is 150.
    const std::vector<Case> cases = {
        {"AtkProp", "Prefabs/AtkEffect", "12秒内攻击力增加"},
        {"DefenseProp", "Prefabs/DefenseEffect", "12秒内防御力增加"},
        {"HpProp", "Prefabs/RecoveryEffect", "血量 +75"},
        {"ExProp", "Prefabs/ExpEffect", "经验 +150"},
    };
    glm::vec3 at = kAway;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at.x += 2.f;
        Touch(MakePickUp(c.name, at));
        RunSteps(0.2);
        EXPECT_EQ(CountToasts(c.toast), 1);
        // count() has to come before the operator[] below, which would insert an empty entry for a
        // missing key and so hide the failure here and spoil the size check after the loop.
        ASSERT_EQ(player->effectDic.count(c.effect), 1u);
        EXPECT_TRUE(player->effectDic[c.effect]);
    }
    EXPECT_EQ(player->effectDic.size(), cases.size());
}

// ---- health and experience

TEST_F(PickUpTest, HealthPickUpHealsAShareOfTheKindsTableHealthCappedAndNotWhileInvincible) {
    // The healed share rests on this figure: 250 × 0.3 = 75. So 50 rises to 125, while 200 would
    // reach 275 and is cut to 250.
    ASSERT_EQ(Saved().maxHP, 250);
    struct Case {
        const char* what;
        int hpBefore;
        bool isInvincible;
        int hpAfter;
    };
    const std::vector<Case> cases = {
        {"wounded", 50, false, 125},     // + ⌊250 × 0.3⌋
        {"nearly whole", 200, false, 250},  // capped at maxHP
        {"invincible", 50, true, 50},
    };
    glm::vec3 at = kAway;
    int toasts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // UpdateHP takes a difference, not a target. In the last case the health stands at 250, so
        // 50 - 250 = -200 brings it down to 50. Going through the data manager leaves the player's
        // own state out of it.
        DataManager::GetInstance().UpdateHP(c.hpBefore - Saved().HP);
        ASSERT_EQ(Saved().HP, c.hpBefore);
        player->isInvincible = c.isInvincible;
        at.x += 2.f;
        Touch(MakePickUp("HpProp", at));
        EXPECT_EQ(Saved().HP, c.hpAfter);
        EXPECT_EQ(player->playerState, States::Idle) << "healing is no hurt";
        RunSteps(0.2);
        // The earlier toasts are still on screen, so the expected count grows by one with each
        // case.
        EXPECT_EQ(CountToasts("血量 +75"), ++toasts) << "the toast says it also when nothing changes";
    }
}

TEST_F(PickUpTest, HealthIsAShareOfTheTableNotOfTheBoostedMaximum) {
    Saved().extraHp = 150;
    player->InitData(true);
    ASSERT_EQ(Saved().maxHP, 400);
    // From 400 down to 100. A share of the table's 250 heals 75 and gives 175; a share of the
    // boosted 400 would heal 120 and give 220.
    DataManager::GetInstance().UpdateHP(-300);
    Touch(MakePickUp("HpProp", kAway));
    EXPECT_EQ(Saved().HP, 175);
}

TEST_F(PickUpTest, ExperiencePickUpGivesHalfALevelStep) {
    ASSERT_EQ(Saved().exValue, 300);
    Touch(MakePickUp("ExProp", kAway));
    EXPECT_EQ(Saved().exValue, 450);
    RunSteps(0.2);
    EXPECT_TRUE(HasToast("经验 +150"));
}

// ---- every pick-up

TEST_F(PickUpTest, EveryPickUpPlaysItsSoundHidesAndComesBackAfterThirtySeconds) {
    // The mushroom brings no attack, health or other boost tested above, yet it has to share the
    // sound, the hiding and the return.
    const std::vector<std::string> names = {"AtkProp", "DefenseProp", "HpProp", "ExProp", "Mushroom"};
    std::vector<eng::GameObject*> pickUps;
    glm::vec3 at = kAway;
    for (const std::string& name : names) {
        at.x += 2.f;
        pickUps.push_back(MakePickUp(name, at));
    }
    // With the game paused, the thirty seconds can pass just in real time, which is what the
    // return must count.
    Pause();
    const double start = RealNow();
    int sounds = 0;
    for (eng::GameObject* go : pickUps) {
        SCOPED_TRACE(go->name);
        Touch(go);
        EXPECT_FALSE(go->activeSelf());
        FixedStep(2);
        const auto playing = Playing();
        // Earlier clips are still playing, so the number of voices rises by one with each touch.
        EXPECT_EQ(std::count(playing.begin(), playing.end(), "Sound/eatProp"), ++sounds);
    }
    RunUntilAt(start, 29.8);
    for (eng::GameObject* go : pickUps) EXPECT_FALSE(go->activeSelf()) << go->name;
    RunUntilAt(start, 30.2);
    for (eng::GameObject* go : pickUps) EXPECT_TRUE(go->activeSelf()) << go->name;
}

TEST_F(PickUpTest, APickUpWalkedIntoWorksThroughThePhysicsStep) {
    // Near enough to the creature for the physics step to report the contact. Touch() is not used
    // here, so this covers the whole way from the collider to the boost.
    eng::GameObject* pickUp = MakePickUp("AtkProp", glm::vec3(0.6f, 0.5f, 0.f));
    FixedStep(2);
    EXPECT_EQ(player->atkValue, 61);
    EXPECT_FALSE(pickUp->activeSelf());
    FixedStep(10);
    EXPECT_EQ(player->atkValue, 61) << "staying takes nothing more";
}

// ---- the reward box

TEST_F(PickUpTest, TheBoxPaysByLevelWhenItsGenesArriveAndVanishesForGood) {
    struct Case {
        int level;
        int genes;
    };
    // The rows step at each tenth level and fit 600 × (⌊level / 10⌋ + 1): 9 gives 600, 10 gives
    // 1200, and 25 gives 3 × 600 = 1800.
    const std::vector<Case> cases = {{1, 600}, {9, 600}, {10, 1200}, {19, 1200}, {25, 1800}};
    glm::vec3 at = kAway;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(TriggerArea::BoxCoinCount(c.level), c.genes);
        Saved().Level = c.level;
        at.x += 2.f;
        eng::GameObject* box = MakeBox(at);
        const int coins = Coins();
        const std::string toast = "获得基因X" + std::to_string(c.genes);
        // 600 and 1200 each come up twice, so the toasts left from an earlier case are counted
        // first and one more is expected.
        const int toasts = CountToasts(toast);
        const double start = RealNow();
        Touch(box);
        // Nothing is paid at the touch itself. Genes, toast and the hiding of the box must fall
        // together between 1.1 s and 1.3 s, when the icons arrive.
        RunUntilAt(start, 1.1);
        EXPECT_EQ(Coins(), coins);
        EXPECT_TRUE(box->activeSelf());
        RunUntilAt(start, 1.3);
        EXPECT_EQ(Coins(), coins + c.genes);
        EXPECT_FALSE(box->activeSelf());
        EXPECT_EQ(CountToasts(toast), toasts + 1);
    }
}

TEST_F(PickUpTest, TheBoxSendsThirtyGenesFromTheMiddleToTheCounter) {
    eng::GameObject* box = MakeBox(kAway);
    Touch(box);
    RunSteps(0.7);   // one icon asked for a frame; none has landed yet
    std::vector<eng::GameObject*> icons;
    world.ForEachObject([&](eng::GameObject* go) {
        if (go->name == "UI/PropImg" && go->activeInHierarchy()) icons.push_back(go);
    });
    EXPECT_EQ(icons.size(), 30u);
    RunSteps(1.5);
    const glm::vec3 counter = hud->powerGroup->position();
    // The pointers remain usable after the icons vanish, because landing deactivates them and does
    // not destroy them. They stop at the counter's x and y, with z at 0.
    for (eng::GameObject* icon : icons) {
        EXPECT_FALSE(icon->activeInHierarchy()) << "landed and back in the pool";
        EXPECT_LT(glm::distance(icon->transform()->position(), glm::vec3(counter.x, counter.y, 0.f)), 1e-3f);
    }
}

TEST_F(PickUpTest, ADeclinedVideoChangesNothingAndTouchingAgainAsksAgain) {
    eng::GameObject* box = MakeBox(kAway);
    // Installed after the box is made, since the service is asked at the touch. The 2 s wait is
    // well past the 1.3 s by which a watched video would have paid.
    eng::AdService::Install(std::make_unique<eng::NoAdService>());
    const int coins = Coins();
    Touch(box);
    RunSteps(2.0);
    EXPECT_EQ(Coins(), coins);
    EXPECT_TRUE(box->activeSelf());

    eng::AdService::Install(nullptr);
    // No exit comes between the two touches: a refusal must leave the box ready to ask again by
    // itself.
    Touch(box);
    RunSteps(1.3);
    EXPECT_EQ(Coins(), coins + 600);
    EXPECT_FALSE(box->activeSelf());
}

TEST_F(PickUpTest, TouchingTheBoxAgainWhileItsGenesFlyPaysOnce) {
    eng::GameObject* box = MakeBox(kAway);
    const int coins = Coins();
    Touch(box);
    RunSteps(0.5);
    // Leaving and entering again at 0.5 s makes a fresh contact before the first payment is due. A
    // second payment would come at about 1.7 s, inside the 2.5 s that have run when the coins are
    // counted.
    mouth->OnTriggerExit(ColliderOf(box));
    Touch(box);
    RunSteps(2.0);
    EXPECT_EQ(Coins(), coins + 600);
}

}  // namespace
