/*
 * Checks how objects are built from prefab JSON and how live objects are cloned, both through
 * Instantiate. The test components register their fields by name; these names are the keys the
 * JSON uses, and the registration also tells a clone what to copy. Prefabs come either straight
 * from JSON through Prefab::FromJson or from files written to a TempAssetRoot and loaded through
 * Resources, which is how nested prefabs are found. Components note their Awake in a shared log,
 * and LogCapture collects the error lines, so the tests can check the order of waking and that bad
 * input is reported once and otherwise left out.
 */
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectBuilder.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

using eng::GameObject;
using eng::Instantiate;
using eng::Prefab;
using eng::Ref;
using eng::Transform;
using nlohmann::json;
using tarsuvo_test::LogCapture;
using tarsuvo_test::TempAssetRoot;

// Everything that ran Awake, in order, as "<object>:<type>".
std::vector<std::string>& AwakeLog() {
    // One list for the whole program run, made on first use. It outlives each test, so the fixture
    // empties it before a test starts.
    static std::vector<std::string> log;
    return log;
}

// The values matter: the JSON gives the kind as a number, so 2 reads as Boss.
enum class PfKind { Small = 0, Big = 1, Boss = 2 };

class PfWeapon : public eng::Component {
public:
    int damage = 5;
    void Awake() override { AwakeLog().push_back(name() + ":PfWeapon"); }
};

class PfMarker : public eng::Component {};

class PfBaseEnemy : public eng::Component {
public:
    float speed = 1.f;
    int hp = 10;
};

// Has one field for each sort of value a prefab can hold: number, enum, list, references to an
// object, a transform and a component, and a list of references.
class PfEnemy : public PfBaseEnemy {
public:
    int monsterType = 0;
    PfKind kind = PfKind::Small;
    std::vector<int> drops;
    Ref<Transform> head;
    Ref<GameObject> target;
    Ref<PfWeapon> weapon;
    std::vector<Ref<GameObject>> waypoints;

    // What Awake could see of the tree.
    bool sawHead = false;
    // The -1 stands for "Awake has not run" here, and below also for "no weapon was set". These
    // fields are not registered, so they hold what this object's own Awake saw and cannot come
    // from JSON.
    int sawChildren = -1;
    int sawWeaponDamage = -1;
    void Awake() override {
        AwakeLog().push_back(name() + ":PfEnemy");
        sawHead = static_cast<bool>(head);
        sawChildren = transform()->childCount();
        // The weapon's damage is read, not just the reference, to show that the other component's
        // fields are already filled in.
        sawWeaponDamage = weapon ? weapon->damage : -1;
    }
};

// Never registered: a clone has to leave it out.
class PfUnregistered : public eng::Component {};

// These run while the program starts, before any test. A field left out here is unknown to the
// JSON and is not carried over to a clone.
ENG_REGISTER_COMPONENT(PfWeapon).Field("damage", &PfWeapon::damage);
ENG_REGISTER_COMPONENT(PfMarker);
ENG_REGISTER_COMPONENT(PfBaseEnemy).Field("speed", &PfBaseEnemy::speed).Field("hp", &PfBaseEnemy::hp);
// Base brings in speed and hp from PfBaseEnemy, so they can be set on a PfEnemy entry without
// being listed again.
ENG_REGISTER_COMPONENT(PfEnemy)
    .Base<PfBaseEnemy>()
    .Field("monsterType", &PfEnemy::monsterType)
    .Field("kind", &PfEnemy::kind)
    .Field("drops", &PfEnemy::drops)
    .Field("head", &PfEnemy::head)
    .Field("target", &PfEnemy::target)
    .Field("weapon", &PfEnemy::weapon)
    .Field("waypoints", &PfEnemy::waypoints);

// The shared template of many tests, so changed numbers must be changed in the expectations too.
// It is parsed during start-up, where a syntax error would throw before any test could run.
// References are paths from the prefab's root.
const json kFuzhu = json::parse(R"({
  "name": "Fuzhu", "tag": "Enemy", "layer": "Enemy",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "PfEnemy", "monsterType": 4, "kind": 2, "hp": 30, "speed": 3.5, "drops": [1, 2, 3],
                  "head": {"ref": "Body/Head"}, "target": {"ref": ""}, "weapon": {"ref": "Body/Gun"},
                  "waypoints": [{"ref": "Body"}, {"ref": "Body/Gun"}]}],
  "children": [
    {"name": "Body", "layer": 9, "children": [
       {"name": "Head", "transform": {"position": [0, 1, 0]}},
       {"name": "Gun", "components": [{"type": "PfWeapon", "damage": 7}]}]},
    {"name": "Sleeping", "active": false, "components": [{"type": "PfWeapon"}]}
  ]})");

