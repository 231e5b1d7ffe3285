// Bodies that keep apart (the creature steps out of the monsters it walks into, the monsters keep
// clear of each other while they chase it), the struck monster's flinch and blood burst, and the
// red outline with the bar up of a strong monster hunting the creature.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Outline.h"
#include "engine/render/OutlineEffect.h"
#include "game/enemy/Monster.h"
#include "game/framework/SoundManagerPitches.h"
#include "game/player/BodySpacing.h"
#include "game/ui/HeadMsgCtrl.h"
#include "tests/fixtures/fight/EnemyWorld.h"

namespace {

using tarsuvo_test::EnemyWorld;
using tarsuvo_test::kFuzhu;

float GroundDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// ---- the step out of others

struct SpacingCase {
    const char* name;
    glm::vec3 at;
    float radius;
    std::vector<BodyDisc> others;
    glm::vec3 push;
    friend void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }
};

class BodySpacingTest : public testing::TestWithParam<SpacingCase> {};

TEST_P(BodySpacingTest, PushesStraightAwayByTheOverlapOfEachBody) {
    const SpacingCase& c = GetParam();
    const glm::vec3 push = BodySpacing::PushOut(c.at, c.radius, c.others);
    EXPECT_NEAR(push.x, c.push.x, 1e-5f);
    EXPECT_EQ(push.y, 0.f);
    EXPECT_NEAR(push.z, c.push.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodySpacingTest,
    testing::Values(SpacingCase{"Clear", {0, 0, 0}, 0.5f, {{{2, 0, 0}, 1.4f}}, {0, 0, 0}},
                    SpacingCase{"JustTouching", {0, 0, 0}, 0.5f, {{{2, 0, 0}, 1.5f}}, {0, 0, 0}},
                    SpacingCase{"Overlapping", {0, 0, 0}, 0.5f, {{{2, 0, 0}, 2.f}}, {-0.5f, 0, 0}},
                    SpacingCase{"HeightIgnored", {0, 5, 0}, 0.5f, {{{0, -3, 1}, 1.f}}, {0, 0, -0.5f}},
                    SpacingCase{"TwoSidesCancel", {0, 0, 0}, 1.f, {{{1, 0, 0}, 1.f}, {{-1, 0, 0}, 1.f}}, {0, 0, 0}},
                    SpacingCase{"TwoAdd", {0, 0, 0}, 1.f, {{{1, 0, 0}, 1.f}, {{0, 0, 1.5f}, 1.f}}, {-1.f, 0, -0.5f}},
                    SpacingCase{"OnTheCentre", {3, 0, 3}, 0.4f, {{{3, 0, 3}, 0.6f}}, {0, 0, 1.f}}),
    [](const testing::TestParamInfo<SpacingCase>& info) { return std::string(info.param.name); });

// ---- in the game

// Walks the creature through its controller at a steady pace, as the joystick does.
class StickWalk : public eng::Component {
public:
    void Update() override {
        if (auto* body = GetComponent<eng::CharacterController>()) body->Move(velocity * eng::Time::deltaTime());
    }
    glm::vec3 velocity{0.f};
};

class BodiesTest : public EnemyWorld {
protected:
    // The worst overlap (sum of radii less the distance on the ground) among the creature and the
    // monsters: 0 when every body stands clear.
    float WorstOverlap(const std::vector<Monster*>& enemies) const {
        float worst = 0.f;
        const glm::vec3 here = playerObject->transform()->position();
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const glm::vec3 a = enemies[i]->transform()->position();
            const float ra = enemies[i]->navAgent->radius;
            worst = std::max(worst, ra + playerCtrl->bodyRadius - GroundDistance(a, here));
            for (std::size_t j = i + 1; j < enemies.size(); ++j) {
                const glm::vec3 b = enemies[j]->transform()->position();
                worst = std::max(worst, ra + enemies[j]->navAgent->radius - GroundDistance(a, b));
            }
        }
        return worst;
    }
};

