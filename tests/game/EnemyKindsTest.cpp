// The five enemy kinds: the templates, the states of each kind, the animation requests, the
// relays (doubled on the armed people), the attacks of the brawler, the gunman, the flame
// thrower and the monster, particle hits only while the game plays, and the sounds.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemy/AnimEvent.h"
#include "game/enemy/BulletCtrl.h"
#include "game/enemy/Dissolve.h"
#include "game/enemy/FireMan.h"
#include "game/enemy/GunEnemy.h"
#include "game/enemy/MeleeEnemy.h"
#include "game/enemy/Monster.h"
#include "game/enemy/NormalEnemy.h"
#include "tests/fixtures/fight/EnemyWorld.h"

namespace {

using tarsuvo_test::EnemyWorld;
using tarsuvo_test::kDaXie;
using tarsuvo_test::kFire;
using tarsuvo_test::kFuzhu;
using tarsuvo_test::kGun;
using tarsuvo_test::kMelee;
using tarsuvo_test::kNormal;
using tarsuvo_test::LogCapture;

// Base of the suites below. Blows are tested in two ways: PlayClip runs the clip so that its
// events fire on time, while other tests call the relays directly and leave timing out. Each enemy
// used here deals 7 a hit, so the health lost divided by 7 is the number of hits.
class EnemyKindsTest : public EnemyWorld {
protected:
    // Lists the keys of the state table in the order of the container, which the expected lists
    // have to match element by element.
    static std::vector<States> StatesOf(const BaseEnemy* enemy) {
        std::vector<States> out;
        for (const auto& [id, state] : enemy->fsm->stateDic) out.push_back(id);
        return out;
    }
    // Plays the model's attack state from its start and steps until `seconds` have passed.
    void PlayClip(BaseEnemy* enemy, const char* state, double seconds) {
        // The clip is started on the animator alone. The state machine does not take part and the
        // enemy does not enter its Atk state.
        enemy->animator->Play(state, 0, 0.f);
        RunFor(seconds);
    }
    // Read before and after a blow, since the tests compare differences and not absolute health.
    int Hp() const { return Player().HP; }
    // Waits for the sounds asked for to start (they load in the background).
    void LetSoundsStart() { Frames(3); }
};

// ---- templates and states

struct TemplateCase {
    const char* name;
    const char* path;
    std::vector<States> states;   // in id order
    // The armed people end with two relays after one Init, so each event in their clips is handled
    // twice. The other kinds have one.
    std::size_t relaysAfterInit;
    friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }
};

// Shared by the two monster templates, which differ from the people in having Escape, Chase and
// Hurt together.
const std::vector<States> kMonsterStates{States::Idle,  States::Patrol, States::Escape, States::Chase,
                                         States::Atk, States::Die,    States::Hurt};

class EnemyTemplateTest : public EnemyKindsTest, public testing::WithParamInterface<TemplateCase> {};