// Compares each axis on its own with a tolerance of 0.0001, since rotation and scaling leave small
// rounding errors.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

class PrefabTest : public testing::Test {
protected:
    void SetUp() override { AwakeLog().clear(); }
    eng::World world;
};

// ---------------------------------------------------------------------------------------------
// building

TEST_F(PrefabTest, BuildsTheWholeTree) {
    GameObject* go = Instantiate(Prefab::FromJson(kFuzhu, "Prefabs/Monster/Fuzhu"));
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name, "Fuzhu");
    EXPECT_EQ(go->tag, "Enemy");
    // The template names the layer "Enemy", which stands for number 10; the Body below gives its
    // layer directly as a number.
    EXPECT_EQ(go->layer, 10);
    EXPECT_TRUE(Near(go->transform()->localPosition(), {1, 2, 3}));
    // A turn of 90 degrees about y takes the forward axis from z to x.
    EXPECT_TRUE(Near(go->transform()->forward(), {1, 0, 0})) << "rotation is Euler degrees";
    EXPECT_TRUE(Near(go->transform()->localScale(), {2, 2, 2}));
    ASSERT_EQ(go->transform()->childCount(), 2);
    Transform* body = go->transform()->GetChild(0);
    EXPECT_EQ(body->name(), "Body");
    EXPECT_EQ(body->gameObject()->layer, 9);
    EXPECT_EQ(body->GetChild(0)->name(), "Head");
    EXPECT_EQ(body->GetChild(1)->name(), "Gun");
    // The Head is 1 above the Body, the root's scale of 2 makes that 2, and the root stands at y =
    // 2, which gives 4. The turn about y leaves an upward offset alone.
    EXPECT_TRUE(Near(body->GetChild(0)->position(), {1, 4, 3}));
    GameObject* sleeping = go->transform()->Find("Sleeping")->gameObject();
    EXPECT_FALSE(sleeping->activeSelf());
    EXPECT_FALSE(sleeping->activeInHierarchy());

    auto* enemy = go->GetComponent<PfEnemy>();
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->monsterType, 4);
    EXPECT_EQ(enemy->kind, PfKind::Boss);
    EXPECT_EQ(enemy->hp, 30) << "a field of the base, listed once with the base";
    EXPECT_FLOAT_EQ(enemy->speed, 3.5f);
    EXPECT_EQ(enemy->drops, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(body->Find("Gun")->gameObject()->GetComponent<PfWeapon>()->damage, 7);
    EXPECT_EQ(eng::GameObject::Find("Gun"), body->Find("Gun")->gameObject());
}

TEST_F(PrefabTest, AwakeRunsBeforeInstantiateReturnsAndSeesTheWholeTree) {
    GameObject* go = Instantiate(Prefab::FromJson(kFuzhu, "Prefabs/Monster/Fuzhu"));
    ASSERT_TRUE(go);
    // The inactive object's component has not woken.
    EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"Fuzhu:PfEnemy", "Gun:PfWeapon"}));
    auto* enemy = go->GetComponent<PfEnemy>();
    // Head and weapon lie below the root, so the references can only be set here if the whole tree
    // was built and filled in before the first Awake.
    EXPECT_TRUE(enemy->sawHead);
    EXPECT_EQ(enemy->sawChildren, 2);
    EXPECT_EQ(enemy->sawWeaponDamage, 7);

    // Awake is put off for an inactive object, not skipped: it runs within the SetActive call.
    go->transform()->Find("Sleeping")->gameObject()->SetActive(true);
    EXPECT_EQ(AwakeLog().back(), "Sleeping:PfWeapon");
}

