/*
 * Pins down when component hooks run: on adding, enabling, activating, ticking and destroying, and
 * what happens when a hook throws, adds components or destroys its own object. Recorder components
 * write "object.Hook" entries to a shared log; a test steps frames and then takes the log, which
 * empties it, so an expectation covers what happened since the last take. Ref handles tell whether
 * an object is still there after a destroy. The later tests check which per-frame hooks a type may
 * skip and that GetComponent keeps up with adds and destroys.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds a Recorder to another object during its own Awake: the new one must be awake at once.
class SpawnsInAwake : public Component {
public:
    // The last log entry is read right after AddComponent returns: if the new Recorder's hooks
    // were put off until this Awake ended, "late.OnEnable" would not be there yet.
    void Awake() override {
        GameObject* other = GameObject::Create("late");
        spawned = other->AddComponent<Recorder>();
        awakeDoneWhenReturned = !HookLog().empty() && HookLog().back() == "late.OnEnable";
    }
    Recorder* spawned = nullptr;
    bool awakeDoneWhenReturned = false;
};

// Its Update throws each time, to show that one failing hook does not keep the other objects from
// being updated.
class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(WorldTest, AwakeAndOnEnableRunInsideAddComponentStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_THAT(TakeHooks(), ElementsAre("a.Awake", "a.OnEnable"));
    // Start waits for the first frame and runs just before the first Update; the second frame has
    // no Start.
    Frame();
    EXPECT_THAT(TakeHooks(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
    Frame();
    EXPECT_THAT(TakeHooks(), ElementsAre("a.Update", "a.LateUpdate"));
}

TEST_F(WorldTest, EveryUpdateRunsBeforeAnyLateUpdate) {
    GameObject::Create("a")->AddComponent<Recorder>();
    GameObject::Create("b")->AddComponent<Recorder>();
    Frame();
    // Drops the entries of Awake, OnEnable and Start, so the list below holds one plain frame.
    TakeHooks();
    Frame();
    EXPECT_THAT(TakeHooks(), ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(WorldTest, ComponentOnInactiveObjectAwakesOnFirstActivation) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    EXPECT_THAT(TakeHooks(), IsEmpty());
    // A frame passes while the object is inactive, and still neither Awake nor Start may run.
    Frame();
    EXPECT_THAT(TakeHooks(), IsEmpty());
    go->SetActive(true);
    EXPECT_THAT(TakeHooks(), ElementsAre("a.Awake", "a.OnEnable"));
    go->SetActive(false);
    go->SetActive(true);
    // Awake is not repeated on the second activation, and Start is still owed because no frame has
    // run since the first one.
    EXPECT_THAT(TakeHooks(), ElementsAre("a.OnDisable", "a.OnEnable"));
    Frame();
    EXPECT_THAT(TakeHooks(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(WorldTest, DeactivatingAParentDisablesTheChildrenAndStopsTheirUpdates) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>();
    Frame();
    TakeHooks();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays set; it is inactive through its parent alone, which is why
    // activating the parent brings it back.
    EXPECT_TRUE(child->activeSelf());
    Frame();
    // The frame above ran after the parent was switched off, so the missing c.Update shows that
    // updates stopped.
    EXPECT_THAT(TakeHooks(), ElementsAre("c.OnDisable"));
    parent->SetActive(true);
    EXPECT_THAT(TakeHooks(), ElementsAre("c.OnEnable"));
}

TEST_F(WorldTest, DisabledComponentGetsNoUpdatesButStillAwakes) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Awake and OnEnable already ran inside AddComponent, so disabling now adds OnDisable and
    // holds back Start until the component is enabled again.
    r->SetEnabled(false);
    Frame();
    EXPECT_THAT(TakeHooks(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
    r->SetEnabled(true);
    Frame();
    EXPECT_THAT(TakeHooks(), ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(WorldTest, AwakeOfAComponentMadeDuringAwakeHasRunWhenAddComponentReturns) {
    GameObject* go = GameObject::Create("a");
    auto* spawner = go->AddComponent<SpawnsInAwake>();
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_TRUE(spawner->awakeDoneWhenReturned);
}

TEST_F(WorldTest, FixedUpdateFollowsGameTimeInSteps) {
    GameObject::Create("a")->AddComponent<Recorder>()->recordFixedUpdate = true;
    // A frame of zero length gets Start out of the way without adding time towards the first fixed
    // step.
    Frame(0.0);  // Start
    TakeHooks();
    // Taking the hooks empties the log, so a count covers the frame just run and nothing from
    // earlier cases.
    auto countFixed = [&] {
        int n = 0;
        for (const auto& h : TakeHooks()) n += (h == "a.FixedUpdate");
        return n;
    };
    struct Case {
        float timeScale;
        double delta;
        int expected;
    };
    // The order matters, as time left over carries into the next case: the two 0.01 frames make
    // one step of 0.02 together. The other counts follow from the same step: 0.1 / 0.02 = 5, and
    // 0.08 at half speed is 0.04, or 2 steps. Ten seconds would be 500 steps but stop at 16.
    const Case cases[] = {
        {1.f, 0.02, 1},    // one step a frame
        {1.f, 0.01, 0},    // half a step: none yet
        {1.f, 0.01, 1},    // ... and the other half
        {1.f, 0.1, 5},     // several steps in one long frame
        {0.f, 0.1, 0},     // paused: none at all
        {0.5f, 0.08, 2},   // half speed
        {1.f, 10.0, 16},   // a stall is capped, not replayed
    };
    for (const Case& c : cases) {
        world.clock().SetTimeScale(c.timeScale);
        Frame(c.delta);
        EXPECT_EQ(countFixed(), c.expected) << "scale " << c.timeScale << " delta " << c.delta;
    }
}

TEST_F(WorldTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    // The raw pointers must not be used once the objects are gone; these handles turn false
    // instead and can still be asked.
    Ref<GameObject> parentRef = parent, childRef = child;
    Frame();
    TakeHooks();

    Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    EXPECT_TRUE(parent->isDestroyScheduled());
    Frame();
    // Marked objects get no more updates; then disable and destroy, children included.
    EXPECT_THAT(TakeHooks(), ElementsAre("p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // The child goes with its parent, from the lookup by name as well.
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

TEST_F(WorldTest, DestroyImmediateRemovesAComponentOnTheSpot) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref = r;
    TakeHooks();
    DestroyImmediate(r);
    EXPECT_THAT(TakeHooks(), ElementsAre("a.OnDisable", "a.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // A further frame shows that the removed component is no longer called, although its object
    // lives on.
    Frame();
    EXPECT_THAT(TakeHooks(), IsEmpty());
}

TEST_F(WorldTest, DestroyWithDelayCountsGameTime) {
    GameObject* go = GameObject::Create("a");
    Ref<GameObject> ref = go;
    Destroy(go, 1.0f);
    world.clock().SetTimeScale(0.f);
    // With time stopped, 120 frames use up none of the one second delay.
    Frames(120);
    EXPECT_TRUE(ref);
    world.clock().SetTimeScale(1.f);
    // 59 frames must stay short of the second and 61 must be past it; the step of two leaves room
    // for rounding at the exact end.
    Frames(59);
    EXPECT_TRUE(ref);
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, SceneUnloadKeepsOnlyObjectsMarkedToSurvive) {
    GameObject* keep = GameObject::Create("keep");
    GameObject* keepChild = GameObject::Create("keepChild");
    keepChild->transform()->SetParent(keep->transform());
    DontDestroyOnLoad(keepChild);  // marks its root
    GameObject* drop = GameObject::Create("drop");
    Ref<GameObject> keepRef = keep, childRef = keepChild, dropRef = drop;
    world.UnloadSceneObjects();
    // The mark was set through the child, yet the parent survives too, because it is the root that
    // carries it.
    EXPECT_TRUE(keepRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(dropRef);
    EXPECT_TRUE(keep->isPersistent());
}

TEST_F(WorldTest, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    // Made before "good", so its Update throws first and the frame has to go on past it.
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Recorder>();
    // Marks the place in the log, so that the lines read back are those of this frame; exactly one
    // is expected.
    const std::size_t mark = Log::NextIndex();
    Frame();
    EXPECT_THAT(TakeHooks(), ::testing::Contains("good.Update"));
    auto lines = Log::LinesSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("Update of"));
    EXPECT_THAT(lines[0], ::testing::HasSubstr("boom"));
}

TEST_F(WorldTest, FindSeesOnlyActiveObjectsByNameAndTag) {
    GameObject* a = GameObject::Create("Player");
    a->tag = "Player";
    GameObject* b = GameObject::Create("Hidden");
    // An inactive object exists but is not found, and gets the same null as a name that was never
    // given.
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("Player"), a);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// Destroys its own object from inside a hook of the object's destruction or deactivation.
class DestroysSelf : public Component {
public:
    // Chooses the hook that destroys the object during deactivation; OnDestroy does so regardless
    // of it.
    bool inOnDisable = false;
    Ref<GameObject> sibling;
    void OnDisable() override {
        if (inOnDisable) DestroyImmediate(gameObject());
    }
    void OnDestroy() override {
        // The handle is tested first because the other object may already be gone when this hook
        // runs.
        if (sibling) DestroyImmediate(sibling.Get());
        DestroyImmediate(gameObject());
    }
};

TEST_F(WorldTest, HooksThatDestroyTheirOwnObjectDuringItsDestructionAreSafe) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    auto* d = child->AddComponent<DestroysSelf>();
    // The "sibling" here is the parent, whose destruction is already under way, so the child's
    // OnDestroy asks again for both objects while they are being taken down.
    d->sibling = parent;
    child->AddComponent<Recorder>();
    parent->AddComponent<Recorder>();
    TakeHooks();
    Ref<GameObject> parentRef = parent, childRef = child;
    DestroyImmediate(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // Each hook ran once, in the usual order.
    EXPECT_THAT(TakeHooks(), ElementsAre("p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
}

TEST_F(WorldTest, AHookThatDestroysItsObjectDuringDeactivationIsSafe) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<DestroysSelf>()->inOnDisable = true;
    go->AddComponent<Recorder>();
    Ref<GameObject> ref = go;
    go->SetActive(false);
    EXPECT_FALSE(ref);
    // Runs a frame after the object is gone, so that anything the world still kept of it would be
    // visited.
    Frame();
}

// The world skips the per-frame hooks a type leaves as the base's no-op; every other kind of
// Update must still be called each frame.
class CountsUpdates : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};
// Has no Update of its own, so telling idle hooks apart must look through the base classes and not
// at the type alone.
class InheritsItsUpdate : public CountsUpdates {};
class CallsTheBaseUpdate : public Component {
public:
    void Update() override {
        ++updates;
        Component::Update();
    }
    int updates = 0;
};
// Start is not a per-frame hook, so declaring it leaves the three idle flags set.
class HasNoFrameHooks : public Component {
public:
    void Start() override {}
};

TEST(IdleHooks, OnlyHooksNoClassOfTheTypeDeclaresAreIdle) {
    constexpr auto kAll = Component::kIdleUpdate | Component::kIdleLateUpdate | Component::kIdleFixedUpdate;
    EXPECT_EQ(Component::IdleHooksOf<HasNoFrameHooks>(), kAll);
    EXPECT_EQ(Component::IdleHooksOf<InheritsItsUpdate>(), Component::kIdleLateUpdate | Component::kIdleFixedUpdate);
    EXPECT_EQ(Component::IdleHooksOf<CallsTheBaseUpdate>(), Component::kIdleLateUpdate | Component::kIdleFixedUpdate);
    // Zero means that none of the three may be skipped; the Recorder needs them to log its frames.
    EXPECT_EQ(Component::IdleHooksOf<Recorder>(), 0);
}

TEST_F(WorldTest, AnUpdateFromABaseClassOrCallingTheBaseRunsEveryFrame) {
    auto* inherited = GameObject::Create("a")->AddComponent<InheritsItsUpdate>();
    auto* callsBase = GameObject::Create("b")->AddComponent<CallsTheBaseUpdate>();
    GameObject::Create("c")->AddComponent<HasNoFrameHooks>();
    // The first frame counts too, since Start and the first Update share it, so three frames give
    // three updates.
    Frames(3);
    EXPECT_EQ(inherited->updates, 3);
    EXPECT_EQ(callsBase->updates, 3);
}

// GetComponent remembers its answers per object; adding or destroying any component must make
// it look again, a remembered "none" included.
TEST_F(WorldTest, GetComponentFollowsAddsAndDestroysAfterBeingAsked) {
    GameObject* go = GameObject::Create("a");
    auto* first = go->AddComponent<CountsUpdates>();
    EXPECT_EQ(go->GetComponent<CountsUpdates>(), first);
    // Asked before such a component exists, so that a "none" is there to be remembered and then
    // dropped by the add below.
    EXPECT_EQ(go->GetComponent<InheritsItsUpdate>(), nullptr);

    // This one also counts as a CountsUpdates through its base, so the lookup for that type has
    // two matches from here on.
    auto* second = go->AddComponent<InheritsItsUpdate>();
    EXPECT_EQ(go->GetComponent<InheritsItsUpdate>(), second);
    EXPECT_EQ(go->GetComponent<CountsUpdates>(), first) << "the first of the type still comes first";

    DestroyImmediate(first);
    // With the first gone, the lookup moves on to the derived component rather than giving back
    // the old pointer.
    EXPECT_EQ(go->GetComponent<CountsUpdates>(), second);
    Destroy(second);
    EXPECT_EQ(go->GetComponent<CountsUpdates>(), second) << "a deferred destroy keeps it until the frame ends";
    Frame();
    EXPECT_EQ(go->GetComponent<CountsUpdates>(), nullptr);
    EXPECT_EQ(go->GetComponent<RectTransform>(), nullptr);
    go->AddComponent<RectTransform>();
    // Adding a RectTransform makes it the object's transform, and the null remembered one line
    // earlier must not outlive the add.
    EXPECT_EQ(go->GetComponent<RectTransform>(), go->transform());
}

}  // namespace
}  // namespace eng::test