TEST_F(BodiesTest, ACrowdedChaseLeavesNoBodyInsideAnother) {
    // Three hunters around the creature, which walks straight through where they stand.
    std::vector<Monster*> enemies;
    for (const glm::vec3& at : {glm::vec3(-0.9f, 0.f, 3.f), glm::vec3(0.f, 0.f, 3.4f), glm::vec3(0.9f, 0.f, 3.f)}) {
        Monster* enemy = Spawn<Monster>(kFuzhu, at);
        ASSERT_NE(enemy, nullptr);
        enemies.push_back(enemy);
    }
    PlaceAt(glm::vec3(0.f, 0.f, 0.f));
    for (Monster* enemy : enemies) enemy->fsm->SwitchState(States::Chase);
    auto* walk = playerObject->AddComponent<StickWalk>();
    walk->velocity = glm::vec3(0.f, 0.f, 4.f);

    // Between two physics steps (50 a second) the walk goes in by up to two frames at 60 a second,
    // and each step takes kShare of the overlap out: walking on into a body, it stays this deep.
    const float tolerance = walk->velocity.z * (2.f / 60.f) / BodySpacing::kShare;
    float worst = 0.f;
    bool hasMetThem = false;
    for (int frame = 0; frame < 180; ++frame) {
        Frame();
        worst = std::max(worst, WorstOverlap(enemies));
        hasMetThem = hasMetThem || playerObject->transform()->position().z > 2.f;
    }
    EXPECT_TRUE(hasMetThem) << "the walk reached the hunters";
    EXPECT_LE(worst, tolerance);
    // Standing still now, every body ends clear of the others.
    walk->velocity = glm::vec3(0.f);
    Frames(30);
    EXPECT_LE(WorstOverlap(enemies), 0.02f);
}

TEST_F(BodiesTest, ADeadBodyCanBeWalkedOntoToBeDevoured) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 2.f});
    ASSERT_NE(enemy, nullptr);
    enemy->GetHit(-1000);
    PlaceAt(glm::vec3(0.f, 0.f, 1.9f));
    Frames(10);
    EXPECT_LT(GroundDistance(playerObject->transform()->position(), enemy->transform()->position()), 0.2f);
}

TEST_F(BodiesTest, TheCreaturesBodyIsItsKindsWidth) {
    std::vector<MonsterData> rows = DefaultRows();
    rows[1].name = "DaXie";
    SetTable(rows);
    playerCtrl->UpdateModel(MonsterType::DaXie);
    eng::GameObject* model = nullptr;
    PoolManager::GetInstance().GetObj(tarsuvo_test::kDaXie, [&](eng::GameObject* go) { model = go; }, false);
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(playerCtrl->bodyRadius, model->GetComponent<eng::NavMeshAgent>()->radius);
}

// ---- a blow

class BlowTest : public EnemyWorld {
protected:
    // Objects of that name out of the pool now.
    int ActiveNamed(const std::string& name) {
        int n = 0;
        world.ForEachObject([&](eng::GameObject* go) {
            n += go->name == name && go->activeInHierarchy() && !go->isDestroyScheduled();
        });
        return n;
    }
};

TEST_F(BlowTest, AStruckEnemyFlinchesAndSpringsBackToItsOwnSize) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    PlaceAtDistance(enemy, 1.5f);
    eng::Transform* model = enemy->animator->transform();
    const glm::vec3 own = model->localScale();

    enemy->GetHit(-1);
    EXPECT_TRUE(enemy->IsFlinching());
    float lowest = own.y, widest = own.x;
    for (int i = 0; i < 6; ++i) {
        Frame();
        lowest = std::min(lowest, model->localScale().y);
        widest = std::max(widest, model->localScale().x);
    }
    EXPECT_LT(lowest, own.y * 0.9f) << "squashed";
    EXPECT_GT(widest, own.x * 1.1f) << "and widened";
    // A second blow in the middle starts over from its own size, never from the squash.
    enemy->GetHit(-1);
    RunFor(0.5);
    EXPECT_FALSE(enemy->IsFlinching());
    EXPECT_EQ(model->localScale(), own);
}