TEST_F(PrefabTest, ReferencesPointIntoTheNewTree) {
    GameObject* go = Instantiate(Prefab::FromJson(kFuzhu, "Prefabs/Monster/Fuzhu"));
    auto* enemy = go->GetComponent<PfEnemy>();
    Transform* body = go->transform()->Find("Body");
    // The same path form serves three kinds of field: a Transform, a GameObject or a component on
    // the object found, depending on the type of the Ref.
    EXPECT_EQ(enemy->head.Get(), body->Find("Head"));
    EXPECT_EQ(enemy->target.Get(), go) << "\"\" is the prefab's root";
    EXPECT_EQ(enemy->weapon.Get(), body->Find("Gun")->gameObject()->GetComponent<PfWeapon>());
    ASSERT_EQ(enemy->waypoints.size(), 2u);
    EXPECT_EQ(enemy->waypoints[0].Get(), body->gameObject());
    EXPECT_EQ(enemy->waypoints[1].Get(), body->Find("Gun")->gameObject());
}

TEST_F(PrefabTest, EveryInstanceIsFresh) {
    auto prefab = Prefab::FromJson(kFuzhu, "Prefabs/Monster/Fuzhu");
    GameObject* a = Instantiate(prefab);
    GameObject* b = Instantiate(prefab);
    ASSERT_NE(a, b);
    auto* ea = a->GetComponent<PfEnemy>();
    auto* eb = b->GetComponent<PfEnemy>();
    // The first instance is changed in a plain field, in a list and in a child's component, the
    // places where shared state would show.
    ea->hp = 1;
    ea->drops.push_back(99);
    a->transform()->Find("Body/Gun")->gameObject()->GetComponent<PfWeapon>()->damage = 100;
    // Built after the changes, so it would also reveal a template that was altered; b, built
    // before them, reveals state shared between instances.
    GameObject* c = Instantiate(prefab);
    for (GameObject* other : {b, c}) {
        auto* e = other->GetComponent<PfEnemy>();
        EXPECT_EQ(e->hp, 30);
        EXPECT_EQ(e->drops, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(e->weapon->damage, 7);
        EXPECT_EQ(e->head.Get(), other->transform()->Find("Body/Head")) << "each instance refers to its own tree";
    }
    EXPECT_EQ(eb->target.Get(), b);
    EXPECT_EQ(prefab->root["components"][0]["hp"], 30) << "the template is never written to";
}

TEST_F(PrefabTest, UnderAParentTheTemplatePoseIsLocal) {
    GameObject* parent = GameObject::Create("EnemyList");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* go = Instantiate(Prefab::FromJson(kFuzhu), parent->transform());
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_TRUE(Near(go->transform()->localPosition(), {1, 2, 3}));
    // The parent stands at x = 10 without turn or scale, so the world position is the local one
    // plus 10 on x.
    EXPECT_TRUE(Near(go->transform()->position(), {11, 2, 3}));
}

TEST_F(PrefabTest, RectEntryGivesARectTransform) {
    // The second argument gives the canvas a RectTransform, which asRect needs in order to return
    // something.
    GameObject* canvas = GameObject::Create("Canvas", true);
    canvas->transform()->asRect()->SetRootSize({1920, 1080});
    const json entry = json::parse(R"({"name": "HeadMsg", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0],
        "pivot": [0.5, 0], "anchoredPosition": [0, 40], "sizeDelta": [-100, 80]},
        "children": [{"name": "Label", "rect": {"sizeDelta": [10, 20]}}]})");
    GameObject* go = Instantiate(Prefab::FromJson(entry), canvas->transform());
    eng::RectTransform* rect = go->transform()->asRect();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchorMax(), glm::vec2(1, 0));
    EXPECT_EQ(rect->pivot(), glm::vec2(0.5f, 0));
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0, 40));
    // The anchors span the full width, so the width is 1920 - 100 = 1820. Vertically both anchors
    // are 0, so the height is just the 80 of sizeDelta.
    EXPECT_EQ(rect->rect().size(), glm::vec2(1820, 80));
    ASSERT_TRUE(go->transform()->GetChild(0)->asRect());
    EXPECT_EQ(go->transform()->GetChild(0)->asRect()->sizeDelta(), glm::vec2(10, 20));
}

// ---------------------------------------------------------------------------------------------
// nested prefabs

