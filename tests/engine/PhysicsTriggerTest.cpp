/*
 * Checks which trigger hooks touching colliders get, in which physics step, and what changes when
 * a side moves, is switched off or is destroyed. A test builds its objects with Add or
 * MakeOverlappingPair, changes them and runs frames with Step, while the TriggerLog on an object
 * writes the hooks it hears to one shared log. TakeHooks hands over the lines gathered since the
 * last call and empties the log, so an expectation covers only the steps since then. The exit
 * cases share one parameterised test body that takes the way of switching off as its parameter.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Writes "receiver.Hook(other)" for every trigger hook; "-" when the other collider is gone.
class TriggerLog : public Component {
public:
    void OnTriggerEnter(Collider* other) override { Note("Enter", other); }
    void OnTriggerStay(Collider* other) override { Note("Stay", other); }
    void OnTriggerExit(Collider* other) override { Note("Exit", other); }
    // All receivers append to the same list, so it also shows the order in which hooks reached
    // different objects. The names are copied into the line at once, so a line stays readable
    // after its objects are destroyed.
    void Note(const char* hook, Collider* other) {
        HookLog().push_back(name() + "." + hook + "(" + (other ? other->name() : std::string("-")) + ")");
    }
};

// Runs an action from inside a trigger hook.
class OnEnterDo : public Component {
public:
    std::function<void(Collider*)> action;
    void OnTriggerEnter(Collider* other) override {
        // Calling an empty std::function throws, so a component without an action just ignores the
        // hook.
        if (action) action(other);
    }
};

class PhysicsTriggerTest : public WorldTest {
protected:
    // One frame of exactly one physics step.
    void Step(int steps = 1) { Frames(steps, 0.02); }

    // Builds one object with a collider of type T and, by default, a log to hear its hooks. The
    // returned pointer belongs to the object and dangles once that object or the collider is
    // destroyed.
    template <typename T>
    T* Add(const char* name, const glm::vec3& position, bool isTrigger, bool withLog = true) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        if (withLog) go->AddComponent<TriggerLog>();
        T* c = go->AddComponent<T>();
        c->isTrigger = isTrigger;
        // Refresh comes after the flag is written, since isTrigger is a plain field that announces
        // no change by itself.
        c->Refresh();
        return c;
    }

    // A trigger sphere of radius 1 at the origin and a box 0.5 wide that starts inside it.
    void MakeOverlappingPair() {
        // With its centre at x = 0.5 and half its width 0.25, the box spans x from 0.25 to 0.75,
        // well within the sphere's reach of 1.
        zone = Add<SphereCollider>("zone", glm::vec3(0.f), true);
        zone->radius = 1.f;
        zone->Refresh();
        body = Add<BoxCollider>("body", glm::vec3(0.5f, 0.f, 0.f), false);
        body->size = glm::vec3(0.5f);
        body->Refresh();
    }

    // Both are set by MakeOverlappingPair and replaced when it is called again; neither is cleared
    // when its object is destroyed.
    SphereCollider* zone = nullptr;
    BoxCollider* body = nullptr;
};

TEST_F(PhysicsTriggerTest, EnterOnceThenStayEveryStepThenExitOnLeaving) {
    MakeOverlappingPair();
    // The pair is pulled apart before any step has run, so the overlap it was built with is never
    // seen.
    body->transform()->SetPosition(glm::vec3(5.f, 0.f, 0.f));
    Step();
    EXPECT_THAT(TakeHooks(), IsEmpty());

    body->transform()->SetPosition(glm::vec3(0.5f, 0.f, 0.f));
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("zone.Enter(body)", "body.Enter(zone)"));
    Step(3);
    // Three steps give three rounds of two lines. Here the order matters too: the zone hears its
    // Stay before the body in each round.
    EXPECT_THAT(TakeHooks(), ElementsAre("zone.Stay(body)", "body.Stay(zone)", "zone.Stay(body)", "body.Stay(zone)",
                                         "zone.Stay(body)", "body.Stay(zone)"));

    body->transform()->SetPosition(glm::vec3(5.f, 0.f, 0.f));
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("zone.Exit(body)", "body.Exit(zone)"));
    Step(2);
    EXPECT_THAT(TakeHooks(), IsEmpty());
}

// A trigger lying still on static ground is not searched again while neither side moves; it
// must still stay, and leave as soon as either side is moved, even by so little that their
// bounding boxes still overlap (the sphere then sits off the box's corner).
TEST_F(PhysicsTriggerTest, ATriggerRestingOnStaticGroundStaysUntilEitherSideMoves) {
    // The ground's top is at y = 0.5 and the pad's lowest point at 1 - 0.75 = 0.25, so they
    // overlap by 0.25.
    auto* ground = Add<BoxCollider>("ground", glm::vec3(0.f), false);
    ground->size = glm::vec3(10.f, 1.f, 10.f);
    ground->isStatic = true;
    ground->Refresh();
    auto* pad = Add<SphereCollider>("pad", glm::vec3(0.f, 1.f, 0.f), true);
    pad->radius = 0.75f;
    pad->Refresh();
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("pad.Enter(ground)", "ground.Enter(pad)"));
    Step(3);
    // Three steps with one Stay for each of the two sides.
    EXPECT_EQ(TakeHooks().size(), 6u);

    // The ground now ends at x = z = -0.6, still inside the pad's bounding box, which reaches to
    // -0.75. Its nearest point to the pad's centre is (-0.6, 0.5, -0.6), and the distance is
    // sqrt(0.36 + 0.25 + 0.36), about 0.98, more than the radius 0.75.
    ground->transform()->SetPosition(glm::vec3(-5.6f, 0.f, -5.6f));
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("pad.Exit(ground)", "ground.Exit(pad)"));
    ground->transform()->SetPosition(glm::vec3(0.f));
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("pad.Enter(ground)", "ground.Enter(pad)"));
    // The pair has to come to rest again before the other side is moved, otherwise the second half
    // would not test leaving from rest.
    Step(2);
    TakeHooks();
    // The same geometry mirrored: the ground's corner is at 5, again 0.6 from the pad's centre on
    // both axes, but this time the trigger is the one that moves.
    pad->transform()->SetPosition(glm::vec3(5.6f, 1.f, 5.6f));
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("pad.Exit(ground)", "ground.Exit(pad)"));
}

TEST_F(PhysicsTriggerTest, OnlyShapesThatReallyTouchCount) {
    MakeOverlappingPair();
    // Inside the sphere's bounding box, near its corner, but 1.2 m from its centre.
    body->size = glm::vec3(0.1f);
    // The box's nearest corner is at (0.85, 0.85), and 0.85 times the square root of 2 is about
    // 1.20, outside the radius of 1.
    body->transform()->SetPosition(glm::vec3(0.9f, 0.9f, 0.f));
    Step(2);
    // A box face 5 mm off the sphere: near enough for Bullet to track, still not touching.
    body->size = glm::vec3(0.5f);
    // The near face is at 1.255 - 0.25 = 1.005.
    body->transform()->SetPosition(glm::vec3(1.255f, 0.f, 0.f));
    Step(2);
    EXPECT_THAT(TakeHooks(), IsEmpty());
    // The count must leave out pairs that are merely close, not just keep their hooks quiet.
    EXPECT_EQ(PhysicsWorld::Find(&world)->touchingPairCount(), 0u);
    // One centimetre nearer, the face is at 0.995 and reaches 5 mm into the sphere.
    body->transform()->SetPosition(glm::vec3(1.245f, 0.f, 0.f));
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("zone.Enter(body)", "body.Enter(zone)"));
}

// Each side gets one Enter, not two, although both are triggers and either one alone would be
// enough to make the pair.
TEST_F(PhysicsTriggerTest, TwoTriggersTouchingFireForBoth) {
    MakeOverlappingPair();
    body->isTrigger = true;
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("zone.Enter(body)", "body.Enter(zone)"));
}

TEST_F(PhysicsTriggerTest, SolidCollidersStaticPairsAndCollidersOfOneObjectNeverPair) {
    // Two solid colliders overlapping.
    Add<BoxCollider>("solidA", glm::vec3(10.f, 0.f, 0.f), false);
    // The three groups sit 10 apart along x, so that no group can pair with another and blur which
    // rule failed.
    Add<BoxCollider>("solidB", glm::vec3(10.5f, 0.f, 0.f), false);
    // A static trigger on static ground.
    auto* ground = Add<BoxCollider>("ground", glm::vec3(20.f, 0.f, 0.f), false);
    ground->isStatic = true;
    auto* pad = Add<SphereCollider>("pad", glm::vec3(20.f, 0.5f, 0.f), true);
    pad->isStatic = true;
    // A trigger and a solid collider on the same object.
    auto* both = Add<SphereCollider>("self", glm::vec3(30.f, 0.f, 0.f), true);
    both->gameObject()->AddComponent<BoxCollider>();
    Step(2);
    EXPECT_THAT(TakeHooks(), IsEmpty());
}

// One way of ending a contact between steps. The name in what becomes part of the test's name, so
// it may hold only letters, digits and underscores and must be unique.
struct SwitchOffCase {
    const char* what;
    std::function<void(Collider* zone, Collider* body)> switchOff;
    std::vector<std::string> expected;   // the exits, in the next step
};

class PhysicsTriggerExitTest : public PhysicsTriggerTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(PhysicsTriggerExitTest, ExitComesInTheNextStepToTheSidesStillActive) {
    MakeOverlappingPair();
    Step(2);
    TakeHooks();
    // The change happens between two steps, after the log was emptied, so anything logged before
    // the next Step would have been sent straight from the switching call.
    GetParam().switchOff(zone, body);
    EXPECT_THAT(TakeHooks(), IsEmpty()) << "nothing is delivered outside the physics step";
    Step();
    EXPECT_THAT(TakeHooks(), ::testing::UnorderedElementsAreArray(GetParam().expected));
    Step(2);
    EXPECT_THAT(TakeHooks(), IsEmpty()) << "an exit comes once";
}

// A disabled collider's object is still active, so its log hears the exit as well; a deactivated
// or destroyed object hears nothing. A destroyed collider shows up as "-" to the survivor. When
// only the collider component is destroyed, the object and its log remain, so the body still hears
// about the zone.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsTriggerExitTest,
    ::testing::Values(
        SwitchOffCase{"OtherColliderDisabled", [](Collider*, Collider* b) { b->SetEnabled(false); },
                      {"zone.Exit(body)", "body.Exit(zone)"}},
        SwitchOffCase{"TriggerDisabled", [](Collider* z, Collider*) { z->SetEnabled(false); },
                      {"zone.Exit(body)", "body.Exit(zone)"}},
        SwitchOffCase{"OtherObjectDeactivated", [](Collider*, Collider* b) { b->gameObject()->SetActive(false); },
                      {"zone.Exit(body)"}},
        SwitchOffCase{"TriggerObjectDeactivated", [](Collider* z, Collider*) { z->gameObject()->SetActive(false); },
                      {"body.Exit(zone)"}},
        SwitchOffCase{"OtherDestroyed", [](Collider*, Collider* b) { DestroyImmediate(b->gameObject()); },
                      {"zone.Exit(-)"}},
        SwitchOffCase{"TriggerDestroyed", [](Collider* z, Collider*) { DestroyImmediate(z->gameObject()); },
                      {"body.Exit(-)"}},
        SwitchOffCase{"OnlyTheOtherColliderDestroyed", [](Collider*, Collider* b) { DestroyImmediate(b); },
                      {"zone.Exit(-)", "body.Exit(zone)"}},
        SwitchOffCase{"BothDestroyed",
                      [](Collider* z, Collider* b) {
                          // With both sides gone there is no one left to tell, and the step must
                          // cope with a remembered pair that has no living side.
                          DestroyImmediate(b->gameObject());
                          DestroyImmediate(z->gameObject());
                      },
                      {}}),
    [](const ::testing::TestParamInfo<SwitchOffCase>& info) { return std::string(info.param.what); });

// Both orders are run because the trigger and the solid side may be handled differently when they
// vanish.
TEST_F(PhysicsTriggerTest, ObjectsDestroyedDuringAFrameExitInTheNextFrameInEitherOrder) {
    for (bool isTriggerFirst : {true, false}) {
        MakeOverlappingPair();
        Step();
        TakeHooks();
        GameObject* first = isTriggerFirst ? zone->gameObject() : body->gameObject();
        GameObject* second = isTriggerFirst ? body->gameObject() : zone->gameObject();
        // The names are copied now because the first object no longer exists when they are
        // compared.
        const std::string survivor = second->name;
        const std::string doomed = first->name;
        // Destroy takes effect at the end of the frame: until then the doomed side still
        // touches, but its own components hear nothing more.
        Destroy(first);
        Step();
        EXPECT_THAT(TakeHooks(), ElementsAre(survivor + ".Stay(" + doomed + ")"));
        Step();
        EXPECT_THAT(TakeHooks(), ElementsAre(survivor + ".Exit(-)"));
        // The survivor has to go as well, or it would overlap the pair built at the origin in the
        // next round.
        Destroy(second);
        Step();
        EXPECT_THAT(TakeHooks(), IsEmpty());
    }
}

TEST_F(PhysicsTriggerTest, AHookMayDestroyTheOtherSideWhileTheStepDelivers) {
    MakeOverlappingPair();
    body->transform()->SetPosition(glm::vec3(5.f, 0.f, 0.f));
    Step();
    auto* eater = zone->gameObject()->AddComponent<OnEnterDo>();
    // The log was added to the zone before this component and is expected to have written the
    // body's name before the body is destroyed here.
    eater->action = [](Collider* other) { DestroyImmediate(other->gameObject()); };
    body->transform()->SetPosition(glm::vec3(0.5f, 0.f, 0.f));
    Step();
    // The body was gone before its own Enter came up.
    EXPECT_THAT(TakeHooks(), ElementsAre("zone.Enter(body)"));
    // The pair was entered, so the zone is still owed an exit, though the other side can no longer
    // be named.
    Step();
    EXPECT_THAT(TakeHooks(), ElementsAre("zone.Exit(-)"));
}

TEST_F(PhysicsTriggerTest, TimeScaleZeroFreezesTriggersUntilTimeRunsAgain) {
    MakeOverlappingPair();
    Step();
    TakeHooks();
    world.clock().SetTimeScale(0.f);
    Step(5);
    // The move is made while time stands still, so it can only be noticed by the first step after
    // the scale is back at 1; the contact is then ended directly, without a Stay.
    body->transform()->SetPosition(glm::vec3(5.f, 0.f, 0.f));
    Step(5);
    EXPECT_THAT(TakeHooks(), IsEmpty());
    world.clock().SetTimeScale(1.f);
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("zone.Exit(body)", "body.Exit(zone)"));
}

TEST_F(PhysicsTriggerTest, ReenablingBetweenStepsKeepsTheContactWithoutANewEnter) {
    MakeOverlappingPair();
    Step();
    TakeHooks();
    // No step runs between the two calls, so the disabled state is never seen by one and counts as
    // neither an exit nor a new contact.
    body->SetEnabled(false);
    body->SetEnabled(true);
    Step();
    EXPECT_THAT(TakeHooks(), UnorderedElementsAre("zone.Stay(body)", "body.Stay(zone)"));
}

}  // namespace
}  // namespace eng::test
