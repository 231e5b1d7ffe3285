// The twelve creature templates of the evolution line, loaded from the real assets: each loads
// without a warning, carries what the enemy and player code look up (the Monster component of
// its own row, an agent, one collider, "anim" with the animator, the outlined body renderer as
// anim's second child, "Blood", "effectPos", "centerPoint"), stands at its kind's height, and
// its animator has the seven states, with the strike event and the returns to "Idle", and
// clips that really move the joints they name.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/enemy/Monster.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

const std::string kAssets = std::string(TARSUVO_SOURCE_DIR) + "/assets";

// Feet to crown of each kind, in metres (docs/balance.md, section 3).
constexpr float kHeights[] = {0.5f, 0.65f, 0.8f, 1.0f, 1.3f, 1.7f, 2.1f, 2.7f, 3.4f, 4.3f, 5.5f, 7.0f};
constexpr int kKinds = 12;

const std::vector<std::string> kStates = {"Idle", "Walk", "Run", "Atk_1", "Hurt", "Eat", "Die"};

struct Row {
    std::string name;
    float atkDis = 0;
};

std::vector<Row> ReadRows() {
    std::ifstream file(kAssets + "/Data/GameSystemData.json");
    std::vector<Row> rows;
    if (!file) return rows;
    const nlohmann::json data = nlohmann::json::parse(file, nullptr, false);
    if (!data.is_object() || !data.contains("MonsterData")) return rows;
    for (const auto& row : data["MonsterData"]) rows.push_back({row.value("name", ""), row.value("atkDis", 0.f)});
    return rows;
}

// Records the animation events that reach the animator's object.
class EventProbe : public eng::Component {
public:
    void OnAnimationEvent(std::string_view eventName) override { events.emplace_back(eventName); }
    std::vector<std::string> events;
};

bool IsProblem(const std::string& line) {
    return line.find("warning: ") != std::string::npos || line.find("error: ") != std::string::npos;
}

