/*
 * Checks object references and transforms in a small world of game objects. Most tests build a
 * hierarchy, change it through the public calls and read back poses, parent links or log lines.
 * References must turn empty once their target is destroyed, and misuse is expected to be logged
 * while the game goes on. The expected vectors are worked out by hand from the axis conventions,
 * with yaw turning +z towards +x, so a changed convention shows up in several tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/RectTransform.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

// Compares each component on its own, so a failure names the axis. The default tolerance absorbs
// float error from chained rotations and scales.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class UsesDeadRef : public Component {
public:
    Ref<GameObject> target;
    int updates = 0;
    void Update() override {
        // Counted before the dead reference is used, so the number shows that Update was entered,
        // even if the call after it does nothing.
        ++updates;
        target->SetActive(false);  // target is gone: a usage error, not a crash
    }
};

TEST_F(WorldTest, ARefReadsEmptyOnceItsTargetIsDestroyedEvenWhenTheSlotIsReused) {
    GameObject* a = GameObject::Create("a");
    auto* r = a->AddComponent<Recorder>();
    Ref<GameObject> goRef = a;
    Ref<Recorder> compRef = r;
    Ref<Component> baseRef = compRef;  // converts to a base type
    EXPECT_EQ(goRef.Get(), a);
    EXPECT_EQ(baseRef.Get(), r);
    // Destroying the object takes its components along, which is why the two component references
    // turn empty too.
    DestroyImmediate(a);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    EXPECT_TRUE(goRef == nullptr);
    // New objects take the freed slots; the old handles must not see them.
    for (int i = 0; i < 8; ++i) GameObject::Create("new")->AddComponent<Recorder>();
    EXPECT_EQ(goRef.Get(), nullptr);
    EXPECT_EQ(compRef.Get(), nullptr);
}

TEST_F(WorldTest, ReachingThroughADeadRefIsLoggedByTheHookAndTheGameGoesOn) {
    GameObject* victim = GameObject::Create("victim");
    auto* user = GameObject::Create("user")->AddComponent<UsesDeadRef>();
    user->target = victim;
    DestroyImmediate(victim);
    const std::size_t mark = Log::NextIndex();
    Frames(2);
    EXPECT_EQ(user->updates, 2);
    auto lines = Log::LinesSince(mark);
    // One line for each of the two frames: the error is not suppressed after its first appearance,
    // and the component keeps being updated.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("destroyed"));
}

TEST_F(WorldTest, ParentingKeepsTheWorldPoseOrTheLocalValues) {
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c");
    child->transform()->SetPosition({10, 0, 5});

    // Keeping the world pose means solving for local values. The child is (0, 0, 5) away from the
    // parent; undoing the 90° yaw turns that into (-5, 0, 0), and undoing the scale of 2 gives
    // (-2.5, 0, 0). The local scale must become 0.5 for the world scale to stay 1.
    child->transform()->SetParent(parent->transform(), true);
    ExpectVec(child->transform()->position(), {10, 0, 5});
    ExpectVec(child->transform()->localPosition(), {-2.5f, 0, 0});  // 5 ahead in world = 2.5 local units
    ExpectVec(child->transform()->lossyScale(), {1, 1, 1});

    child->transform()->SetParent(nullptr, true);
    // The local values are kept this time, so the child jumps: (10, 0, 5) doubled is (20, 0, 10),
    // yaw turns it into (10, 0, -20), and the parent's position adds 10 to x.
    child->transform()->SetParent(parent->transform(), false);
    ExpectVec(child->transform()->localPosition(), {10, 0, 5});
    ExpectVec(child->transform()->position(), {20, 0, -20});

    // Moving the parent moves the child (cached matrices are refreshed).
    parent->transform()->SetPosition({0, 0, 0});
    ExpectVec(child->transform()->position(), {10, 0, -20});
    EXPECT_EQ(parent->transform()->Find("c"), child->transform());
    EXPECT_EQ(child->transform()->root(), parent->transform());
}

TEST_F(WorldTest, AnObjectCannotBecomeAChildOfItsOwnDescendant) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->transform()->SetParent(a->transform());
    const std::size_t mark = Log::NextIndex();
    // Accepting this would close a loop, and walking up to the root would never end. The call is
    // refused with one log line, and a keeps having no parent.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(Log::LinesSince(mark).size(), 1u);
}

TEST(Transform, ConventionsForwardIsPlusZAndYawTurnsItTowardsPlusX) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
    };
    // The last case combines both angles: pitching by -45 lifts forward to (0, 0.707, 0.707), then
    // the half turn of yaw reverses z.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},  // pitching down by a positive x angle
        {{-45, 180, 0}, {0, 0.70710678f, -0.70710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVec(Transform::Euler(c.euler) * glm::vec3(0, 0, 1), c.forward);
        // Euler → quaternion → Euler → quaternion gives the same rotation.
        glm::quat q = Transform::Euler(c.euler);
        glm::quat back = Transform::Euler(Transform::ToEuler(q));
        // q and -q describe the same rotation, so the dot product may be 1 or -1. Comparing Euler
        // angles instead would fail where several triples mean one rotation.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5f);
    }
}

TEST_F(WorldTest, LookAtPointsForwardAtTheTarget) {
    GameObject* eye = GameObject::Create("eye");
    eye->transform()->SetPosition({1, 2, 3});
    // The second target is almost straight above the eye, where forward and up nearly coincide and
    // an orientation is hardest to derive. The tiny z offset keeps the direction just off
    // vertical.
    for (glm::vec3 target : {glm::vec3(5, 2, 3), glm::vec3(1, 10, 3.0001f), glm::vec3(-4, -1, 8)}) {
        eye->transform()->LookAt(target);
        ExpectVec(eye->transform()->forward(), glm::normalize(target - glm::vec3(1, 2, 3)));
    }
}

TEST_F(WorldTest, RectTransformPlacesItselfByAnchorsAndPivot) {
    GameObject* canvas = GameObject::Create("Canvas", true);
    canvas->transform()->asRect()->SetRootSize({1920, 1080});
    GameObject* panel = GameObject::Create("panel", true);
    panel->transform()->SetParent(canvas->transform(), false);
    RectTransform* rt = panel->transform()->asRect();

    // Stretched over the whole canvas with a 10-unit margin.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetOffsetMin({10, 10});
    rt->SetOffsetMax({-10, -10});
    // Both anchors span the canvas, so the size is the canvas less the offsets: 1920 - 10 - 10 =
    // 1900 and 1080 - 10 - 10 = 1060. Equal margins leave the panel in the middle.
    EXPECT_FLOAT_EQ(rt->rect().width, 1900);
    EXPECT_FLOAT_EQ(rt->rect().height, 1060);
    ExpectVec(rt->localPosition(), {0, 0, 0});

    // A 200×100 button in the lower-right corner, pivot at its own lower-right.
    GameObject* button = GameObject::Create("button", true);
    button->transform()->SetParent(canvas->transform(), false);
    RectTransform* b = button->transform()->asRect();
    b->SetAnchorMin({1, 0});
    b->SetAnchorMax({1, 0});
    b->SetPivot({1, 0});
    b->SetSizeDelta({200, 100});
    b->SetAnchoredPosition({-20, 30});
    // Local positions are measured from the canvas centre, so its lower-right corner is (960,
    // -540). The pivot sits there plus the anchored position, at (940, -510).
    ExpectVec(b->localPosition(), {960 - 20, -540 + 30, 0});

    // Moving it by position (as a tween does) writes the anchored position back.
    b->SetLocalPosition({900, -500, 0});
    // The same sum backwards: 900 - 960 = -60 and -500 + 540 = 40.
    EXPECT_FLOAT_EQ(b->anchoredPosition().x, -60);
    EXPECT_FLOAT_EQ(b->anchoredPosition().y, 40);

    // A bigger canvas moves the anchored button with its corner.
    canvas->transform()->asRect()->SetRootSize({2000, 1000});
    // The corner is now at (1000, -500). The anchored position of (-60, 40) is unchanged, so the
    // local position becomes (940, -460).
    ExpectVec(b->localPosition(), {1000 - 60, -500 + 40, 0});
}

TEST_F(WorldTest, AddingARectTransformReplacesThePlainOneInPlace) {
    GameObject* parent = GameObject::Create("p");
    GameObject* go = GameObject::Create("go");
    GameObject* kid = GameObject::Create("kid");
    go->transform()->SetParent(parent->transform());
    kid->transform()->SetParent(go->transform());
    go->transform()->SetLocalPosition({1, 2, 3});
    // A transform cannot be taken away without a successor, as parent and child links run through
    // it. The new one must take over the links in both directions, the place among the parent's
    // children and the local position.
    auto* rt = go->AddComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(go->transform(), rt);
    EXPECT_EQ(rt->parent(), parent->transform());
    EXPECT_EQ(kid->transform()->parent(), rt);
    EXPECT_EQ(parent->transform()->GetChild(0), rt);
    ExpectVec(rt->localPosition(), {1, 2, 3});
}

}  // namespace
}  // namespace eng::test