TEST_F(BlowTest, ABlowBleedsABurstOnTheStruckSideThatGoesBackToThePool) {
    Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f});
    ASSERT_NE(enemy, nullptr);
    PlaceAtDistance(enemy, 1.5f);   // at +z
    const std::string burst = PathData::Pre_BloodExplosion;   // pooled objects carry their template's path
    ASSERT_EQ(ActiveNamed(burst), 0);
    enemy->GetHit(-1);
    Frame();
    ASSERT_EQ(ActiveNamed(burst), 1);
    eng::GameObject* shown = nullptr;
    world.ForEachObject([&](eng::GameObject* go) {
        if (go->name == burst && go->activeInHierarchy()) shown = go;
    });
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->transform()->position().z, enemy->navAgent->radius, 1e-3f) << "on the side facing the player";
    RunFor(0.5);
    EXPECT_NEAR(shown->transform()->position().z, enemy->navAgent->radius, 1e-3f) << "it stays where the blow landed";
    RunFor(0.6);
    EXPECT_EQ(ActiveNamed(burst), 0);
}

// ---- danger

struct DangerCase {
    const char* name;
    int playerLevel;   // the enemy of kind 4 is level 15
    States state;
    bool isOutlined;
    friend void PrintTo(const DangerCase& c, std::ostream* os) { *os << c.name; }
};

class HunterOutlineTest : public EnemyWorld {
protected:
    HunterOutlineTest() { effect = cameraObject->AddComponent<eng::OutlineEffect>(); }
    // A kind 4 enemy (level 15) in `state`, the player 6 m in front of it; it notices nobody on
    // its own, so it stays in the state it is put in.
    Monster* Hunter(States state) {
        Monster* enemy = Spawn<Monster>(kFuzhu, {0.f, 0.f, 0.f}, 4);
        if (!enemy) return nullptr;
        PlaceInFront(enemy, 6.f);
        enemy->IgnorePlayerFor(1000.f);
        enemy->fsm->SwitchState(state);
        return enemy;
    }
    eng::OutlineEffect* effect = nullptr;
};

class DangerTest : public HunterOutlineTest, public testing::WithParamInterface<DangerCase> {};