eng::Transform* FindDescendant(eng::Transform* t, std::string_view name) {
    for (eng::Transform* child : t->children()) {
        if (child->gameObject()->name == name) return child;
        if (eng::Transform* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

// The lowest and highest point of every skinned part of the model, in world space at rest.
void RestExtent(eng::GameObject* root, float& lowest, float& highest, float& foremost) {
    lowest = 1e9f;
    highest = -1e9f;
    foremost = -1e9f;
    for (auto* renderer : root->GetComponentsInChildren<eng::SkinnedMeshRenderer>()) {
        if (!renderer->sharedMesh) continue;
        const glm::mat4 m = renderer->transform()->localToWorldMatrix();
        for (const glm::vec3& v : renderer->sharedMesh->vertices()) {
            const glm::vec3 p = glm::vec3(m * glm::vec4(v, 1.f));
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
            foremost = std::max(foremost, p.z);
        }
    }
}

class ContentCreaturesTest : public tarsuvo_test::FrameworkWorld, public ::testing::WithParamInterface<int> {
protected:
    ContentCreaturesTest() {
        eng::Resources::SetRoots({kAssets});
        rows = ReadRows();
    }

    int kind() const { return GetParam(); }
    std::string Path() const { return "Prefabs/Monster/" + rows.at(static_cast<std::size_t>(kind())).name; }

    // An instance standing at the origin and facing +Z, as the player wears it.
    eng::GameObject* Make() {
        auto prefab = eng::Resources::Load<eng::Prefab>(Path());
        if (!prefab) return nullptr;
        eng::GameObject* go = eng::Instantiate(*prefab);
        go->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        // The enemy behaviour stays off, as under the selection preview: these tests drive the
        // animator themselves, and there is no navigation mesh to patrol on.
        if (auto* monster = go->GetComponent<Monster>()) monster->SetEnabled(false);
        return go;
    }
    eng::Animator* AnimatorOf(eng::GameObject* go) {
        eng::Transform* anim = go->transform()->childCount() > 0 ? go->transform()->GetChild(0) : nullptr;
        return anim ? anim->gameObject()->GetComponent<eng::Animator>() : nullptr;
    }

    std::vector<Row> rows;
};

TEST_P(ContentCreaturesTest, LoadsAndAnimatesWithoutAWarning) {
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kKinds));
    const std::size_t since = eng::Log::NextIndex();
    eng::GameObject* go = Make();
    ASSERT_NE(go, nullptr) << "no template at " << Path();
    eng::Animator* animator = AnimatorOf(go);
    ASSERT_NE(animator, nullptr);
    Frames(2);
    for (const std::string& state : kStates) {
        animator->Play(state, 0, 0.f);
        Frames(10);
    }
    for (const std::string& line : eng::Log::LinesSince(since)) EXPECT_FALSE(IsProblem(line)) << line;
}

TEST_P(ContentCreaturesTest, HasTheStructureTheGameLooksUp) {
    eng::GameObject* go = Make();
    ASSERT_NE(go, nullptr);
    Frame();
    EXPECT_EQ(go->name, Path());

    auto* monster = go->GetComponent<Monster>();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(static_cast<int>(monster->monsterType), kind()) << "the template must name its own row";
    ASSERT_TRUE(monster->centerPoint) << "centerPoint is not set";
    EXPECT_EQ(monster->centerPoint->name, "centerPoint");

    auto* agent = go->GetComponent<eng::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(go->GetComponents<eng::Collider>().size(), 1u) << "exactly one collider on the root";

    ASSERT_GE(go->transform()->childCount(), 1);
    eng::Transform* anim = go->transform()->GetChild(0);
    EXPECT_EQ(anim->gameObject()->name, "anim");
    EXPECT_NE(anim->gameObject()->GetComponent<eng::Animator>(), nullptr);
    ASSERT_GE(anim->childCount(), 2);
    auto* body = anim->GetChild(1)->gameObject()->GetComponent<eng::SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr) << "anim's second child must be the skinned body";
    ASSERT_TRUE(body->sharedMesh);
    EXPECT_GT(body->bones().size(), 0u);
    for (const auto& bone : body->bones()) EXPECT_TRUE(bone) << "a body bone is missing";
    ASSERT_TRUE(body->sharedMaterial());
    EXPECT_TRUE(body->sharedMaterial()->path.empty()) << "the body's material must be its own, not a shared file";

    for (const char* name : {"Blood", "effectPos", "centerPoint"}) {
        EXPECT_NE(FindDescendant(go->transform(), name), nullptr) << "no descendant " << name;
    }
    // Every visible part fades with the body, which only skinned renderers do.
    EXPECT_TRUE(go->GetComponentsInChildren<eng::MeshRenderer>(true).empty()) << "a part would not fade";
    for (auto* renderer : go->GetComponentsInChildren<eng::SkinnedMeshRenderer>(true)) {
        EXPECT_TRUE(renderer->sharedMaterial()) << renderer->gameObject()->name;
        EXPECT_TRUE(renderer->sharedMesh) << renderer->gameObject()->name;
    }

    // Two of the same kind never share a material, so fading one leaves the other alone.
    eng::GameObject* twin = Make();
    ASSERT_NE(twin, nullptr);
    auto* twinBody = twin->transform()->GetChild(0)->GetChild(1)->gameObject()->GetComponent<eng::SkinnedMeshRenderer>();
    ASSERT_NE(twinBody, nullptr);
    EXPECT_NE(twinBody->sharedMaterial().get(), body->sharedMaterial().get());
}

TEST_P(ContentCreaturesTest, StandsAtItsHeightAndReachesWhatIsAtItsJaws) {
    eng::GameObject* go = Make();
    ASSERT_NE(go, nullptr);
    Frame();
    float lowest = 0, highest = 0, foremost = 0;
    RestExtent(go, lowest, highest, foremost);
    const float h = kHeights[kind()];
    EXPECT_NEAR(lowest, 0.f, 0.06f * h) << "the feet must stand on the root's ground";
    EXPECT_GE(highest, 0.85f * h);
    EXPECT_LE(highest, 1.35f * h);
    // The attack reach is centre to centre: it must cover the body's own front and a prey of
    // the smallest kind standing there.
    const float smallestHalfLength = 0.2f;
    EXPECT_GT(rows.at(static_cast<std::size_t>(kind())).atkDis, foremost + smallestHalfLength);

    // The agent and the collider fit the body: neither a speck nor wider than the model.
    auto* agent = go->GetComponent<eng::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_GT(agent->radius, 0.1f * h);
    EXPECT_LT(agent->radius, 1.2f * h);
    EXPECT_GT(agent->height, 0.4f * h);
    EXPECT_LE(agent->height, 1.3f * h);
}

