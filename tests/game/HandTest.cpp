// The grabbing hand: the reach that follows a running enemy, the hold until its health is gone,
// the kill (once, even when the creature's blow already killed it), the way back with the fade
// into the pool and out again, the pause, a target that vanishes, and the creature's grab.

#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemy/Monster.h"
#include "game/player/HandCtrl.h"
#include "tests/fixtures/fight/EnemyWorld.h"

namespace {

using tarsuvo_test::EnemyWorld;
using tarsuvo_test::kFuzhu;

// Sends the pooled hand at an enemy and steps it frame by frame through its phases: the reach with
// m_tweener running, the hold with isKeepReduce set, the way back with isGet set and isKeepReduce
// cleared, and the fade into the pool. The tests move, hurt, hide or destroy the enemy between
// frames and check how the hand answers in the next one. SendHand drives the hand directly with
// the game state at Finsh, while the grab tests go through the creature's CanGrab and Grab and
// need the state at Play. Pool, player data and game state are shared by the creature, the enemies
// and the hand.
constexpr float kNear = 1e-3f;

class HandTest : public EnemyWorld {
protected:
    HandTest() {
        // A silent clip under the hand's sound name, so the sound loads and a test can count how
        // often it is playing.
        sounds.Write(std::string("Sound/") + PathData::Sound_Hand + ".wav",
                     tarsuvo_test::MonoWav16(8000, std::vector<std::int16_t>(8000)));
    }

    // A monster of kind 1 (2 genes) at `at`, its AI held still so that only the test moves it.
    Monster* StillEnemy(const glm::vec3& at) {
        Monster* enemy = Spawn<Monster>(kFuzhu, at, 1);
        // Finsh holds the enemy's AI but leaves the time scale at 1, so the hand still moves; Stop
        // would freeze the hand as well. It is set after the spawn and stays in force for the rest
        // of the test.
        GameManager::GetInstance()->SetGameState(GameState::Finsh);
        return enemy;
    }
    // A hand from the pool at `from`, reaching for `target`, as the creature's grab sends it.
    HandCtrl* SendHand(BaseEnemy* target, const glm::vec3& from) {
        eng::GameObject* got = nullptr;
        // got is read on the next line, so the callback has to have run by the time GetObj
        // returns.
        PoolManager::GetInstance().GetObj(PathData::Pre_Hand, [&got](eng::GameObject* go) { got = go; }, false);
        HandCtrl* hand = got ? got->GetComponent<HandCtrl>() : nullptr;
        // ASSERT cannot be used in a function that returns a value, so this records the failure
        // and returns null for the caller to assert on.
        EXPECT_NE(hand, nullptr) << "no hand template with HandCtrl at " << PathData::Pre_Hand;
        if (!hand) return nullptr;
        // Placed before ReachOut, so that the reach sets out from this position and not from where
        // the pooled hand last was.
        got->transform()->SetPosition(from);
        hand->ReachOut(target->gameObject());
        return hand;
    }
    bool ReachHold(HandCtrl* hand) {
        // Gives up after 3 s and returns false, so a hand that does not arrive fails the caller's
        // assertion.
        return RunUntil([hand] { return hand->isKeepReduce; }, 3.0);
    }
    // Caught, and one frame of holding after it: the tip sits on the centre from then on.
    bool Hold(HandCtrl* hand) {
        if (!ReachHold(hand)) return false;
        Frame();
        return hand->isKeepReduce;
    }