TEST_P(DangerTest, AStrongHunterIsOutlinedRedWithItsBarUpBeforeItBites) {
    const DangerCase& c = GetParam();
    Player().Level = c.playerLevel;
    Monster* enemy = Hunter(c.state);
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->Lv, 15);
    Frames(3);
    ASSERT_EQ(enemy->states, c.state);
    const auto* outline = enemy->GetComponent<eng::Outline>();
    const bool isDrawn = outline && outline->isActiveAndEnabled() && effect->enabled() && effect->Contains(outline);
    EXPECT_EQ(isDrawn, c.isOutlined);
    EXPECT_EQ(enemy->IsDangerShown(), c.isOutlined);
    if (c.isOutlined) {
        EXPECT_GT(outline->color.r, 0.8f);
        EXPECT_LT(outline->color.g, 0.2f);
        HeadMsgCtrl* bar = enemy->msgCtrl.Get();
        ASSERT_NE(bar, nullptr) << "the bar is up before any blow";
        EXPECT_TRUE(bar->hardImg->activeSelf()) << "showing 危";
        EXPECT_EQ(enemy->hp, enemy->maxHp);

        // The chase given up, the outline goes.
        PlaceAt(glm::vec3(0.f, 0.f, -kFarAway));
        enemy->fsm->SwitchState(States::Idle);
        Frames(2);
        EXPECT_FALSE(outline->isActiveAndEnabled());
        EXPECT_FALSE(effect->Contains(outline));
    } else {
        EXPECT_EQ(enemy->msgCtrl.Get(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DangerTest,
                         testing::Values(DangerCase{"StrongChasing", 5, States::Chase, true},
                                         DangerCase{"WeakChasing", 6, States::Chase, false},
                                         DangerCase{"StrongIdle", 5, States::Idle, false}),
                         [](const testing::TestParamInfo<DangerCase>& info) { return std::string(info.param.name); });

TEST_F(HunterOutlineTest, AFoodHighlightGoingAwayLeavesTheHuntersOutline) {
    Player().Level = 1;
    Monster* enemy = Hunter(States::Chase);
    ASSERT_NE(enemy, nullptr);
    Frame();
    // What the food highlight does once the creature walks off: the effect off and emptied.
    effect->SetEnabled(false);
    effect->ClearOutlines();
    Frame();
    const auto* outline = enemy->GetComponent<eng::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(effect->enabled());
    EXPECT_TRUE(effect->Contains(outline));
}

}  // namespace

namespace {

// ---- the bite's pitch

class BlowSoundTest : public tarsuvo_test::EnemyWorld {
protected:
    BlowSoundTest() {
        const std::string clip = tarsuvo_test::MonoWav16(8000, std::vector<std::int16_t>(16000));
        for (const char* name : {"atk_fist_hi", "atk_fist_lo"}) sounds.Write(std::string("Sound/") + name + ".wav", clip);
    }
    // The names of the clips asked for, in the order their sources came.
    std::vector<std::string> Heard() {
        Frames(3);
        std::vector<std::string> names;
        for (const auto& source : SoundManager::GetInstance().soundList) {
            if (source && source->clip) names.push_back(source->clip->name);
        }
        return names;
    }
};

TEST_F(BlowSoundTest, AVariedBlowTakesItsThreePitchesInTurn) {
    SoundManager& sound = SoundManager::GetInstance();
    for (int i = 0; i < 4; ++i) {
        sound.PlayBlowSound(PathData::Sound_Atk_fist, 1.f);
        Frames(2);
    }
    EXPECT_EQ(Heard(), (std::vector<std::string>{"atk_fist", "atk_fist_hi", "atk_fist_lo", "atk_fist"}));
}

TEST_F(BlowSoundTest, ASoundWithoutVariantsIsPlayedAsItIs) {
    for (int i = 0; i < 2; ++i) {
        SoundManager::GetInstance().PlayBlowSound("atk_1", 1.f);
        Frames(2);
    }
    EXPECT_EQ(Heard(), (std::vector<std::string>{"atk_1", "atk_1"}));
}

}  // namespace

namespace {

// The generated higher recording is the blow sped up, the lower one slowed down.
TEST(BlowSoundPitches, TheGeneratorMakesEachVariedBlowFasterAndSlower) {
    const auto savedRoots = eng::Resources::roots();
    eng::Resources::SetRoots({TARSUVO_GENERATED_ASSET_DIR});
    for (std::string_view name : sound_pitches::kVariedSounds) {
        const std::string base(name);
        SCOPED_TRACE(base);
        const auto plain = eng::Resources::Load<eng::AudioClip>("Sound/" + base);
        const auto high = eng::Resources::Load<eng::AudioClip>("Sound/" + base + std::string(sound_pitches::kHighSuffix));
        const auto low = eng::Resources::Load<eng::AudioClip>("Sound/" + base + std::string(sound_pitches::kLowSuffix));
        ASSERT_TRUE(plain && high && low) << "build the generated_assets target first";
        EXPECT_NEAR(high->length, plain->length / sound_pitches::kHighFactor, 1e-3f);
        EXPECT_NEAR(low->length, plain->length / sound_pitches::kLowFactor, 1e-3f);
        EXPECT_EQ(high->channels, plain->channels);
    }
    eng::Resources::SetRoots(savedRoots);
}

}  // namespace