TEST_P(ContentCreaturesTest, ControllerHasTheSevenStatesAndTheirReturns) {
    eng::GameObject* go = Make();
    ASSERT_NE(go, nullptr);
    eng::Animator* animator = AnimatorOf(go);
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->controller);
    const eng::AnimatorController& controller = *animator->controller;
    ASSERT_FALSE(controller.layers.empty());
    const auto& layer = controller.layers[0];
    for (const std::string& name : kStates) {
        const int index = layer.FindState(eng::Animator::StringToHash(name));
        ASSERT_GE(index, 0) << "no state " << name;
        const auto& state = layer.states[static_cast<std::size_t>(index)];
        ASSERT_NE(controller.ClipOf(state), nullptr) << name << " plays no clip";
        EXPECT_FALSE(controller.ClipOf(state)->curves.empty()) << name << " moves nothing";
        const bool mustFinish = name == "Atk_1" || name == "Hurt";
        const bool hasBehaviour = std::find(state.behaviours.begin(), state.behaviours.end(), "AnimtorClipState") !=
                                  state.behaviours.end();
        EXPECT_EQ(hasBehaviour, mustFinish) << name;
        if (mustFinish) {
            ASSERT_EQ(state.transitions.size(), 1u) << name;
            const auto& to = layer.states[static_cast<std::size_t>(state.transitions[0].destination)];
            EXPECT_EQ(to.name, "Idle") << name << " must return to Idle";
            EXPECT_FLOAT_EQ(state.transitions[0].exitTime, 1.f) << name << " must return at its end";
            EXPECT_FALSE(controller.ClipOf(state)->isLooping) << name;
        } else {
            EXPECT_TRUE(state.transitions.empty()) << name;
        }
    }
    const auto& atk = *controller.ClipOf(layer.states[static_cast<std::size_t>(
        layer.FindState(eng::Animator::StringToHash("Atk_1")))]);
    ASSERT_EQ(atk.events.size(), 1u);
    EXPECT_EQ(atk.events[0].functionName, "Atk");
    EXPECT_GT(atk.events[0].time, 0.15f * atk.length) << "the strike needs a wind-up";
    EXPECT_LT(atk.events[0].time, 0.8f * atk.length);

    // Every joint a clip names exists under the animator, so no clip animates thin air.
    eng::Transform* anim = go->transform()->GetChild(0);
    for (const auto& joint : controller.joints) {
        const bool found = joint.path.find('/') != std::string::npos ? anim->Find(joint.path) != nullptr
                                                                     : FindDescendant(anim, joint.path) != nullptr;
        EXPECT_TRUE(found) << "a clip names the missing joint " << joint.path;
    }
}

// The clips move the model: the legs (or claws) swing while walking, the attack fires "Atk"
// once and goes back to Idle, and the dead body ends lower than it stood.
TEST_P(ContentCreaturesTest, ClipsMoveLegsStrikeAndFall) {
    eng::GameObject* go = Make();
    ASSERT_NE(go, nullptr);
    eng::Animator* animator = AnimatorOf(go);
    ASSERT_NE(animator, nullptr);
    auto* probe = animator->gameObject()->AddComponent<EventProbe>();
    Frame();

    eng::Transform* anim = go->transform()->GetChild(0);
    std::vector<eng::Transform*> legs;
    for (const char* name : {"LegFL", "LegL", "LegL1"}) {
        if (eng::Transform* leg = FindDescendant(anim, name)) legs.push_back(leg);
    }
    ASSERT_FALSE(legs.empty()) << "no leg joint to walk on";
    eng::Transform* leg = legs.front();

    animator->Play("Walk", 0, 0.f);
    float widest = 0.f;
    Frame();
    const glm::quat first = leg->localRotation();
    for (int i = 0; i < 60; ++i) {
        Frame();
        widest = std::max(widest, glm::degrees(glm::angle(glm::inverse(first) * leg->localRotation())));
    }
    EXPECT_GT(widest, 15.f) << "the legs barely move while walking";

    animator->Play("Atk_1", 0, 0.f);
    probe->events.clear();
    RunFor(1.5);
    EXPECT_EQ(std::count(probe->events.begin(), probe->events.end(), "Atk"), 1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "Atk_1 must return to Idle";

    animator->Play("Hurt", 0, 0.f);
    RunFor(1.0);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "Hurt must return to Idle";

    eng::Transform* hips = FindDescendant(anim, "Hips");
    ASSERT_NE(hips, nullptr);
    const float standing = hips->position().y;
    animator->Play("Die", 0, 0.f);
    RunFor(2.0);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Die")) << "the dead stay dead";
    EXPECT_LT(hips->position().y, standing - 0.05f * kHeights[kind()]) << "the body must drop when it dies";
}

std::string KindName(const ::testing::TestParamInfo<int>& info) {
    static const char* names[] = {"Fuzhu",    "DaXie",          "PingFeng", "DiMianEr", "PaoXiao", "XiMuWang",
                                  "DongHuang", "NianShow",      "KungPeng", "Zheng",    "DanKang", "YingZhao"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ContentCreaturesTest, ::testing::Range(0, kKinds), KindName);

}  // namespace