    static glm::vec3 Tip(const HandCtrl* hand) { return hand->handTran->position(); }
    static glm::vec3 Centre(const BaseEnemy* enemy) { return enemy->centerPoint->transform()->position(); }
    static float Alpha(const HandCtrl* hand) { return hand->HandMesh()->material()->color().a; }
    static bool IsPooled(const HandCtrl* hand) {
        const eng::Transform* root = hand->transform()->root();
        // Both conditions matter: a hand hidden in the scene is inactive too, but only one under
        // the pool's root has been handed back.
        return !hand->gameObject()->activeSelf() && root && root->gameObject()->name == PoolManager::kRootName;
    }
    static bool IsTipHome(const HandCtrl* hand) {
        // Compared in local space, so the rest position holds wherever the hand stands and however
        // it is turned.
        return glm::distance(hand->handTran->localPosition(), hand->handOriPos) < kNear;
    }
    // The hand has started back: it pulls the tip home and then fades.
    static bool IsRetracting(const HandCtrl* hand) { return hand->isGet && !hand->isKeepReduce; }
};

// ---- reaching and holding

TEST_F(HandTest, TheReachFollowsARunningEnemyAndClingsToItsCentre) {
    Monster* enemy = StillEnemy({0.f, 0.f, 8.f});
    ASSERT_NE(enemy, nullptr);
    HandCtrl* hand = SendHand(enemy, {0.f, 1.f, 0.f});
    ASSERT_NE(hand, nullptr);
    const glm::vec3 firstCentre = Centre(enemy);

    // It runs sideways at 6 m/s. Every step of the reach heads for where it is now, over the
    // time the tip needs from there at the hand's speed.
    int steps = 0;
    // At most 120 frames, so a hand that cannot catch up ends in the assertion below and not in an
    // endless loop.
    while (!hand->isKeepReduce && steps < 120) {
        enemy->transform()->SetPosition(enemy->transform()->position() + glm::vec3(0.1f, 0.f, 0.f));
        Frame();
        ++steps;
        // On the frame of the catch, or with no tween running, there is no reach whose duration
        // could be checked.
        if (hand->isKeepReduce || !hand->m_tweener.IsActive()) continue;
        // While reaching, the hand aims at the enemy's own position; the centre point matters once
        // it holds. A tween started this frame from the current tip therefore has to last distance
        // / handSpeed.
        const float left = glm::distance(Tip(hand), enemy->transform()->position()) / hand->handSpeed;
        EXPECT_NEAR(hand->m_tweener.duration(), left, 1e-4f) << "step " << steps;
    }
    ASSERT_TRUE(hand->isKeepReduce) << "the hand never caught up";
    EXPECT_FALSE(hand->m_tweener.IsActive()) << "the reach stops once it holds";
    // At 0.1 m a frame, more than 1 m means the chase went on for more than ten frames, so the aim
    // really had to follow.
    EXPECT_GT(glm::distance(Centre(enemy), firstCentre), 1.f) << "caught where the enemy had gone, not where it was";

    // Held, the tip rides on the centre wherever the enemy goes, and the hand keeps facing it.
    for (int i = 0; i < 30; ++i) {
        // The second direction makes the angle to the enemy change as well, which tests the
        // turning along with the tip. Over 30 frames this adds 3 m sideways and 1.5 m ahead.
        enemy->transform()->SetPosition(enemy->transform()->position() + glm::vec3(0.1f, 0.f, 0.05f));
        Frame();
        ASSERT_TRUE(hand->isKeepReduce) << "let go with health left, frame " << i;
        EXPECT_LT(glm::distance(Tip(hand), Centre(enemy)), kNear);
    }
    const glm::vec3 toEnemy = glm::normalize(enemy->transform()->position() - hand->transform()->position());
    // A dot product above 0.999 allows less than 3 degrees between the hand's forward and the
    // enemy.
    EXPECT_GT(glm::dot(hand->transform()->forward(), toEnemy), 0.999f);
    EXPECT_LT(std::abs(glm::dot(hand->transform()->right(), glm::vec3(1.f, 0.f, 0.f))), 1e-3f)
        << "the world x axis is the hand's up, so its right is square to it";
}

// People and the big kinds carry their centre a metre or more above their feet: a tip resting
// on the centre never comes within a metre of the feet, yet it holds.
TEST_F(HandTest, ATallEnemyIsHeldOnceTheTipIsOnItsCentre) {
    Monster* enemy = StillEnemy({0.f, 0.f, 8.f});
    ASSERT_NE(enemy, nullptr);
    enemy->centerPoint->transform()->SetPosition(enemy->transform()->position() + glm::vec3(0.f, 1.6f, 0.f));
    HandCtrl* hand = SendHand(enemy, {0.f, 1.f, 0.f});
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(Hold(hand));
    EXPECT_LT(glm::distance(Tip(hand), Centre(enemy)), kNear);
}

// The inner joints lie along the stretched arm, so its skin stretches between all of them.
TEST_F(HandTest, TheInnerJointsSpreadAlongTheStretchedArm) {
    Monster* enemy = StillEnemy({0.f, 0.f, 9.f});
    ASSERT_NE(enemy, nullptr);
    HandCtrl* hand = SendHand(enemy, {0.f, 1.f, 0.f});
    ASSERT_NE(hand, nullptr);
    // Hold and not ReachHold: the extra frame puts the tip on the centre, so the joints are
    // compared with the final arm.
    ASSERT_TRUE(Hold(hand));
    const glm::vec3 shoulder = hand->handPoints[0]->transform()->position();
    const glm::vec3 tip = Tip(hand);
    for (int i = 1; i < HandCtrl::kTipIndex; ++i) {
        const glm::vec3 joint = hand->handPoints[static_cast<std::size_t>(i)]->transform()->position();
        // The point a share of i / kTipIndex along the straight line from shoulder to tip. Joints
        // match it in x and z; in y they lie above it, by less than a tenth of the arm's length.
        const glm::vec3 along = shoulder + (tip - shoulder) * (static_cast<float>(i) / HandCtrl::kTipIndex);
        EXPECT_NEAR(joint.x, along.x, kNear) << "joint " << i;
        EXPECT_NEAR(joint.z, along.z, kNear) << "joint " << i;
        EXPECT_GT(joint.y, along.y) << "joint " << i << ": the long arm bows upwards";
        EXPECT_LT(joint.y, along.y + 0.1f * glm::distance(shoulder, tip)) << "joint " << i;
    }
}

// ---- the kill

struct KillCase {
    const char* name;
    bool isKilledByTheBlow;   // the creature's blow killed it (through GetHit); else only its health is gone
};
// Makes a failing case print its name; without it the test library would print the struct's raw
// bytes.
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class HandKillTest : public HandTest, public testing::WithParamInterface<KillCase> {};

TEST_P(HandKillTest, TheHandLetsGoTheFrameTheHealthIsGoneAndTheEnemyDiesOnce) {
    Monster* enemy = StillEnemy({0.f, 0.f, 6.f});
    ASSERT_NE(enemy, nullptr);
    HandCtrl* hand = SendHand(enemy, {0.f, 1.f, 0.f});
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(ReachHold(hand));
    // Holding alone must not end the grip or kill, so what follows can be put down to the health
    // running out.
    Frames(20);
    ASSERT_TRUE(hand->isKeepReduce);
    ASSERT_NE(enemy->states, States::Die);

    // Read before the health goes, so the whole payment for the death falls into the difference.
    const int coins = Saved().coins;
    if (GetParam().isKilledByTheBlow) {
        // An attack equal to the remaining health makes this single blow deadly. The enemy is then
        // already dead when the hand next looks, and the hand must not kill it again.
        playerCtrl->atkValue = enemy->hp;
        playerCtrl->nearEnemy = enemy;
        playerCtrl->AtkTakeEvent();
        ASSERT_EQ(enemy->states, States::Die);
    } else {
        // Emptied without GetHit, so the enemy is not in the Die state yet and the hand itself has
        // to bring about the death.
        enemy->hp = 0;
    }
    Frame();
    EXPECT_TRUE(IsRetracting(hand)) << "the very frame the health is gone";
    EXPECT_FALSE(hand->enemy);
    EXPECT_EQ(enemy->states, States::Die);

    // Leaves time for a second or late payment to arrive; genes paid twice would break the
    // equality below.
    RunFor(1.5);
    EXPECT_EQ(Saved().coins, coins + enemy->dna) << "the genes of one death";
}

INSTANTIATE_TEST_SUITE_P(Hand, HandKillTest,
                         testing::Values(KillCase{"KilledByTheCreaturesBlow", true},
                                         KillCase{"HealthGoneWithoutADeath", false}),
                         [](const testing::TestParamInfo<KillCase>& info) { return info.param.name; });

// ---- back into the pool

TEST_F(HandTest, TheHandPullsBackFadesIntoThePoolAndComesOutAgain) {
    Monster* enemy = StillEnemy({0.f, 0.f, 7.f});
    ASSERT_NE(enemy, nullptr);
    HandCtrl* hand = SendHand(enemy, {0.f, 1.f, 0.f});
    ASSERT_NE(hand, nullptr);
    auto* skin = dynamic_cast<eng::SkinnedMeshRenderer*>(hand->HandMesh());
    ASSERT_NE(skin, nullptr) << "the template's second child carries the skinned arm";
    EXPECT_TRUE(skin->material()->renderState().isBlended()) << "a fade needs a blended material";
    EXPECT_EQ(Alpha(hand), 1.f);
    // A copy, so that it can be compared after the hand has been through the pool.
    const glm::vec3 home = hand->handOriPos;
    ASSERT_TRUE(ReachHold(hand));
    EXPECT_EQ(Playing(PathData::Sound_Hand), 1);

    enemy->hp = 0;
    // The tip comes home before the hand fades; it is in the pool once the fade is done.
    ASSERT_TRUE(RunUntil([&] {
        // Checked on each frame of the way back: once the alpha drops below 1 the tip has to be
        // home already.
        if (Alpha(hand) < 1.f) {
            EXPECT_TRUE(IsTipHome(hand)) << "faded before the tip was home";
        }
        return IsPooled(hand);
    }));
    // The hand lies in the pool fully transparent, so sending it out again must restore the alpha,
    // or it would reach unseen.
    EXPECT_EQ(Alpha(hand), 0.f);
    EXPECT_TRUE(IsTipHome(hand));
    EXPECT_FALSE(hand->targetObj);

    // The first enemy has died, so the second trip needs a living one, and at another place.
    Monster* next = StillEnemy({3.f, 0.f, 5.f});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(SendHand(next, {0.f, 1.f, 0.f}), hand) << "the pooled hand is reused";
    EXPECT_TRUE(hand->gameObject()->activeInHierarchy());
    EXPECT_EQ(Alpha(hand), 1.f);
    // Compared exactly: the rest position must not be taken again from a tip that is not quite
    // home, or it would drift from trip to trip.
    EXPECT_EQ(hand->handOriPos, home);
    EXPECT_FALSE(hand->isGet);
    ASSERT_TRUE(Hold(hand));
    EXPECT_LT(glm::distance(Tip(hand), Centre(next)), kNear);
}

// ---- pause

struct PauseCase {
    const char* name;
    bool isHolding;   // paused while holding (with the health gone), else while reaching
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class HandPauseTest : public HandTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(HandPauseTest, NeitherAimsNorHoldsNorMovesWhileTimeStands) {
    Monster* enemy = StillEnemy({0.f, 0.f, 10.f});
    ASSERT_NE(enemy, nullptr);
    HandCtrl* hand = SendHand(enemy, {0.f, 1.f, 0.f});
    ASSERT_NE(hand, nullptr);
    if (GetParam().isHolding) {
        ASSERT_TRUE(ReachHold(hand));
        // No frame runs between this and the pause, so the hand has a release and a kill waiting
        // that it must not carry out while time stands.
        enemy->hp = 0;
    } else {
        // Three frames start the reach, while 10 m are too far to be covered in them.
        Frames(3);
        ASSERT_TRUE(hand->m_tweener.IsActive());
    }
    // The state was Finsh, so that is what the recover below returns to, and the enemy's AI stays
    // still after the pause.
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    const glm::vec3 tip = Tip(hand);
    const glm::quat facing = hand->transform()->rotation();
    // Duration and elapsed time are both kept: a re-aimed tween would show in the first and one
    // that runs on in the second.
    const float duration = hand->m_tweener.duration();
    const float elapsed = hand->m_tweener.elapsed();

    // Moves the enemy from 10 m ahead to (3, 0, 1), close beside the hand. A hand still aiming
    // would turn sharply and set a much shorter reach.
    enemy->transform()->SetPosition(enemy->transform()->position() + glm::vec3(3.f, 0.f, -9.f));
    Frames(30);
    EXPECT_LT(glm::distance(Tip(hand), tip), 1e-6f) << "the tip moved";
    // The absolute value is needed because a quaternion and its negative stand for the same
    // rotation.
    EXPECT_GT(std::abs(glm::dot(hand->transform()->rotation(), facing)), 1.f - 1e-6f) << "the hand turned";
    EXPECT_EQ(hand->m_tweener.duration(), duration) << "the reach was re-aimed";
    EXPECT_EQ(hand->m_tweener.elapsed(), elapsed);
    EXPECT_EQ(hand->isKeepReduce, GetParam().isHolding) << "holding began or ended";
    EXPECT_FALSE(hand->isGet);
    EXPECT_NE(enemy->states, States::Die);

    GameManager::GetInstance()->RecoverState();
    if (GetParam().isHolding) {
        // One running frame is enough for the release and the kill that were waiting.
        Frame();
        EXPECT_TRUE(IsRetracting(hand));
        EXPECT_EQ(enemy->states, States::Die);
    } else {
        ASSERT_TRUE(Hold(hand));
        EXPECT_LT(glm::distance(Tip(hand), Centre(enemy)), kNear);
    }
}

INSTANTIATE_TEST_SUITE_P(Hand, HandPauseTest,
                         testing::Values(PauseCase{"WhileReaching", false}, PauseCase{"WhileHolding", true}),
                         [](const testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

// ---- a target that goes away

struct LostCase {
    const char* name;
    bool isHolding;
    // A plain function pointer, so the lambdas in the cases must not capture anything.
    void (*lose)(eng::GameObject* enemy);
};
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class HandLostTest : public HandTest, public testing::WithParamInterface<LostCase> {};

TEST_P(HandLostTest, AHandWhoseEnemyIsGonePullsBackIntoThePool) {
    Monster* enemy = StillEnemy({0.f, 0.f, 10.f});
    ASSERT_NE(enemy, nullptr);
    HandCtrl* hand = SendHand(enemy, {0.f, 1.f, 0.f});
    ASSERT_NE(hand, nullptr);
    if (GetParam().isHolding) {
        ASSERT_TRUE(ReachHold(hand));
    } else {
        Frames(3);
    }

    GetParam().lose(enemy->gameObject());
    // A single frame for the hand to notice the loss, whether it was reaching or holding.
    Frame();
    EXPECT_TRUE(IsRetracting(hand));
    ASSERT_TRUE(RunUntil([hand] { return IsPooled(hand); }));
    EXPECT_TRUE(IsTipHome(hand));
}

// Hidden enemies are listed beside destroyed ones because a hidden object still exists: checking
// the reference alone would leave the hand clinging to it.
INSTANTIATE_TEST_SUITE_P(
    Hand, HandLostTest,
    testing::Values(LostCase{"DestroyedWhileReaching", false, [](eng::GameObject* go) { eng::Destroy(go); }},
                    LostCase{"DestroyedWhileHolding", true, [](eng::GameObject* go) { eng::Destroy(go); }},
                    LostCase{"HiddenWhileReaching", false, [](eng::GameObject* go) { go->SetActive(false); }},
                    LostCase{"HiddenWhileHolding", true, [](eng::GameObject* go) { go->SetActive(false); }}),
    [](const testing::TestParamInfo<LostCase>& info) { return info.param.name; });

// ---- the creature's grab

class GrabTest : public HandTest {
protected:
    GrabTest() {
        // The first kind that has the hand. With the creature at the origin, an enemy's
        // coordinates give its distance directly.
        Player().modelType = PlayerCtrl::kGrabFirstKind;
        PlaceAt({0.f, 0.f, 0.f});
    }
};

TEST_F(GrabTest, TheHandLeavesTheChestForTheNearestLivingEnemyInReach) {
    Monster* dead = Spawn<Monster>(kFuzhu, {0.f, 0.f, 2.f});
    Monster* hidden = Spawn<Monster>(kFuzhu, {2.f, 0.f, 0.f});
    Monster* near = Spawn<Monster>(kFuzhu, {0.f, 0.f, -5.f});
    Monster* far = Spawn<Monster>(kFuzhu, {4.f, 0.f, 0.f});
    ASSERT_TRUE(dead && hidden && near && far);
    // GetHit takes a signed change of health, so minus the full health kills.
    dead->GetHit(-dead->hp);
    hidden->gameObject()->SetActive(false);
    // Spawned 5 m away and moved to 3, while far stands at 4. Grab has to measure current
    // positions; distances from the spawn would pick far. The dead and the hidden enemy are nearer
    // still, at 2 m, and must be passed over.
    near->transform()->SetPosition({0.f, 0.f, -3.f});

    eng::GameObject* chest = eng::GameObject::Create("effectPos");
    chest->transform()->SetParent(playerObject->transform(), false);
    chest->transform()->SetLocalPosition({0.f, 0.7f, 0.4f});
    playerCtrl->effectPos = chest->transform();

    ASSERT_TRUE(playerCtrl->CanGrab());
    playerCtrl->Grab();
    HandCtrl* hand = playerCtrl->hand.Get();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->targetObj.Get(), near->gameObject());
    EXPECT_LT(glm::distance(hand->transform()->position(), chest->transform()->position()), kNear);
    EXPECT_EQ(hand->transform()->parent(), playerObject->transform()) << "rides with the creature, not its model";
    EXPECT_FALSE(playerCtrl->CanGrab()) << "one hand at a time";

    // Without effectPos the hand comes out a metre over the creature's root.
    eng::Destroy(hand->gameObject());
    playerCtrl->effectPos.Reset();
    Frame();
    playerCtrl->Grab();
    ASSERT_TRUE(playerCtrl->hand);
    // The creature stands at the origin, so a metre over its root is (0, 1, 0).
    EXPECT_LT(glm::distance(playerCtrl->hand->transform()->position(), glm::vec3(0.f, 1.f, 0.f)), kNear);
}

struct CanGrabCase {
    const char* name;
    void (*arrange)(PlayerCtrl& player, BaseEnemy& enemy);
    bool canGrab;
};
void PrintTo(const CanGrabCase& c, std::ostream* os) { *os << c.name; }

class CanGrabTest : public GrabTest, public testing::WithParamInterface<CanGrabCase> {};

TEST_P(CanGrabTest, TheHandGoesOutOnlyWhenEverythingAllows) {
    // Spawned directly and not with StillEnemy, whose Finsh state would forbid the grab in each
    // case. At 6 m it is within reach unless the case moves it.
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 6.f});
    ASSERT_NE(enemy, nullptr);
    GetParam().arrange(*playerCtrl, *enemy);
    EXPECT_EQ(playerCtrl->CanGrab(), GetParam().canGrab);
    // Grab agrees with CanGrab: a hand goes out exactly when it may.
    const bool wasOut = playerCtrl->hand && playerCtrl->hand->gameObject()->activeSelf();
    // Remembered before Grab to tell a new hand from one that was already out.
    const eng::GameObject* before = playerCtrl->hand ? playerCtrl->hand->gameObject() : nullptr;
    playerCtrl->Grab();
    // An active hand is not proof enough, since in HandAlreadyOut the old one is still active. It
    // counts as new if none was out before or if it is a different object; a hand reused from the
    // pool passes by the first rule.
    const bool isNewHand = playerCtrl->hand && playerCtrl->hand->gameObject()->activeSelf() &&
                           (!wasOut || playerCtrl->hand->gameObject() != before);
    EXPECT_EQ(isNewHand, GetParam().canGrab);
}

INSTANTIATE_TEST_SUITE_P(
    Hand, CanGrabTest,
    testing::Values(
        CanGrabCase{"AllClear", [](PlayerCtrl&, BaseEnemy&) {}, true},
        CanGrabCase{"KindBeforeTheHand",
                    [](PlayerCtrl&, BaseEnemy&) {
                        DataManager::GetInstance().gameData.playerData.modelType = PlayerCtrl::kGrabFirstKind - 1;
                    },
                    false},
        CanGrabCase{"GamePaused",
                    [](PlayerCtrl&, BaseEnemy&) { GameManager::GetInstance()->SetGameState(GameState::Stop); },
                    false},
        CanGrabCase{"GameOver",
                    [](PlayerCtrl&, BaseEnemy&) { GameManager::GetInstance()->SetGameState(GameState::Finsh); },
                    false},
        CanGrabCase{"CreatureDead", [](PlayerCtrl& player, BaseEnemy&) { player.playerState = States::Die; }, false},
        CanGrabCase{"HandAlreadyOut", [](PlayerCtrl& player, BaseEnemy&) { player.Grab(); }, false},
        CanGrabCase{"HandBackInThePool",
                    [](PlayerCtrl& player, BaseEnemy&) {
                        player.Grab();
                        // The creature still refers to this hand after it went back, so CanGrab
                        // must look at whether the hand is active and not just at whether the
                        // reference is set.
                        PoolManager::GetInstance().PushObj(PathData::Pre_Hand, player.hand->gameObject());
                    },
                    true},
        CanGrabCase{"EnemyJustInReach",
                    [](PlayerCtrl&, BaseEnemy& enemy) {
                        // A tenth of a metre inside the range here and outside it in the next case
                        // pins the limit without depending on a comparison at exactly kGrabRange.
                        enemy.transform()->SetPosition({0.f, 0.f, PlayerCtrl::kGrabRange - 0.1f});
                    },
                    true},
        CanGrabCase{"EnemyOutOfReach",
                    [](PlayerCtrl&, BaseEnemy& enemy) {
                        enemy.transform()->SetPosition({0.f, 0.f, PlayerCtrl::kGrabRange + 0.1f});
                    },
                    false},
        CanGrabCase{"EnemyDead", [](PlayerCtrl&, BaseEnemy& enemy) { enemy.GetHit(-enemy.hp); }, false},
        CanGrabCase{"EnemyHidden", [](PlayerCtrl&, BaseEnemy& enemy) { enemy.gameObject()->SetActive(false); },
                    false},
        CanGrabCase{"NoEnemyListed",
                    [](PlayerCtrl&, BaseEnemy&) { GameManager::GetInstance()->enemys.clear(); }, false}),
    [](const testing::TestParamInfo<CanGrabCase>& info) { return info.param.name; });

}  // namespace