TEST_F(PrefabTest, NestedPrefabIsOverriddenAndPatched) {
    TempAssetRoot assets;
    // The file name is the path used in Load and in "prefab" entries plus ".prefab.json".
    assets.Write("Prefabs/Effects/Blood.prefab.json", R"({
      "name": "Blood", "tag": "Effect",
      "transform": {"position": [5, 5, 5], "rotation": [0, 90, 0], "scale": [3, 3, 3]},
      "components": [{"type": "PfWeapon", "damage": 1},
                     {"type": "PfEnemy", "hp": 2, "speed": 8, "head": {"ref": "Drop"}}],
      "children": [{"name": "Drop"}]})");
    // The same prefab is nested twice, once with overrides and once plain, so an override leaking
    // into the shared template would show in the second copy.
    assets.Write("Prefabs/Monster/Fuzhu.prefab.json", R"({
      "name": "Fuzhu",
      "children": [{"name": "Body"},
                   {"prefab": "Prefabs/Effects/Blood", "name": "Splash", "transform": {"position": [1, 2, 3]},
                    "components": [{"type": "PfEnemy", "hp": 9, "target": {"ref": "Body"}}, {"type": "PfMarker"}]},
                   {"prefab": "Prefabs/Effects/Blood"}]})");
    GameObject* go = Instantiate(eng::Resources::Load<Prefab>("Prefabs/Monster/Fuzhu"));
    ASSERT_TRUE(go);
    ASSERT_EQ(go->transform()->childCount(), 3);
    GameObject* splash = go->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(splash->name, "Splash");
    EXPECT_EQ(splash->tag, "Effect");
    EXPECT_TRUE(Near(splash->transform()->localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(splash->transform()->localScale(), {3, 3, 3})) << "members not overridden stay";
    // The entry overrides only the position; the turn of 90 degrees about y is still the one of
    // the nested prefab.
    EXPECT_TRUE(Near(splash->transform()->forward(), {1, 0, 0}));
    // Entries are matched by component type: the PfEnemy entry finds the existing one and changes
    // hp from 2 to 9, while speed, which it does not mention, stays 8.
    ASSERT_EQ(splash->GetComponents<PfEnemy>().size(), 1u) << "the override patches, it does not add";
    auto* patched = splash->GetComponent<PfEnemy>();
    EXPECT_EQ(patched->hp, 9);
    EXPECT_FLOAT_EQ(patched->speed, 8.f);
    EXPECT_EQ(patched->head.Get(), splash->transform()->Find("Drop")) << "the nested prefab's refs are its own";
    // The path "Body" is looked up from the outer root, since Blood has no such child; "Drop"
    // above is looked up from the nested root.
    EXPECT_EQ(patched->target.Get(), go->transform()->Find("Body")->gameObject()) << "the override's refs are the outer prefab's";
    EXPECT_TRUE(splash->GetComponent<PfMarker>()) << "a type the nested root lacks is added";
    EXPECT_EQ(splash->GetComponent<PfWeapon>()->damage, 1);

    GameObject* plain = go->transform()->GetChild(2)->gameObject();
    EXPECT_EQ(plain->name, "Blood");
    EXPECT_EQ(plain->GetComponent<PfEnemy>()->hp, 2);
    EXPECT_FALSE(plain->GetComponent<PfMarker>());
    EXPECT_EQ(plain->GetComponent<PfEnemy>()->head.Get(), plain->transform()->Find("Drop"));

    // A prefab whose root is another prefab: a variant of it.
    assets.Write("Prefabs/Effects/BigBlood.prefab.json",
                 R"({"prefab": "Prefabs/Effects/Blood", "name": "BigBlood", "components": [{"type": "PfWeapon", "damage": 50}]})");
    // Overrides work at the root of a file as well: the damage goes from 1 to 50, and everything
    // else, the child Drop and the reference to it included, comes from Blood.
    GameObject* variant = Instantiate(eng::Resources::Load<Prefab>("Prefabs/Effects/BigBlood"));
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->name, "BigBlood");
    EXPECT_EQ(variant->GetComponent<PfWeapon>()->damage, 50);
    EXPECT_EQ(variant->GetComponent<PfEnemy>()->head.Get(), variant->transform()->Find("Drop"));
}

