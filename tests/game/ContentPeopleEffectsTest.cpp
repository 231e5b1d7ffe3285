// The people, the player's effects and the loading scene as shipped in assets/: each template
// loads without a complaint, carries the names and wiring the game code looks for, and the
// armed people's shots and flames reach a small creature standing at their reach.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/GeometryBuilder.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiAnimation.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/enemy/BulletCtrl.h"
#include "game/enemy/EffectCtrl.h"
#include "game/enemy/FireMan.h"
#include "game/enemy/GunEnemy.h"
#include "game/enemy/MeleeEnemy.h"
#include "game/enemy/NormalEnemy.h"
#include "game/framework/PoolManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/UIManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/FrameworkWorld.h"
#include "tests/fixtures/game/UiWorld.h"

namespace {

using tarsuvo_test::UiWorld;

// Warnings and errors logged from `since` on.
std::vector<std::string> Complaints(std::size_t since) {
    // Callers take `since` from Log::NextIndex() before they build anything, so lines left by
    // setup or by earlier cases in the same loop are not counted. The match is on the text itself,
    // wherever in the line it stands.
    std::vector<std::string> out;
    for (const std::string& line : eng::Log::LinesSince(since)) {
        if (line.find("warning: ") != std::string::npos || line.find("error: ") != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

// Searches depth first and returns the first match, or null when the whole subtree has none. `at`
// itself is never tested, only what hangs below it.
eng::Transform* FindBelow(eng::Transform* at, const std::string& name) {
    for (int i = 0; i < at->childCount(); ++i) {
        eng::Transform* child = at->GetChild(i);
        if (child->gameObject()->name == name) return child;
        if (eng::Transform* deeper = FindBelow(child, name)) return deeper;
    }
    return nullptr;
}

// Each line brings its own leading newline, so an empty list gives an empty string and a failure
// message shows one complaint per row.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// A booted game with a floor to stand on and a player far off, as the people meet them.
class ContentPeopleTest : public UiWorld {
protected:
    // The checks here are EXPECT and not ASSERT because a fatal gtest assertion returns from its
    // function, which a constructor does not allow. A failed bake is therefore reported, but the
    // test body still runs.
    ContentPeopleTest() {
        eng::StaticGeometry geometry;
        eng::GeometryBuilder(geometry).Floor({0.f, 0.f, 0.f}, 60.f, 60.f);
        EXPECT_TRUE(eng::NavMesh::Bake(geometry));
        player = eng::GameObject::Create("Player");
        player->tag = "Player";
        player->layer = eng::Layers::NameToLayer("Player");
        // On the negative z side the player stands clear of the shots test, which counts particles
        // crossing a line on the positive side.
        player->transform()->SetPosition(glm::vec3(0.f, 0.f, -25.f));
        auto* body = player->AddComponent<eng::CharacterController>();
        body->radius = 0.3f;
        body->height = 0.5f;
        // Half the height of 0.5, so the capsule's lower end (0.25 - 0.25 = 0) rests at the
        // player's origin. Change the two together.
        body->center = glm::vec3(0.f, 0.25f, 0.f);
        auto* ctrl = player->AddComponent<PlayerCtrl>();
        // The anchor a worn model would bring, at the middle of a small creature.
        eng::GameObject* anchor = eng::GameObject::Create("effectPos");
        anchor->transform()->SetParent(player->transform(), false);
        anchor->transform()->SetLocalPosition(glm::vec3(0.f, 0.3f, 0.2f));
        ctrl->effectPos = anchor->transform();
        Frame();
    }

    // Gives null when the template cannot be loaded, so each test asserts the result before using
    // it. The tests also destroy what they made and run a frame before the next case, to keep one
    // person out of another's way.
    eng::GameObject* Make(const std::string& path) {
        auto prefab = eng::Resources::Load<eng::Prefab>(path);
        if (!prefab) return nullptr;
        return eng::Instantiate(prefab);
    }

    eng::GameObject* player = nullptr;
};

// One row of the people table. The end of `path` also decides which component KindOn looks for, so
// a new row needs a matching branch there.
struct PersonCase {
    const char* path;
    const char* rootName;
    // Compared with the enemy's own type and also used as the index into
    // JsonConfigData::monsterData, so it must name an existing row. Zero selects the fleeing
    // expectation, any other value the hunting one.
    int monsterType;
    std::vector<std::string> states;   // every state its kind asks for, and no more is required
    std::vector<std::string> events;   // events its attack clip must send
    // Checked both ways: a person marked false fails the test if its root does have a "fire".
    bool hasFire;
};

// The three armed people share type 1, so they are checked against the same balance row. The
// villager lists no events, which leaves its attack clip's events unchecked.
std::vector<PersonCase> PersonCases() {
    return {
        {"Prefabs/Monster/NPC_Normal", "NPC_Normal", 0, {"Idle", "Walk", "Run", "Atk", "Escape", "Die"}, {}, false},
        {"Prefabs/Monster/NPC_Melee", "NPC_Melee", 1, {"Idle", "Walk", "Run", "Atk", "Die"}, {"Atk", "AtkOver"}, false},
        {"Prefabs/Monster/NPC_Gun", "NPC_Gun", 1, {"Idle", "Walk", "Run", "Atk", "Atk_1", "Die"}, {"Atk"}, true},
        {"Prefabs/Monster/NPC_Fire", "NPC_Fire", 1, {"Idle", "Walk", "Run", "Atk", "Die"}, {"Atk", "StopAtkCheck"},
         true},
    };
}

// Chooses by the end of the path, and whatever matches none of the first three is taken for a
// FireMan. The tests assert the result, since a template without the expected component must fail
// there and not on a later dereference.
BaseEnemy* KindOn(eng::GameObject* go, const std::string& path) {
    if (path.ends_with("NPC_Normal")) return go->GetComponent<NormalEnemy>();
    if (path.ends_with("NPC_Melee")) return go->GetComponent<MeleeEnemy>();
    if (path.ends_with("NPC_Gun")) return go->GetComponent<GunEnemy>();
    return go->GetComponent<FireMan>();
}

// The events of the clip that `state` plays.
std::set<std::string> EventsOf(const eng::AnimatorController& controller, const std::string& state) {
    // Looks only at layer 0, which must exist. An unknown state or one without a clip gives an
    // empty set, and being a set it tells which events are sent, not how often.
    std::set<std::string> out;
    for (const auto& s : controller.layers[0].states) {
        if (s.name != state) continue;
        if (const eng::AnimationClip* clip = controller.ClipOf(s)) {
            for (const auto& e : clip->events) out.insert(e.functionName);
        }
    }
    return out;
}

TEST_F(ContentPeopleTest, EveryPersonLoadsCleanWithItsKindRowModelAndAnchors) {
    for (const PersonCase& c : PersonCases()) {
        SCOPED_TRACE(c.path);
        // Taken before Make, so that complaints from loading and instantiating count as well as
        // those from the frames that follow.
        const std::size_t since = eng::Log::NextIndex();
        eng::GameObject* go = Make(c.path);
        ASSERT_TRUE(go);
        Frames(3);
        EXPECT_EQ(Complaints(since), std::vector<std::string>{}) << Joined(Complaints(since));

        EXPECT_EQ(go->name, c.rootName);
        EXPECT_EQ(go->tag, "Enemy");
        EXPECT_EQ(go->layer, eng::Layers::NameToLayer("Enemy"));
        BaseEnemy* enemy = KindOn(go, c.path);
        ASSERT_TRUE(enemy);
        EXPECT_EQ(static_cast<int>(enemy->monsterType), c.monsterType);
        EXPECT_TRUE(go->GetComponent<eng::NavMeshAgent>());
        EXPECT_TRUE(go->GetComponent<eng::CapsuleCollider>());

        // The model is the first child and carries the animator; its second child holds the body.
        ASSERT_GE(go->transform()->childCount(), 1);
        eng::GameObject* model = go->transform()->GetChild(0)->gameObject();
        EXPECT_EQ(model->name, "anim");
        ASSERT_TRUE(model->GetComponent<eng::Animator>());
        // Fatal, because GetChild(1) below needs the second child to exist.
        ASSERT_GE(model->transform()->childCount(), 2);
        eng::GameObject* body = model->transform()->GetChild(1)->gameObject();
        std::vector<eng::SkinnedMeshRenderer*> skins = body->GetComponentsInChildren<eng::SkinnedMeshRenderer>(true);
        EXPECT_GE(skins.size(), 15u) << "a figure of head, torso, arms and legs";
        std::vector<eng::SkinnedMeshRenderer*> all = go->GetComponentsInChildren<eng::SkinnedMeshRenderer>(true);
        // The skins under the body are a subset of those under the root, so equal counts mean the
        // two sets are the same and no skin sits elsewhere.
        EXPECT_EQ(all.size(), skins.size()) << "every visible part sits under the outlined body node";
        for (eng::SkinnedMeshRenderer* skin : skins) {
            for (const auto& bone : skin->bones()) EXPECT_TRUE(bone) << skin->name() << " lost its bone";
        }

        for (const char* anchor : {"Blood", "effectPos", "centerPoint"}) {
            // Not fatal, so a template lacking several anchors reports each of them in one run.
            // The search goes to any depth, so anchors may hang from a bone.
            EXPECT_TRUE(FindBelow(go->transform(), anchor)) << anchor;
        }
        ASSERT_TRUE(enemy->centerPoint);
        EXPECT_EQ(enemy->centerPoint->name, "centerPoint");

        // Its row is the one the balance expects: villagers flee, the armed ones hunt, and both
        // die to a single bite so that no one is asked to play a hurt state it lacks.
        const MonsterData& row = JsonConfigData::monsterData.at(static_cast<std::size_t>(c.monsterType));
        EXPECT_EQ(row.combatMode, c.monsterType == 0 ? CombatMode::Escape : CombatMode::Initiative);
        EXPECT_LE(row.hp, 25);

        eng::Animator* animator = model->GetComponent<eng::Animator>();
        for (const std::string& s : c.states) EXPECT_TRUE(animator->HasState(s)) << "state " << s;
        // Only the clip of "Atk" is read. An event placed on another state's clip, such as the
        // gun's "Atk_1", does not satisfy the check.
        const std::set<std::string> events = EventsOf(*animator->controller, "Atk");
        for (const std::string& e : c.events) EXPECT_TRUE(events.count(e)) << "event " << e;

        eng::Transform* fire = go->transform()->Find("fire");
        EXPECT_EQ(fire != nullptr, c.hasFire);
        world.Destroy(go);
        Frame();
    }
}

TEST_F(ContentPeopleTest, TheArmedPeoplesParticlesHitThroughBulletCtrlsThatNameTheirOwnRoot) {
    for (const char* path : {"Prefabs/Monster/NPC_Gun", "Prefabs/Monster/NPC_Fire"}) {
        SCOPED_TRACE(path);
        eng::GameObject* go = Make(path);
        ASSERT_TRUE(go);
        Frame();
        eng::Transform* fire = go->transform()->Find("fire");
        ASSERT_TRUE(fire);
        EXPECT_FALSE(fire->gameObject()->activeSelf()) << "the effect waits for the first attack";
        auto* bullets = fire->gameObject()->GetComponent<BulletCtrl>();
        ASSERT_TRUE(bullets);
        EXPECT_FALSE(bullets->isDotHurt);
        // The reference has to lead to the component on this very copy. One still pointing at
        // another instance would compare unequal here.
        EXPECT_EQ(bullets->baseEnemy.Get(), KindOn(go, path));
        auto* particles = fire->gameObject()->GetComponent<eng::ParticleSystem>();
        ASSERT_TRUE(particles);
        EXPECT_TRUE(fire->gameObject()->GetComponent<eng::ParticleRenderer>());
        EXPECT_TRUE(particles->hasCollision);
        // Tested for equality, so a mask that holds the player's layer plus any other fails too.
        EXPECT_EQ(particles->collidesWith, PathData::LayerMaskOf("Player"));
        // Only the colliding system hurts: the rest of the effect only shows.
        for (auto* other : go->GetComponentsInChildren<eng::ParticleSystem>(true)) {
            if (other != particles) {
                EXPECT_FALSE(other->hasCollision) << other->name();
            }
        }
        // Inactive objects are included in the search. As the one on "fire" was found above, a
        // count of one means it is the only one in the whole figure.
        EXPECT_EQ(go->GetComponentsInChildren<BulletCtrl>(true).size(), 1u);
        // Each template carries one of the two kinds, so in each pass one of these branches
        // applies and the other is skipped.
        if (auto* gun = go->GetComponent<GunEnemy>()) {
            EXPECT_EQ(gun->fire.Get(), fire->gameObject());
        }
        if (auto* flamer = go->GetComponent<FireMan>()) {
            EXPECT_EQ(flamer->fire.Get(), fire->gameObject());
        }
        world.Destroy(go);
        Frame();
    }
}

// A gun volley carries two or three bullets and a flame about two to three blobs a second, so
// a newborn (20 health, 6 a hit) lives through one volley; and both reach the height of a
// small creature at the people's reach of 3 m.
TEST_F(ContentPeopleTest, ShotsAndFlamesMeetASmallCreatureAtTheirReach) {
    // Both bounds are inclusive and belong to `seconds`: two to three blobs a second over 2.0
    // seconds gives the flame's 4 to 6. For the gun, three hits of 6 take 18 of a newborn's 20
    // health, while a fourth would make 24 and kill it, hence the upper limit of 3.
    struct Case {
        const char* path;
        double seconds;
        int minHits, maxHits;
    };
    for (const Case& c : {Case{"Prefabs/Monster/NPC_Gun", 0.5, 2, 3}, Case{"Prefabs/Monster/NPC_Fire", 2.0, 4, 6}}) {
        SCOPED_TRACE(c.path);
        eng::GameObject* go = Make(c.path);
        ASSERT_TRUE(go);
        Frame();
        eng::GameObject* fire = go->transform()->Find("fire")->gameObject();
        auto* particles = fire->GetComponent<eng::ParticleSystem>();
        // Switched on by hand, so the particles are tested without the animator or the enemy's
        // decision to attack.
        fire->SetActive(true);

        // Row 1 serves both cases, as both armed people have type 1. The value is compared
        // directly with particle z, so the distance is measured from z = 0 along positive z.
        const float reach = static_cast<float>(JsonConfigData::monsterData.at(1).atkDis);
        int crossings = 0, onTarget = 0;
        const double end = world.clock().unscaledTime() + c.seconds;
        while (world.clock().unscaledTime() < end) {
            Frame();
            // Each particle crosses the reach once, in the frame whose step took it over.
            for (const eng::Particle& p : particles->particles()) {
                // Steps the particle back by one frame of 1/60 second to see where it was. At 30
                // m/s that is 0.5 m: a particle at 3.2 was at 2.7 and counts for a reach of 3,
                // while a frame later it is at 3.7, came from 3.2, and is not counted again. A
                // different frame step would make this miss or repeat crossings.
                const float prevZ = p.position.z - p.velocity.z * (1.f / 60.f);
                if (prevZ < reach && p.position.z >= reach) {
                    ++crossings;
                    if (p.position.y > 0.05f && p.position.y < 1.0f && std::abs(p.position.x) < 0.45f) ++onTarget;
                }
            }
        }
        EXPECT_GE(crossings, c.minHits);
        EXPECT_LE(crossings, c.maxHits);
        // Compared with the crossings and not with a minimum, so a single stray particle fails the
        // test even when enough others are on target.
        EXPECT_EQ(onTarget, crossings) << "particles pass over or beside a 0.5 m creature at " << reach << " m";
        world.Destroy(go);
        Frame();
    }
}

// The gun's attack passes through "Atk_1" and leaves it, which is what sends it back to the
// chase between volleys; the melee blow ends in its "AtkOver" event, which starts the chase
// (a run, with the player far off); the villager's shove returns to Idle by itself.
TEST_F(ContentPeopleTest, AttackClipsEndWhereTheAttackStatesExpect) {
    struct Case {
        const char* path;
        std::vector<std::string> after;   // the states the animator passes through after "Atk"
        float alertScope = 0.f;           // never initialised from its row: as good as blind
    };
    // The melee man's chase must last with the player 25 m off: an alert distance whose leash holds it.
    for (const Case& c : {Case{"Prefabs/Monster/NPC_Gun", {"Atk_1", "Idle"}}, Case{"Prefabs/Monster/NPC_Melee", {"Run"}, 100.f},
                          Case{"Prefabs/Monster/NPC_Normal", {"Idle"}}}) {
        SCOPED_TRACE(c.path);
        eng::GameObject* go = Make(c.path);
        ASSERT_TRUE(go);
        // Set before the first frame, so the enemy's first update already works with it. The melee
        // man's 100 is well beyond the player's 25 m; the other two keep the default of 0.
        go->GetComponent<BaseEnemy>()->alertScope = c.alertScope;
        Frame();
        auto* animator = go->transform()->GetChild(0)->gameObject()->GetComponent<eng::Animator>();
        // Starts the attack state directly at the beginning of its clip. What follows then comes
        // from the controller, the clip's events and the enemy's answer to them, not from a
        // decision to attack.
        animator->Play("Atk", 0, 0.f);
        std::vector<std::string> seen;
        // At 1/60 second a frame this watches four seconds. That is long enough to catch an
        // unwanted extra state after the expected ones, not just their arrival.
        for (int i = 0; i < 240; ++i) {
            Frame();
            const eng::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
            for (const char* name : {"Atk", "Atk_1", "Idle", "Run"}) {
                // Records changes only: frames showing Atk, Atk, Atk_1, Idle, Idle give Atk,
                // Atk_1, Idle. A second "Atk" after "Idle" would be added again and fail the
                // comparison, whereas states outside these four names pass unnoticed.
                if (info.IsName(name) && (seen.empty() || seen.back() != name)) seen.push_back(name);
            }
        }
        std::vector<std::string> expected{"Atk"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(seen, expected);
        world.Destroy(go);
        Frame();
    }
}

// ---- effects

struct EffectCase {
    // The path and the root's name are separate because they need not agree: the template at
    // Pre_EatEffect is called "Eat".
    const char* path;
    const char* name;
    // In seconds. Zero means the effect does not go back to the pool by itself.
    float lifeTime;
};

// The pooling test compares lists of names in this order, so moving or adding a row means changing
// its expected lists as well.
std::vector<EffectCase> EffectCases() {
    return {
        {PathData::Pre_ExpEffect, "ExpEffect", 2.5f},       {PathData::Pre_RecoveryEffect, "RecoveryEffect", 2.5f},
        {PathData::Pre_DefenseEffect, "DefenseEffect", 12.f}, {PathData::Pre_AtkEffect, "AtkEffect", 12.f},
        {PathData::Pre_EatEffect, "Eat", 1.5f},             {PathData::Pre_UPEffect, "UPEffect", 0.f},
        {PathData::Pre_BloodExplosion, "BloodExplosion", 2.f},
    };
}

TEST_F(ContentPeopleTest, EveryEffectLoadsCleanWithParticlesOnItsRootAndItsLifetime) {
    for (const EffectCase& c : EffectCases()) {
        SCOPED_TRACE(c.path);
        const std::size_t since = eng::Log::NextIndex();
        eng::GameObject* go = Make(c.path);
        ASSERT_TRUE(go);
        // Fifteen frames are the quarter of a second that the check on shown particles speaks of.
        Frames(15);
        EXPECT_EQ(Complaints(since), std::vector<std::string>{}) << Joined(Complaints(since));
        EXPECT_EQ(go->name, c.name);
        auto* effect = go->GetComponent<EffectCtrl>();
        ASSERT_TRUE(effect);
        EXPECT_FLOAT_EQ(effect->lifeTime, c.lifeTime);
        auto* particles = go->GetComponent<eng::ParticleSystem>();
        ASSERT_TRUE(particles);
        EXPECT_TRUE(go->GetComponent<eng::ParticleRenderer>());
        int shown = 0;
        for (auto* ps : go->GetComponentsInChildren<eng::ParticleSystem>(true)) {
            // Summed over the root and everything below it, so an effect passes as long as one of
            // its systems has live particles at that moment.
            shown += ps->particleCount();
            EXPECT_FALSE(ps->hasCollision) << ps->name() << ": effects never hit anything";
            EXPECT_TRUE(ps->gameObject()->GetComponent<eng::ParticleRenderer>()) << ps->name() << " is not drawn";
        }
        EXPECT_GT(shown, 0) << "it shows within a quarter of a second";
        world.Destroy(go);
        Frame();
    }
}

// Taken from the pool as the player takes them, the effects with a lifetime go back by
// themselves on time; the evolution light waits for the evolution to hand it back.
TEST_F(ContentPeopleTest, PooledEffectsGoBackAfterTheirLifetime) {
    std::vector<std::pair<EffectCase, eng::Ref<eng::GameObject>>> taken;
    for (const EffectCase& c : EffectCases()) {
        // The object arrives through a callback that may run only later, in RunUntil. `c` is
        // captured by copy because the table it refers to is a temporary that ends with this loop;
        // a reference would then dangle.
        PoolManager::GetInstance().GetObj(
            c.path, [&taken, c](eng::GameObject* go) { taken.emplace_back(c, go); }, false);
    }
    RunUntil([&] { return taken.size() == EffectCases().size(); });
    // Asserted separately, so that the lifetimes are not judged on an incomplete set if the wait
    // ended without all effects.
    ASSERT_EQ(taken.size(), EffectCases().size());
    const double start = world.clock().unscaledTime();
    // `seconds` counts from `start`, not from the previous call: after 1.3, asking for 2.2 runs
    // only the remaining 0.9. The calls must therefore come in rising order.
    auto activeAt = [&](double seconds) {
        RunFor(start + seconds - world.clock().unscaledTime());
        std::vector<std::string> active;
        for (auto& [c, go] : taken) {
            // An empty reference counts as no longer active, the same as an object that was
            // switched off.
            if (go && go->activeInHierarchy()) active.push_back(c.name);
        }
        return active;
    };
    // Before the shortest lifetime of 1.5, so all seven still show. The moments sit between the
    // lifetimes with some room, as an effect may have begun a little before `start` was read.
    EXPECT_EQ(activeAt(1.3), (std::vector<std::string>{"ExpEffect", "RecoveryEffect", "DefenseEffect", "AtkEffect",
                                                          "Eat", "UPEffect", "BloodExplosion"}));
    // Past 1.5 and 2.0 but short of 2.5: "Eat" and "BloodExplosion" have gone, and the two effects
    // of 2.5 seconds remain.
    EXPECT_EQ(activeAt(2.2), (std::vector<std::string>{"ExpEffect", "RecoveryEffect", "DefenseEffect", "AtkEffect",
                                                          "UPEffect"}));
    EXPECT_EQ(activeAt(11.5), (std::vector<std::string>{"DefenseEffect", "AtkEffect", "UPEffect"}));
    // Past the longest lifetime of 12, which leaves the one effect whose lifetime is 0.
    EXPECT_EQ(activeAt(12.5), (std::vector<std::string>{"UPEffect"}));
}

// ---- the loading scene

class ContentLoadSceneTest : public tarsuvo_test::FrameworkWorld {
protected:
    // `next` is declared further down, but members are built before this body runs, so its root
    // and "Scenes" folder already exist. The folder matters, since an ofstream does not create
    // directories.
    ContentLoadSceneTest() {
        eng::Resources::SetRoots({next.root(), std::string(TARSUVO_SOURCE_DIR) + "/assets"});
        // The stream is a temporary that closes at the end of this statement, so the scene is
        // fully written before a test asks for it.
        std::ofstream(next.root() / "Scenes" / "Next.scene.json") << R"({"name":"Next","objects":[]})";
    }
    // The wait runs before the member `next` is destroyed, so that no background load is still
    // using the temporary root when it goes.
    ~ContentLoadSceneTest() override { eng::Resources::WaitForBackgroundWork(); }

    // Builds the shipped scene straight into the world without going through Scenes::Load. A
    // failed ASSERT leaves only this helper and not the calling test, which is why the tests
    // assert on what they find afterwards.
    void BuildLoadScene() {
        std::ifstream in(std::string(TARSUVO_SOURCE_DIR) + "/assets/Scenes/LoadScene.scene.json");
        // The extra parentheses round the first iterator keep this from being read as a function
        // declaration. A file that cannot be opened gives an empty text, which is then left to
        // ParseScene.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        nlohmann::json scene;
        std::string error;
        ASSERT_TRUE(eng::SceneLoader::ParseScene(text, scene, error)) << error;
        eng::SceneLoader::BuildNow(world, scene, "Scenes/LoadScene");
    }

    struct NextRoot : tarsuvo_test::TempAssetRoot {
        NextRoot() { std::filesystem::create_directories(root() / "Scenes"); }
    } next;
};

TEST_F(ContentLoadSceneTest, HoldsTheOneCanvasWithTheHurtFlashTheEventSystemAndACamera) {
    const std::size_t since = eng::Log::NextIndex();
    BuildLoadScene();
    Frame();
    EXPECT_EQ(Complaints(since), std::vector<std::string>{}) << Joined(Complaints(since));

    eng::GameObject* canvas = eng::GameObject::Find("Canvas");
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->GetComponent<eng::Canvas>());
    auto* scaler = canvas->GetComponent<eng::CanvasScaler>();
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler->uiScaleMode, eng::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution, glm::vec2(1920.f, 1080.f));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.f);
    eng::Transform* hit = canvas->transform()->Find("HitImg");
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->gameObject()->GetComponent<eng::UiAnimation>());
    auto* group = hit->gameObject()->GetComponent<eng::CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->alpha, 0.f) << "the flash is hidden until the player is hurt";