TEST_P(EnemyTemplateTest, LoadsWholeWithItsKindsStatesAndRelays) {
    const TemplateCase& c = GetParam();
    // Capturing starts before the template loads, and a line logged while loading becomes a
    // failure that quotes it.
    LogCapture log;
    BaseEnemy* enemy = Create<BaseEnemy>(c.path);
    ASSERT_NE(enemy, nullptr);
    for (const std::string& line : log.Lines()) ADD_FAILURE() << "while loading: " << line;

    EXPECT_EQ(StatesOf(enemy), c.states);
    // Nothing has called Init yet: the states and the starting Idle come from creating the object
    // alone.
    EXPECT_EQ(enemy->fsm->currentStateID, States::Idle);
    ASSERT_TRUE(enemy->animator);
    EXPECT_EQ(enemy->animator->gameObject(), enemy->transform()->GetChild(0)->gameObject())
        << "the model is the first child";
    ASSERT_TRUE(enemy->navAgent);
    EXPECT_TRUE(enemy->GetComponent<eng::Collider>());
    EXPECT_TRUE(enemy->dissolve);
    ASSERT_TRUE(enemy->centerPoint);
    EXPECT_EQ(enemy->centerPoint->name, "centerPoint");
    EXPECT_EQ(enemy->player.Get(), playerObject);
    // The devour trigger outlines the model's second child.
    eng::Transform* model = enemy->animator->transform();
    // A fatal check, because the next line takes the child at index 1 and uses it straight away.
    ASSERT_GE(model->childCount(), 2);
    EXPECT_TRUE(model->GetChild(1)->gameObject()->GetComponent<eng::SkinnedMeshRenderer>());
    // Each kind must have these four. Atk, Hurt and Escape depend on the kind and are covered by
    // the animation cases.
    for (const char* animatorState : {"Idle", "Walk", "Run", "Die"}) {
        EXPECT_TRUE(enemy->animator->HasState(animatorState)) << animatorState;
    }

    enemy->Init({0.f, 0.f, 0.f});
    EXPECT_EQ(enemy->animator->GetComponents<AnimEvent>().size(), c.relaysAfterInit);
    EXPECT_FALSE(enemy->dissolve->materials.empty()) << "Init collects the body's materials to fade them in";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EnemyTemplateTest,
    testing::Values(
        TemplateCase{"Normal", kNormal, {States::Idle, States::Patrol, States::Escape, States::Die}, 1},
        TemplateCase{"Melee", kMelee, {States::Idle, States::Patrol, States::Chase, States::Atk, States::Die}, 2},
        TemplateCase{"Gun", kGun, {States::Idle, States::Patrol, States::Chase, States::Atk, States::Die}, 2},
        TemplateCase{"Fire", kFire, {States::Idle, States::Patrol, States::Chase, States::Atk, States::Die}, 2},
        TemplateCase{"Fuzhu", kFuzhu, kMonsterStates, 1}, TemplateCase{"DaXie", kDaXie, kMonsterStates, 1}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

// Relays add up and are not replaced: Spawn has already run Init once and left two, so a second
// Init makes three. Each further Init therefore adds one more delivery of every clip event.
TEST_F(EnemyKindsTest, EveryInitAddsOneMoreRelay) {
    MeleeEnemy* enemy = Spawn<MeleeEnemy>(kMelee, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->Init({1.f, 0.f, 0.f});
    EXPECT_EQ(enemy->animator->GetComponents<AnimEvent>().size(), 3u);
}

// The links are made on creation, without Init. BulletCtrl needs baseEnemy to know whose hit it
// reports, so each weapon must point back at its own carrier.
TEST_F(EnemyKindsTest, TheArmedPeopleHaveTheirFlameOrGunFound) {
    GunEnemy* gun = Create<GunEnemy>(kGun);
    FireMan* fire = Create<FireMan>(kFire);
    ASSERT_TRUE(gun && fire);
    ASSERT_TRUE(gun->fire && fire->fire);
    EXPECT_EQ(gun->fire->name, "fire");
    EXPECT_EQ(fire->fire->name, "fire");
    EXPECT_EQ(gun->fire->GetComponent<BulletCtrl>()->baseEnemy.Get(), gun);
    EXPECT_EQ(fire->fire->GetComponent<BulletCtrl>()->baseEnemy.Get(), fire);
}

// ---- animation requests

struct AnimationCase {
    const char* name;
    const char* path;
    AnimationType type;
    const char* state;   // where the animator heads; "Idle" when the request has no entry
    friend void PrintTo(const AnimationCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyAnimationTest : public EnemyKindsTest, public testing::WithParamInterface<AnimationCase> {};

// The enemy first settles in Idle, so a request without an entry shows as no change. A request
// with one is read from where the animator is heading, without waiting for the fade to end.
TEST_P(EnemyAnimationTest, ARequestCrossFadesToItsStateOrDoesNothing) {
    const AnimationCase& c = GetParam();
    BaseEnemy* enemy = Spawn<BaseEnemy>(c.path, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    RunFor(0.1);
    ASSERT_EQ(Heading(enemy->animator.Get(), {"Idle"}), "Idle");
    LogCapture log;
    enemy->SwitchAnimation(c.type);
    EXPECT_EQ(Heading(enemy->animator.Get(), {c.state}), c.state);
    EXPECT_EQ(log.Count("Animator"), 0) << "no request names a state the model lacks";
}

// Monsters map several requests to one clip, Escape and Chase both to Run. A person's request
// outside its own table is dropped silently and leaves the animator in Idle.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EnemyAnimationTest,
    testing::Values(AnimationCase{"NormalWalk", kNormal, AnimationType::Walk, "Walk"},
                    AnimationCase{"NormalEscape", kNormal, AnimationType::Escape, "Escape"},
                    AnimationCase{"NormalChaseHasNone", kNormal, AnimationType::Chase, "Idle"},
                    AnimationCase{"NormalHurtHasNone", kNormal, AnimationType::Hurt, "Idle"},
                    AnimationCase{"NormalDie", kNormal, AnimationType::Die, "Die"},
                    AnimationCase{"MeleeRun", kMelee, AnimationType::Run, "Run"},
                    AnimationCase{"MeleeAtk", kMelee, AnimationType::Atk, "Atk"},
                    AnimationCase{"MeleeEscapeHasNone", kMelee, AnimationType::Escape, "Idle"},
                    AnimationCase{"GunAtk", kGun, AnimationType::Atk, "Atk"},
                    AnimationCase{"GunHurtHasNone", kGun, AnimationType::Hurt, "Idle"},
                    AnimationCase{"FireAtk", kFire, AnimationType::Atk, "Atk"},
                    AnimationCase{"FireDie", kFire, AnimationType::Die, "Die"},
                    AnimationCase{"MonsterAtk", kFuzhu, AnimationType::Atk, "Atk_1"},
                    AnimationCase{"MonsterEscapeRuns", kFuzhu, AnimationType::Escape, "Run"},
                    AnimationCase{"MonsterChaseRuns", kFuzhu, AnimationType::Chase, "Run"},
                    AnimationCase{"MonsterHurt", kFuzhu, AnimationType::Hurt, "Hurt"},
                    AnimationCase{"MonsterWalk", kFuzhu, AnimationType::Walk, "Walk"}),
    [](const testing::TestParamInfo<AnimationCase>& info) { return std::string(info.param.name); });

// A monster compares each request with curAnimType, which holds the last request and not the clip
// being played. An attack that has already ended therefore still blocks an equal request until a
// different one comes between.
TEST_F(EnemyKindsTest, AMonsterIgnoresARequestEqualToTheLastOne) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    // The AI stands still (its idle would end in a patrol walk); the animator plays on.
    GameManager::GetInstance()->SetGameState(GameState::Finsh);
    enemy->SwitchAnimation(AnimationType::Atk);
    LetSoundsStart();
    EXPECT_EQ(Playing("atk_0"), 1);
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Atk_1"}), "Atk_1");

    // The clip ends on its own and the animator goes back to Idle; the same request again is
    // ignored: no second blow, no second sound.
    RunFor(1.0);
    ASSERT_EQ(Heading(enemy->animator.Get(), {"Idle"}), "Idle");
    enemy->SwitchAnimation(AnimationType::Atk);
    LetSoundsStart();
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Idle"}), "Idle");
    EXPECT_EQ(Playing("atk_0"), 1);

    // Run, Run again, then Escape: the last cross-fades to Run anew, since only a request
    // equal to the last one is ignored.
    enemy->SwitchAnimation(AnimationType::Run);
    EXPECT_EQ(enemy->curAnimType, AnimationType::Run);
    enemy->SwitchAnimation(AnimationType::Run);
    EXPECT_EQ(enemy->curAnimType, AnimationType::Run);
    enemy->SwitchAnimation(AnimationType::Escape);
    EXPECT_EQ(enemy->curAnimType, AnimationType::Escape);
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Run"}), "Run");

    // Another request in between lets the attack through again.
    enemy->SwitchAnimation(AnimationType::Atk);
    LetSoundsStart();
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Atk_1"}), "Atk_1");
    // The second sound belongs to the attack let through here; the ignored one added none.
    EXPECT_EQ(Playing("atk_0"), 2);
}

TEST_F(EnemyKindsTest, TheOtherKindsCrossFadeOnEveryRequest) {
    NormalEnemy* enemy = Spawn<NormalEnemy>(kNormal, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    GameManager::GetInstance()->SetGameState(GameState::Finsh);
    enemy->SwitchAnimation(AnimationType::Die);
    RunFor(1.0);   // the death clip is over and holds its last pose
    // The animator is moved directly, so no new request is made and the last one remains Die. A
    // monster would ignore the next call, but this kind starts the clip again.
    enemy->animator->Play("Idle", 0, 0.f);
    enemy->SwitchAnimation(AnimationType::Die);
    EXPECT_EQ(Heading(enemy->animator.Get(), {"Die"}), "Die");
}

// The two monsters take their sounds from different rows: this one uses the names ending in 1 and
// the other template those ending in 0. The hit of 30 kills at once, so both sounds are asked for
// before either has started.
TEST_F(EnemyKindsTest, AMonsterPlaysTheSoundsOfItsOwnSundryRow) {
    Monster* enemy = Spawn<Monster>(kDaXie, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    enemy->SwitchAnimation(AnimationType::Atk);
    enemy->GetHit(-30);
    LetSoundsStart();
    EXPECT_EQ(Playing("atk_1"), 1);
    EXPECT_EQ(Playing("die_1"), 1);
    EXPECT_EQ(Playing("atk_0") + Playing("die_0"), 0);
}

// ---- relays and attacks

TEST_F(EnemyKindsTest, ABrawlersBlowArrivesTwiceSoundingAndHurtingTwice) {
    MeleeEnemy* enemy = Spawn<MeleeEnemy>(kMelee, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    PlaceInFront(enemy, 1.5f);
    const int hp = Hp();
    PlayClip(enemy, "Atk", 0.4);   // the blow lands at 0.3 s
    // Both relays pass on the same blow, and each one hurts for 7, so 14 is lost in one swing.
    EXPECT_EQ(Hp(), hp - 2 * 7);
    LetSoundsStart();
    EXPECT_EQ(Playing(PathData::Sound_Atk_fist), 2);
}

struct ReachCase {
    const char* name;
    const char* path;
    float distance;   // reach 2
    int hits;         // how many times the player is hurt by one "Atk" event
    // Gives failing cases a readable name in the output.
    friend void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyReachTest : public EnemyKindsTest, public testing::WithParamInterface<ReachCase> {};

// The comparison is strict: at exactly 2 nobody is hurt, at 1.99 the blow lands. One event then
// costs 14 from a brawler with its two relays and 7 from a monster with its one.
TEST_P(EnemyReachTest, ABlowHurtsOnlyAPlayerCloserThanTheReach) {
    const ReachCase& c = GetParam();
    BaseEnemy* enemy = Spawn<BaseEnemy>(c.path, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    PlaceAtDistance(enemy, c.distance);
    // Compared exactly on purpose. A rounding error in the placing would turn the case at the
    // limit into one just inside or outside it.
    ASSERT_EQ(glm::distance(playerObject->transform()->position(), enemy->transform()->position()), c.distance);
    const int hp = Hp();
    // Each relay on the model gets the event, as it would from the clip, so the number of relays
    // decides the number of hits.
    for (AnimEvent* relay : enemy->animator->GetComponents<AnimEvent>()) relay->OnAnimationEvent("Atk");
    EXPECT_EQ(Hp(), hp - c.hits * 7);
}

INSTANTIATE_TEST_SUITE_P(Reach, EnemyReachTest,
                         testing::Values(ReachCase{"MeleeAtTheReach", kMelee, 2.f, 0},
                                         ReachCase{"MeleeWithin", kMelee, 1.99f, 2},
                                         ReachCase{"MonsterAtTheReach", kFuzhu, 2.f, 0},
                                         ReachCase{"MonsterWithin", kFuzhu, 1.99f, 1}),
                         [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyKindsTest, AMonstersAttackClipHurtsThePlayerOnceAtItsHitFrame) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    PlaceInFront(enemy, 1.f);
    const int hp = Hp();
    // Stops 0.05 s short of the hit frame; the next 0.1 s carries the clip to 0.3 s, past it.
    PlayClip(enemy, "Atk_1", 0.2);
    EXPECT_EQ(Hp(), hp) << "the hit frame is at 0.25 s";
    RunFor(0.1);
    EXPECT_EQ(Hp(), hp - 7);
}

// The steps add up to 0.05, 0.5 and 0.65 s, so the state is read on both sides of the event that
// ends the blow.
TEST_F(EnemyKindsTest, ABrawlersBlowEndsWithTheChase) {
    MeleeEnemy* enemy = Spawn<MeleeEnemy>(kMelee, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    PlaceInFront(enemy, 1.f);
    enemy->fsm->SwitchState(States::Atk);
    RunFor(0.05);
    ASSERT_TRUE(enemy->isAtk);
    ASSERT_EQ(Heading(enemy->animator.Get(), {"Atk"}), "Atk");
    // "AtkOver" at 0.6 s.
    RunFor(0.45);
    EXPECT_EQ(enemy->states, States::Atk);
    RunFor(0.15);
    EXPECT_EQ(enemy->states, States::Chase);
    // The first relay goes from Atk to Chase and the second from Chase to Chase, which leaves
    // Chase as the previous state too. Code that asks where an armed enemy came from can't count
    // on finding Atk here.
    EXPECT_EQ(enemy->fsm->lastStateID, States::Chase) << "the doubled relay switched twice";
}

// AtkOver acts on the brawler and StopAtkCheck on the flame thrower, so a gunman ignores both, and
// the unarmed kind ignores Atk. Ignoring is silent: no state changes and nothing is logged.
TEST_F(EnemyKindsTest, AnEventWhoseKindIsNotOnTheRootDoesNothing) {
    GunEnemy* gun = Spawn<GunEnemy>(kGun, {0.f, 0.f, 0.f});
    NormalEnemy* normal = Spawn<NormalEnemy>(kNormal, {3.f, 0.f, 0.f});
    ASSERT_TRUE(gun && normal);
    gun->fsm->SwitchState(States::Atk);
    LogCapture log;
    for (AnimEvent* relay : gun->animator->GetComponents<AnimEvent>()) {
        relay->OnAnimationEvent("AtkOver");
        relay->OnAnimationEvent("StopAtkCheck");
    }
    for (AnimEvent* relay : normal->animator->GetComponents<AnimEvent>()) relay->OnAnimationEvent("Atk");
    EXPECT_EQ(gun->states, States::Atk);
    EXPECT_EQ(normal->states, States::Idle);
    EXPECT_EQ(log.size(), 0u);
}

// Tried first on a model with no parent at all and then under a root that carries no enemy. In
// neither case may the relay follow a null pointer.
TEST_F(EnemyKindsTest, ARelayOnAModelWithoutAnEnemyDoesNothing) {
    eng::GameObject* model = eng::GameObject::Create("anim");
    auto* relay = model->AddComponent<AnimEvent>();
    relay->OnAnimationEvent("Atk");
    eng::GameObject* root = eng::GameObject::Create("preview");
    model->transform()->SetParent(root->transform(), false);
    relay->OnAnimationEvent("Atk");
    relay->OnAnimationEvent("AtkOver");
    EXPECT_EQ(Hp(), kPlayerHp);
}

TEST_F(EnemyKindsTest, AGunmanRestartsItsVolleyOnEveryShotAndTheBulletsHurt) {
    GunEnemy* enemy = Spawn<GunEnemy>(kGun, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    // The muzzle is off until the first shot, so finding it on below is the work of the event.
    ASSERT_FALSE(enemy->fire->activeSelf());
    // In the line of the muzzle, 6 m ahead.
    const glm::vec3 muzzle = enemy->fire->transform()->position();
    // Only x is taken from the muzzle, with z 6 further on and y on the ground, so the bullets fly
    // straight at the body.
    PlaceAt(glm::vec3(muzzle.x, 0.f, muzzle.z + 6.f));
    const int hp = Hp();
    auto* volley = enemy->fire->GetComponent<eng::ParticleSystem>();

    for (AnimEvent* relay : enemy->animator->GetComponents<AnimEvent>()) relay->OnAnimationEvent("Atk");
    EXPECT_TRUE(enemy->fire->activeSelf());
    EXPECT_TRUE(volley->isPlaying());
    LetSoundsStart();
    // Each of the two relays asks for its own shot sound, unlike the flame's, which is started
    // once.
    EXPECT_EQ(Playing(PathData::Sound_GunFire), 2);

    // Three bullets a volley, straight ahead at 30 m/s: each one that reaches the player hurts.
    ASSERT_TRUE(RunUntil([&] { return Hp() < hp; }, 1.0));
    // At 30 m/s the 6 m take about 0.2 s. The extra time lets the later bullets of the volley
    // arrive before they are counted.
    RunFor(0.3);
    EXPECT_EQ((hp - Hp()) % 7, 0);
    EXPECT_GE(hp - Hp(), 7);
    // At most three hits, though two relays fired: the second restarts the volley and does not add
    // to it. Two full volleys could cost 42.
    EXPECT_LE(hp - Hp(), 3 * 7);
}

struct BulletCase {
    const char* name;
    GameState state;
    // When set, reports from these particles do not hurt through this path, even while the game
    // plays.
    bool isDotHurt;
    const char* tag;
    bool hurts;
    friend void PrintTo(const BulletCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyBulletTest : public EnemyKindsTest, public testing::WithParamInterface<BulletCase> {};

// Three conditions must hold together: the state is Play, isDotHurt is off and the object is
// tagged Player. Apart from the first case, each one breaks a single condition.
TEST_P(EnemyBulletTest, AParticleHitHurtsThePlayerOnlyWhileTheGamePlays) {
    const BulletCase& c = GetParam();
    FireMan* enemy = Spawn<FireMan>(kFire, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    auto* bullets = enemy->fire->GetComponent<BulletCtrl>();
    bullets->isDotHurt = c.isDotHurt;
    // The same object is used in each case and only its tag changes, so the tag alone decides
    // whether it counts as the player.
    playerObject->tag = c.tag;
    GameManager::GetInstance()->SetGameState(c.state);
    const int hp = Hp();
    // Called directly, without particles in flight. Two reports cost 14, so there is no pause
    // between hits in which a second one is forgiven.
    bullets->OnParticleCollision(playerObject);
    bullets->OnParticleCollision(playerObject);
    EXPECT_EQ(Hp(), c.hurts ? hp - 2 * 7 : hp) << "each particle's report is one hit";
}

INSTANTIATE_TEST_SUITE_P(
    Hits, EnemyBulletTest,
    testing::Values(BulletCase{"Playing", GameState::Play, false, "Player", true},
                    BulletCase{"Paused", GameState::Stop, false, "Player", false},
                    BulletCase{"Finished", GameState::Finsh, false, "Player", false},
                    BulletCase{"DotParticles", GameState::Play, true, "Player", false},
                    BulletCase{"NotThePlayer", GameState::Play, false, "Enemy", false}),
    [](const testing::TestParamInfo<BulletCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyKindsTest, BulletsWithoutTheirEnemySayWhatIsMissing) {
    FireMan* enemy = Spawn<FireMan>(kFire, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    auto* bullets = enemy->fire->GetComponent<BulletCtrl>();
    // Without its enemy the bullet has no damage to take. It must log what is missing and leave
    // the player's health alone.
    bullets->baseEnemy.Reset();
    LogCapture log;
    const int hp = Hp();
    bullets->OnParticleCollision(playerObject);
    EXPECT_EQ(Hp(), hp);
    EXPECT_EQ(log.Count("has no baseEnemy; set it in the template"), 1);
}

// ---- the flame thrower

class FireManTest : public EnemyKindsTest {
protected:
    // Each test starts with the player at 1.5, inside the reach of 2, and the enemy already in
    // Atk, which is the state that StopAtkCheck later leaves.
    void SetUp() override {
        enemy = Spawn<FireMan>(kFire, {0.f, 0.f, 0.f});
        ASSERT_NE(enemy, nullptr);
        PlaceInFront(enemy, 1.5f);
        enemy->fsm->SwitchState(States::Atk);
    }
    void Event(const char* name) {
        // Delivered to both relays, so each event in these tests really happens twice.
        for (AnimEvent* relay : enemy->animator->GetComponents<AnimEvent>()) relay->OnAnimationEvent(name);
    }
    void Light() {
        // The flame is on as soon as the event returns, but the sound needs a few frames to start.
        // Tests that care about that gap send the event themselves.
        Event("Atk");
        LetSoundsStart();
    }

    FireMan* enemy = nullptr;
};

TEST_F(FireManTest, TheFirstAttackEventLightsTheFlameWithOneLoopingSound) {
    Light();
    EXPECT_TRUE(enemy->fire->activeSelf());
    EXPECT_EQ(Playing(PathData::Sound_FireFire), 1) << "the second relay finds the flame burning";
    ASSERT_TRUE(enemy->audioSource);
    EXPECT_TRUE(enemy->audioSource->loop);
    // More attack events while the flame burns start no further sound, so one source is enough to
    // silence it later.
    Light();
    EXPECT_EQ(Playing(PathData::Sound_FireFire), 1);
}

TEST_F(FireManTest, TheFlameBurnsOnWhileThePlayerStaysInReach) {
    Light();
    Event("StopAtkCheck");
    EXPECT_TRUE(enemy->fire->activeSelf());
    EXPECT_EQ(enemy->states, States::Atk);
    EXPECT_EQ(Playing(PathData::Sound_FireFire), 1);

    // The limit counts as inside here, whereas a blow at exactly 2 misses. The two checks compare
    // differently at the edge.
    PlaceAtDistance(enemy, 2.f);   // exactly the reach is still in reach
    ASSERT_EQ(glm::distance(playerObject->transform()->position(), enemy->transform()->position()), 2.f);
    Event("StopAtkCheck");
    EXPECT_TRUE(enemy->fire->activeSelf());
}

TEST_F(FireManTest, TheFlameGoesOutOnceThePlayerIsOutOfReach) {
    Light();
    // The source is kept before the flame goes out, so that it can be asked directly whether it
    // has stopped.
    eng::AudioSource* sound = enemy->audioSource.Get();
    PlaceAtDistance(enemy, 2.01f);
    Event("StopAtkCheck");
    EXPECT_FALSE(enemy->fire->activeSelf());
    // The flame thrower returns to Idle, not to Chase as the brawler does when its blow ends.
    EXPECT_EQ(enemy->states, States::Idle);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(Playing(PathData::Sound_FireFire), 0);
}

// Death stops the sound but does not switch the flame object off, so code that runs after a kill
// may still find fire active.
TEST_F(FireManTest, AKilledFlameThrowerFallsSilentButKeepsTheFlame) {
    Light();
    enemy->GetHit(-30);
    EXPECT_EQ(enemy->states, States::Die);
    EXPECT_TRUE(enemy->fire->activeSelf());
    Frame();
    EXPECT_EQ(Playing(PathData::Sound_FireFire), 0);
}

// Init has to undo a burning flame, since it can be called on an enemy that is already in use. It
// also lets go of the source, so the next flame asks for a new sound.
TEST_F(FireManTest, InitPutsTheFlameOut) {
    Light();
    enemy->Init({2.f, 0.f, 0.f});
    EXPECT_FALSE(enemy->fire->activeSelf());
    EXPECT_FALSE(enemy->audioSource);
    Frame();
    EXPECT_EQ(Playing(PathData::Sound_FireFire), 0);
}

TEST_F(FireManTest, HidingTheFlameThrowerStopsItsSound) {
    Light();
    // Switching the object off must stop the loop as well, because a looping sound would not end
    // by itself.
    enemy->gameObject()->SetActive(false);
    EXPECT_FALSE(enemy->audioSource);
    Frame();
    EXPECT_EQ(Playing(PathData::Sound_FireFire), 0);
}

TEST_F(FireManTest, AFlamePutOutBeforeItsSoundArrivedNeverStartsIt) {
    // Light is not used here because it waits for the sound. The flame goes out while the request
    // is still pending, and a loop that began after that would have nothing left to stop it.
    Event("Atk");   // the sound is still loading
    PlaceInFront(enemy, 2.5f);
    Event("StopAtkCheck");
    LetSoundsStart();
    EXPECT_EQ(Playing(PathData::Sound_FireFire), 0);
    EXPECT_FALSE(enemy->audioSource);
}

TEST_F(FireManTest, TheFlameHurtsThePlayerItReaches) {
    const int hp = Hp();
    Light();
    // The real particles do the hurting here, with no direct call to the bullet. How many arrive
    // isn't fixed, so only the first loss and its being a multiple of 7 are checked.
    ASSERT_TRUE(RunUntil([&] { return Hp() < hp; }, 1.0));
    EXPECT_EQ((hp - Hp()) % 7, 0);
}

}  // namespace