TEST_F(PrefabTest, NestingCyclesAndMissingNestedPrefabsAreLeftOut) {
    TempAssetRoot assets;
    // The good sibling comes after the bad entry, to show that leaving one child out does not stop
    // the ones that follow.
    assets.Write("Prefabs/Self.prefab.json", R"({"name": "Self", "children": [{"prefab": "Prefabs/Self"}, {"name": "Kept"}]})");
    assets.Write("Prefabs/A.prefab.json", R"({"name": "A", "children": [{"prefab": "Prefabs/B"}]})");
    assets.Write("Prefabs/B.prefab.json", R"({"name": "B", "children": [{"prefab": "Prefabs/A"}]})");
    assets.Write("Prefabs/Gap.prefab.json", R"({"name": "Gap", "children": [{"prefab": "Prefabs/Nothing"}, {"name": "Kept"}]})");
    {
        LogCapture log;
        GameObject* self = Instantiate(eng::Resources::Load<Prefab>("Prefabs/Self"));
        ASSERT_TRUE(self);
        ASSERT_EQ(self->transform()->childCount(), 1);
        EXPECT_EQ(self->transform()->GetChild(0)->name(), "Kept");
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(log.Count("Prefab: error: 'Prefabs/Self' contains itself"), 1);
    }
    {
        LogCapture log;
        GameObject* a = Instantiate(eng::Resources::Load<Prefab>("Prefabs/A"));
        ASSERT_TRUE(a);
        ASSERT_EQ(a->transform()->childCount(), 1);
        // B is built once inside A; only the A inside that B is refused, so the loop is cut where
        // a prefab would appear within itself.
        EXPECT_EQ(a->transform()->GetChild(0)->name(), "B");
        EXPECT_EQ(a->transform()->GetChild(0)->childCount(), 0);
        EXPECT_EQ(log.Count("'Prefabs/A' contains itself"), 1);
    }
    {
        LogCapture log;
        GameObject* gap = Instantiate(eng::Resources::Load<Prefab>("Prefabs/Gap"));
        ASSERT_TRUE(gap);
        EXPECT_EQ(gap->transform()->childCount(), 1);
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(log.Count("no Prefab at 'Prefabs/Nothing'"), 1);
    }
}

TEST_F(PrefabTest, DeepNestingStopsAtTheLimit) {
    TempAssetRoot assets;
    // Four files more than the limit allows. The last one names a file that is never written, but
    // building stops before it gets there.
    const int depth = static_cast<int>(eng::ObjectBuilder::kMaxNesting) + 4;
    for (int i = 0; i < depth; ++i) {
        const json next = {{"prefab", eng::Str("Prefabs/L", i + 1)}};
        const json level = {{"name", eng::Str("L", i)}, {"children", json::array({next})}};
        assets.Write(eng::Str("Prefabs/L", i, ".prefab.json"), level.dump());
    }
    LogCapture log;
    GameObject* go = Instantiate(eng::Resources::Load<Prefab>("Prefabs/L0"));
    ASSERT_TRUE(go);
    int levels = 1;
    for (Transform* t = go->transform(); t->childCount() > 0; t = t->GetChild(0)) ++levels;
    // Each file adds one object, so the number of objects in the chain equals the number of nested
    // files that were built.
    EXPECT_EQ(levels, static_cast<int>(eng::ObjectBuilder::kMaxNesting));
    EXPECT_EQ(log.Count("prefabs nested more than"), 1);
}

// `levels` objects each inside the one before, named L0, L1, ...; `innermost` becomes the
// last one's only child when given.
json Chain(int levels, const json& innermost = nullptr) {
    json at = innermost;
    for (int i = levels - 1; i >= 0; --i) {
        json level = {{"name", eng::Str("L", i)}};
        // json::array makes sure the single child becomes a list; plain braces could be read as
        // something else.
        if (!at.is_null()) level["children"] = json::array({std::move(at)});
        at = std::move(level);
    }
    return at;
}

int LevelsOf(GameObject* go) {
    int levels = 1;
    // Follows first children only, so other branches are not measured.
    for (Transform* t = go->transform(); t->childCount() > 0; t = t->GetChild(0)) ++levels;
    return levels;
}