    eng::GameObject* events = eng::GameObject::Find("EventSystem");
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->GetComponent<eng::EventSystem>());
    EXPECT_EQ(events->transform()->parent(), nullptr) << "kept across loads on its own";

    auto* camera = eng::GameObject::FindWithTag("MainCamera");
    ASSERT_TRUE(camera);
    auto* cam = camera->GetComponent<eng::Camera>();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->clearFlags, eng::CameraClearFlags::SolidColor);
    // The three channels are added up, so a dark colour is enough: 0.04 in each gives 0.12 and
    // passes.
    EXPECT_GT(cam->backgroundColor.r + cam->backgroundColor.g + cam->backgroundColor.b, 0.1f) << "not black";
}

TEST_F(ContentLoadSceneTest, TheUiManagerKeepsTheCanvasAndUsesItsHurtFlashAfterTheNextSceneLoads) {
    BuildLoadScene();
    Frame();
    UIManager& ui = UIManager::GetInstance();
    ASSERT_TRUE(ui.canvas);
    ASSERT_TRUE(ui.EventSystem);
    // Remembered so that the check after the load can tell the same object from a new one of the
    // same name.
    eng::GameObject* hit = ui.canvas->Find("HitImg")->gameObject();

    eng::Scenes::Load("Next");
    // The load needs frames to take effect, and the scene's name is checked next so that the rest
    // is not judged against the old scene.
    Frames(3);
    EXPECT_EQ(world.activeSceneName, "Next");
    EXPECT_FALSE(eng::GameObject::Find("LoadCamera")) << "the loading camera belongs to its scene";
    ASSERT_TRUE(ui.canvas);
    EXPECT_TRUE(ui.EventSystem);
    ASSERT_EQ(ui.canvas->Find("HitImg")->gameObject(), hit);

    ui.ShowHurtEffect();
    // About a tenth of a second into the flash. Its alpha starts at 0, so a value above 0.2 shows
    // that the animation is running on this object.
    Frames(6);
    EXPECT_GT(hit->GetComponent<eng::CanvasGroup>()->alpha, 0.2f) << "the scene's own flash plays";
    int flashes = 0;
    // Each comparison adds 0 or 1. Only direct children of the canvas are counted, which is where
    // the scene's own flash sits.
    for (int i = 0; i < ui.canvas->childCount(); ++i) flashes += ui.canvas->GetChild(i)->gameObject()->name == "HitImg";
    EXPECT_EQ(flashes, 1) << "no second flash is made";
}

}  // namespace