TEST_F(PrefabTest, ObjectsNestedPastTheDepthLimitAreLeftOutWithOneLine) {
    TempAssetRoot assets;
    constexpr int kLimit = static_cast<int>(eng::ObjectBuilder::kMaxDepth);
    // Two branches reach past the limit; one line says so for both.
    json twoDeep = Chain(kLimit + 36);
    twoDeep["children"].push_back(Chain(kLimit + 10));
    // Forty levels stay within the limit on their own; under the 40 objects of the third case they
    // add up to 80.
    assets.Write("Prefabs/Inner.prefab.json", Chain(40).dump());
    struct Case {
        const char* name;
        json root;
        bool isReported;
    };
    const std::vector<Case> cases = {
        {"within the limit", Chain(kLimit), false},
        {"past it in one file", twoDeep, true},
        {"past it through a nested prefab", Chain(40, {{"prefab", "Prefabs/Inner"}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        GameObject* go = Instantiate(Prefab::FromJson(c.root, "Prefabs/Deep"));
        ASSERT_TRUE(go);
        // The tree is cut at the limit, not thrown away: objects down to that depth are kept,
        // including the case that just fits.
        EXPECT_EQ(LevelsOf(go), kLimit);
        EXPECT_EQ(log.Count("objects nested more than 64 deep"), c.isReported ? 1 : 0);
        EXPECT_EQ(log.size(), c.isReported ? 1u : 0u);
    }
}

TEST_F(PrefabTest, AFileNestedBeyondAnyPrefabIsRefusedUnbuilt) {
    TempAssetRoot assets;
    std::string endless;
    // Each round opens an object and a list, which makes 100000 levels of JSON, far past the 128
    // the message speaks of.
    for (int i = 0; i < 50000; ++i) endless += "{\"name\": \"N\", \"children\": [";
    endless += "{}";
    for (int i = 0; i < 50000; ++i) endless += "]}";
    assets.Write("Prefabs/Endless.prefab.json", endless);
    LogCapture log;
    // Load itself fails, so there is no prefab to hand to Instantiate.
    EXPECT_FALSE(eng::Resources::Load<Prefab>("Prefabs/Endless"));
    EXPECT_EQ(log.Count("cannot read Prefab at 'Prefabs/Endless': not valid JSON"), 1);
    EXPECT_EQ(log.Count("nested more than 128 levels"), 1);
}

// Collecting has to stop at the same depth as building, or assets would be gathered for objects
// that are never made.
TEST_F(PrefabTest, AssetsAreCollectedOnlyWhereObjectsAreBuilt) {
    constexpr int kLimit = static_cast<int>(eng::ObjectBuilder::kMaxDepth);
    struct Case {
        int depth;   // of the entry naming the nested prefab, the root being 1
        bool collected;
    };
    for (const Case& c : {Case{2, true}, Case{kLimit, true}, Case{kLimit + 1, false}, Case{kLimit + 40, false}}) {
        SCOPED_TRACE(c.depth);
        std::vector<eng::AssetPath> found;
        // Chain puts the entry below depth - 1 objects, so it sits exactly at c.depth: kLimit is
        // the last depth that counts, and kLimit + 1 the first that does not.
        eng::ObjectBuilder::CollectAssets(Chain(c.depth - 1, {{"prefab", "Prefabs/Far"}}), found);
        EXPECT_EQ(found.size(), c.collected ? 1u : 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// bad input

TEST_F(PrefabTest, BadEntriesLogOneLineAndKeepTheDefaults) {
    struct Case {
        std::string name;
        json component;   // merged into a PfEnemy entry ({} for none)
        json object;      // merged into the object entry ({} for none)
        std::string line;
    };
    // The expected lines are matched as parts of the logged line, so some give the whole text with
    // its prefix and source and others only the telling part.
    const std::vector<Case> cases = {
        {"unknown field", {{"armour", 3}}, {}, "Prefab: error: PfEnemy has no field 'armour' (in 'Prefabs/Bad')"},
        {"string for int", {{"hp", "lots"}}, {},
         "Prefab: error: PfEnemy.hp: expects a whole number, got \"lots\" (in 'Prefabs/Bad')"},
        {"fraction for int", {{"hp", 3.5}}, {}, "PfEnemy.hp: expects a whole number, got 3.5"},
        {"null for float", {{"speed", nullptr}}, {}, "PfEnemy.speed: expects a number, got null"},
        {"bad list item", {{"drops", {1, "two"}}}, {}, "PfEnemy.drops: item 1: expects a whole number, got \"two\""},
        {"list for ref", {{"head", {1}}}, {}, "PfEnemy.head: expects {\"ref\":\"Child/Path\"} or null, got [1]"},
        {"ref to nothing", {{"head", {{"ref", "Body/Nope"}}}}, {}, "PfEnemy.head: no object at 'Body/Nope'"},
        {"ref without the component", {{"weapon", {{"ref", "Body"}}}}, {}, "PfEnemy.weapon: 'Body' has no PfWeapon"},
        {"unknown layer", {}, {{"layer", "Lava"}}, "Prefab: error: 'Bad' layer: no layer is named 'Lava' (in 'Prefabs/Bad')"},
        {"layer out of range", {}, {{"layer", 32}}, "'Bad' layer: expects a layer name or a number 0..31, got 32"},
        {"bad position", {}, {{"transform", {{"position", {1, 2}}}}}, "'Bad' transform.position: expects [x,y,z], got [1,2]"},
        {"unknown member", {}, {{"colour", "red"}}, "'Bad': unknown member \"colour\""},
        {"unknown component", {}, {{"components", {{{"type", "PfNope"}}}}}, "no component type 'PfNope' is registered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json component = {{"type", "PfEnemy"}};
        // An empty {} makes a null json, and update throws on anything but an object, so those
        // cases are passed over.
        if (c.component.is_object()) component.update(c.component);
        json entry = {{"name", "Bad"}, {"components", {component}}, {"children", {{{"name", "Body"}}}}};
        // update replaces whole members. The "unknown component" case therefore swaps the list
        // holding PfEnemy for one with only PfNope.
        if (c.object.is_object()) entry.update(c.object);
        LogCapture log;
        GameObject* go = Instantiate(Prefab::FromJson(entry, "Prefabs/Bad"));
        ASSERT_TRUE(go);
        // Exactly one line: a bad value must not set off further complaints. The check on the size
        // keeps the message from reading the first line of an empty log.
        ASSERT_EQ(log.size(), 1u) << (log.size() ? log.Lines()[0] : "");
        EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
        // There is no PfEnemy in the "unknown component" case, whose list was replaced.
        if (auto* enemy = go->GetComponent<PfEnemy>()) {
            EXPECT_EQ(enemy->hp, 10);
            EXPECT_FLOAT_EQ(enemy->speed, 1.f);
            // In the "bad list item" case the first item, 1, is valid, yet the list stays empty:
            // it is taken as a whole or not at all.
            EXPECT_TRUE(enemy->drops.empty());
            EXPECT_FALSE(enemy->head);
        }
        EXPECT_EQ(go->layer, 0);
        EXPECT_TRUE(Near(go->transform()->localPosition(), {0, 0, 0}));
    }
}

TEST_F(PrefabTest, NothingToBuildGivesNull) {
    LogCapture log;
    // The types are spelled out to choose between the overloads for a prefab and for a live
    // object, since a bare nullptr would fit more than one.
    EXPECT_EQ(Instantiate(std::shared_ptr<Prefab>()), nullptr);
    EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(log.Count("Instantiate: the prefab is null"), 1);
    EXPECT_EQ(world.objectCount(), 0u);
}

// ---------------------------------------------------------------------------------------------
// cloning live objects

TEST_F(PrefabTest, CloneCopiesTheLiveStateAndRemapsInnerReferences) {
    GameObject* player = GameObject::Create("Player");
    GameObject* original = Instantiate(Prefab::FromJson(kFuzhu, "Prefabs/Monster/Fuzhu"));
    auto* enemy = original->GetComponent<PfEnemy>();
    enemy->hp = 3;
    enemy->kind = PfKind::Big;
    enemy->drops = {7, 8};
    // The player is not part of what gets cloned, while the template's references all point inside
    // the tree; the waypoints end up with both kinds in one list.
    enemy->target = player;    // outside the tree
    enemy->waypoints.push_back(player);
    original->transform()->SetLocalPosition({4, 5, 6});
    original->transform()->Find("Body/Gun")->gameObject()->GetComponent<PfWeapon>()->SetEnabled(false);
    original->transform()->Find("Body")->gameObject()->SetActive(false);
    // Drops the lines from building the original, so that only the clone's waking is left to
    // compare.
    AwakeLog().clear();

    GameObject* clone = Instantiate(original);
    ASSERT_TRUE(clone);
    ASSERT_NE(clone, original);
    EXPECT_EQ(clone->name, "Fuzhu");
    EXPECT_EQ(clone->layer, 10);
    EXPECT_TRUE(Near(clone->transform()->localPosition(), {4, 5, 6}));
    EXPECT_TRUE(Near(clone->transform()->forward(), {1, 0, 0}));
    EXPECT_FALSE(clone->transform()->Find("Body")->gameObject()->activeSelf());
    auto* copy = clone->GetComponent<PfEnemy>();
    EXPECT_EQ(copy->hp, 3);
    EXPECT_EQ(copy->kind, PfKind::Big);
    EXPECT_EQ(copy->drops, (std::vector<int>{7, 8}));
    // Inner references must lead to the clone's own objects, not back to the original's, even
    // below a Body that is inactive.
    EXPECT_EQ(copy->head.Get(), clone->transform()->Find("Body/Head"));
    EXPECT_EQ(copy->weapon.Get(), clone->transform()->Find("Body/Gun")->gameObject()->GetComponent<PfWeapon>());
    EXPECT_FALSE(copy->weapon->enabled());
    EXPECT_EQ(copy->target.Get(), player) << "a reference out of the tree keeps its target";
    ASSERT_EQ(copy->waypoints.size(), 3u);
    EXPECT_EQ(copy->waypoints[0].Get(), clone->transform()->Find("Body")->gameObject());
    EXPECT_EQ(copy->waypoints[2].Get(), player);
    EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"Fuzhu:PfEnemy"})) << "the inactive Body stays asleep";

    // Changing the copy's list must leave the original's alone, which shows that the two do not
    // share storage.
    copy->drops.push_back(1);
    EXPECT_EQ(enemy->drops, (std::vector<int>{7, 8}));
}

TEST_F(PrefabTest, CloneTellsSameNamedSiblingsApart) {
    GameObject* root = GameObject::Create("List");
    GameObject* first = GameObject::Create("Item");
    GameObject* second = GameObject::Create("Item");
    first->transform()->SetParent(root->transform());
    second->transform()->SetParent(root->transform());
    second->AddComponent<PfWeapon>()->damage = 2;
    auto* enemy = root->AddComponent<PfEnemy>();
    // Both children would match the path "Item", so a reference remapped by name would end at the
    // first one. Pointing at the second makes that mistake visible.
    enemy->target = second;
    GameObject* clone = Instantiate(root);
    ASSERT_EQ(clone->transform()->childCount(), 2);
    EXPECT_EQ(clone->GetComponent<PfEnemy>()->target.Get(), clone->transform()->GetChild(1)->gameObject());
}

TEST_F(PrefabTest, CloneLeavesOutUnregisteredComponentsWithALogLine) {
    GameObject* original = GameObject::Create("Item");
    original->AddComponent<PfUnregistered>();
    original->AddComponent<PfWeapon>()->damage = 12;
    LogCapture log;
    GameObject* clone = Instantiate(original);
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->GetComponent<PfUnregistered>());
    EXPECT_EQ(clone->GetComponent<PfWeapon>()->damage, 12);
    ASSERT_EQ(log.size(), 1u);
    // The line gives the C++ type name, since an unregistered type has no registered one. Moving
    // the class to another namespace changes this text.
    EXPECT_NE(log.Lines()[0].find("cannot clone a (anonymous namespace)::PfUnregistered on 'Item'"), std::string::npos)
        << log.Lines()[0];
}

TEST_F(PrefabTest, CloneGoesUnderTheGivenParent) {
    GameObject* content = GameObject::Create("Content");
    GameObject* original = Instantiate(Prefab::FromJson(kFuzhu));
    GameObject* clone = Instantiate(original, content->transform());
    EXPECT_EQ(clone->transform()->parent(), content->transform());
    // The original was at the top level and has to stay there; only the copy goes under the
    // parent.
    EXPECT_EQ(original->transform()->parent(), nullptr);
}

}  // namespace
