// The animator as the game uses it: states played and cross-faded by name, normalised time,
// automatic transitions, events reaching every component, state behaviours, game time.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "tests/engine/WorldTestSupport.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace eng::test {
namespace {

using ::testing::ElementsAre;
using json = nlohmann::json;

// Runs Animator components through whole frames of a test world and checks the joint transforms,
// the state info and an ordered list of calls that come out. The clip helpers write JSON with
// easily predicted poses, MakeController parses it, MakeModel hangs it on a small Model/Body/Arm
// hierarchy, and Steps advances the world by kStep a frame. Relay components and AnimTestRecorder
// behaviours append to the one static list behind Calls, which the AnimatorTest constructor
// empties before each test. Requests such as Play change the current state at once, while
// behaviour calls come with the next frame, so tests step at least one frame before they look for
// those.
constexpr double kStep = 0.125;  // exact in binary, so pass boundaries land on frames

// ---- small helpers

std::vector<std::string>& Calls() {
    // Static, so the entries outlive the components and objects that wrote them. A test that runs
    // several rounds clears the list itself between them.
    static std::vector<std::string> calls;
    return calls;
}

// Writes down each animation event it hears, as "<object>/<relay>:<event>".
class Relay : public Component {
public:
    void OnAnimationEvent(std::string_view eventName) override {
        // Written before either destroy call, because name() and label belong to the object that
        // is about to go.
        Calls().push_back(Str(name(), "/", label, ":", eventName));
        if (destroysObject) Destroy(gameObject());
        // Kept as the last statement: the component goes with its object, so no member may be
        // touched after this.
        if (destroysObjectAtOnce) DestroyImmediate(gameObject());
    }
    // Tells apart two relays on one object, which share the same name().
    std::string label;
    bool destroysObject = false;
    bool destroysObjectAtOnce = false;
};

// Writes down enter and exit with the state's name, and which instance heard it.
class AnimTestRecorder : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) override {
        Note(animator, "Enter", state);
    }
    // Counted, not written to Calls, so that one call a frame does not crowd out the enters and
    // exits whose order the tests compare.
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates(); }
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int) override {
        Note(animator, "Exit", state);
    }

    // The state info is asked about each known name in turn, and a state outside the list is
    // written down as "?". Every call adds one entry to Calls and one to instances(), so in a test
    // without relays the two lists line up index by index.
    void Note(Animator& animator, const char* what, const AnimatorStateInfo& state) {
        const char* names[] = {"Idle", "Walk", "Atk"};
        std::string stateName = "?";
        for (const char* n : names) {
            if (state.IsName(n)) stateName = n;
        }
        Calls().push_back(Str(animator.name(), ":", what, " ", stateName));
        instances().push_back(this);
    }
    // The addresses serve as identities to compare and are not dereferenced, so an entry may
    // outlast its behaviour.
    static std::vector<const void*>& instances() {
        static std::vector<const void*> list;
        return list;
    }
    static int& updates() {
        static int count = 0;
        return count;
    }
};
// Makes the class available under its name to the "behaviours" lists in the controller JSON. An
// unregistered name would be dropped with a log line and the tests would hear nothing.
ENG_REGISTER_STATE_BEHAVIOUR(AnimTestRecorder);

// A clip that holds Body at x = `x` (and the Arm turned `yaw` degrees when given).
json HoldClip(const std::string& name, float x, float length = 1.f, bool loop = true, float yaw = NAN) {
    // One key at time 0 is enough to hold a pose, since sampling past the last key gives that
    // key's value. json::array makes the one-element list explicit, so that push_back can extend
    // it.
    json curves = json::array({{{"joint", "Body"}, {"position", {{0, x, 0, 0}}}}});
    // NAN stands for "no arm curve" because 0 is a usable angle. It compares unequal even to
    // itself, hence isnan. The key reads time, x, y, z, so yaw is the turn about Y.
    if (!std::isnan(yaw)) curves.push_back({{"joint", "Arm"}, {"rotation", {{0, 0, yaw, 0}}}});
    return {{"name", name}, {"length", length}, {"loop", loop}, {"curves", curves}};
}

// A clip that moves Body from x 0 to 10 over its length.
json RampClip(const std::string& name, float length, bool loop) {
    // Body's x is ten times the position within the pass, so a test can read the clip's time from
    // the pose: x = 2.5 means a quarter of the way through.
    return {{"name", name},
            {"length", length},
            {"loop", loop},
            {"curves", json::array({{{"joint", "Body"}, {"position", {{0, 0, 0, 0}, {length, 10, 0, 0}}}}})}};
}

// EXPECT is used because ASSERT returns without a value and does not compile in a function that
// returns one. On a parse error the message is reported and the null controller is handed on.
std::shared_ptr<AnimatorController> MakeController(const json& j) {
    std::string error;
    auto controller = AnimatorController::FromJson(j, error);
    EXPECT_TRUE(controller) << error;
    return controller;
}

class AnimatorTest : public WorldTest {
public:
    // The fixture is built anew for each test, but these statics last for the whole process and
    // would otherwise carry over entries from earlier tests.
    AnimatorTest() {
        Calls().clear();
        AnimTestRecorder::instances().clear();
        AnimTestRecorder::updates() = 0;
    }

    // Model
    //   Body
    //     Arm   (rest: turned 30 degrees about Y)
    static Animator* MakeModel(const json& controller, const std::string& name = "Model") {
        GameObject* root = GameObject::Create(name);
        GameObject* body = GameObject::Create("Body");
        body->transform()->SetParent(root->transform(), false);
        // Clips name this joint plainly "Arm" although it sits below Body, so the tests also rely
        // on joints being found deeper than the root's direct children.
        GameObject* arm = GameObject::Create("Arm");
        arm->transform()->SetParent(body->transform(), false);
        // A rest turn other than 0 lets a test tell a return to the rest pose from a reset to no
        // rotation.
        arm->transform()->SetLocalEulerAngles({0, 30, 0});
        auto* animator = root->AddComponent<Animator>();
        // Set after the children exist, so that the joints are there to be found when the animator
        // first looks for them.
        animator->controller = MakeController(controller);
        return animator;
    }
    static float BodyX(Animator* a) { return a->transform()->Find("Body")->localPosition().x; }
    static float ArmYaw(Animator* a) { return Transform::ToEuler(a->transform()->Find("Body/Arm")->localRotation()).y; }
    void Steps(int n) { Frames(n, kStep); }
};

// ---- cross-fades

struct FadeCase {
    float walkLength;  // seconds: the blend lasts 0.5 of it
    // 0.5 × walkLength / 0.125: a Walk of 2 s blends over 1 s, which is 8 frames.
    int framesOfBlend;
};

class AnimatorCrossFade : public AnimatorTest, public ::testing::WithParamInterface<FadeCase> {};

// Idle drives both joints and Walk drives just Body, so one fade shows a joint moving between two
// keyed poses and another moving from a keyed pose to rest. The three lengths show that the fade's
// duration is a fraction of the target state's length, not seconds.
TEST_P(AnimatorCrossFade, BlendsOverTheFractionOfTheNewStatesLengthThroughPosesInBetween) {
    const FadeCase c = GetParam();
    Animator* a = MakeModel({{"states",
                              {{{"name", "Idle"}, {"clip", HoldClip("idle", 0, 1, true, 90)}},
                               {{"name", "Walk"}, {"clip", HoldClip("walk", 10, c.walkLength)}}}}});
    Steps(1);
    EXPECT_FLOAT_EQ(BodyX(a), 0.f);
    EXPECT_NEAR(ArmYaw(a), 90.f, 1e-3);

    a->CrossFade("Walk", 0.5f);
    // Stops one frame short of the end, since the last frame completes the fade and is checked
    // separately below.
    for (int f = 1; f < c.framesOfBlend; ++f) {
        Steps(1);
        // The weight grows in a straight line. With 4 frames, f = 1 gives 0.25, which puts Body at
        // 2.5 and the arm at 75 degrees.
        const float w = static_cast<float>(f) / c.framesOfBlend;
        SCOPED_TRACE(f);
        EXPECT_TRUE(a->IsInTransition(0));
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // the state being left, until the end
        EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Walk"));
        EXPECT_NEAR(BodyX(a), 10.f * w, 1e-4);
        // Walk does not move the arm: it turns back towards its rest pose, the short way.
        EXPECT_NEAR(ArmYaw(a), 90.f + (30.f - 90.f) * w, 1e-2);
    }
    // The frame that brings the weight to 1 also makes Walk the current state, so no frame is left
    // over in which a finished fade still counts as a transition.
    Steps(1);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // Outside a transition the next state reads as an empty info, with a name hash of 0.
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).nameHash, 0);
    EXPECT_FLOAT_EQ(BodyX(a), 10.f);
    EXPECT_NEAR(ArmYaw(a), 30.f, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Lengths, AnimatorCrossFade,
                         ::testing::Values(FadeCase{1.f, 4},     // 0.5 s
                                           FadeCase{2.f, 8},     // 1 s
                                           FadeCase{0.5f, 2}));  // 0.25 s

// The second fade starts from the blended pose, not from Walk's own. Body is at 5 when it begins,
// so a quarter of the way to 20 is 8.75; starting from Walk's 10 would give 12.5.
TEST_F(AnimatorTest, AnInterruptedCrossFadeStartsFromThePoseOnScreen) {
    Animator* a = MakeModel({{"states",
                              {{{"name", "Idle"}, {"clip", HoldClip("a", 0)}},
                               {{"name", "Walk"}, {"clip", HoldClip("b", 10)}},
                               {{"name", "Atk"}, {"clip", HoldClip("c", 20)}}}}});
    Steps(1);
    a->CrossFade("Walk", 0.5f);
    // Two frames of a four-frame fade, so the weight is 0.5.
    Steps(2);
    EXPECT_FLOAT_EQ(BodyX(a), 5.f);
    a->CrossFade("Atk", 0.5f);
    Steps(1);
    EXPECT_FLOAT_EQ(BodyX(a), 5.f + (20.f - 5.f) * 0.25f);
    // Walk counts as the state being left although it had not finished fading in; Idle is dropped.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Atk"));
    Steps(3);
    EXPECT_FLOAT_EQ(BodyX(a), 20.f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Atk"));
}

// Without an offset, a request for the state already playing does nothing, so game code may repeat
// it every frame. With an offset it restarts the state at that point, even when the offset is 0.
TEST_F(AnimatorTest, RequestingThePlayingStateAgainKeepsItRunningUnlessAnOffsetIsGiven) {
    Animator* a = MakeModel(
        {{"states",
          {{{"name", "Idle"}, {"clip", HoldClip("a", 0)}}, {{"name", "Walk"}, {"clip", RampClip("walk", 1, true)}}}}});
    a->Play("Walk");
    Steps(2);
    // Requested every step, the way a chasing enemy asks for its run.
    a->CrossFade("Walk", 0.1f);
    a->Play("Walk");
    Steps(1);
    EXPECT_FALSE(a->IsInTransition(0));
    // Three frames of 0.125 s over a 1 s clip. If either request had restarted Walk, this would
    // read 0.125.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.375f);

    a->CrossFade("Walk", 0.25f, 0, 0.f);  // from the start: a fade into itself
    EXPECT_TRUE(a->IsInTransition(0));
    // Read before a frame is stepped, so it shows the start offset itself.
    EXPECT_FLOAT_EQ(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.f);
    // Ends the running fade and moves the state's time at once, with no frame in between.
    a->Play("Walk", 0, 0.5f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

// ---- normalised time

struct TimeCase {
    bool loop;
    double seconds;
    // Whole passes are kept: seconds divided by the clip's 0.5 s, so 2 s gives 4.
    float normalizedTime;
    // A looping clip is sampled at the fraction of its pass, so 1.75 shows 7.5. A one-shot clip
    // holds its last key and stays at 10.
    float bodyX;
};

class AnimatorNormalizedTime : public AnimatorTest, public ::testing::WithParamInterface<TimeCase> {};

// The state's time grows past 1 for both kinds of clip; they differ just in the pose sampled from
// it.
TEST_P(AnimatorNormalizedTime, GrowsPastOneAndTheLoopingClipWraps) {
    const TimeCase c = GetParam();
    Animator* a = MakeModel({{"states", {{{"name", "Walk"}, {"clip", RampClip("walk", 0.5f, c.loop)}}}}});
    // The cast loses nothing because the listed times are whole multiples of kStep: 0.875 / 0.125
    // is 7.
    Steps(static_cast<int>(c.seconds / kStep));
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.normalizedTime, c.normalizedTime);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_EQ(info.loop, c.loop);
    EXPECT_NEAR(BodyX(a), c.bodyX, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Clips, AnimatorNormalizedTime,
                         ::testing::Values(TimeCase{false, 0.25, 0.5f, 5.f}, TimeCase{false, 0.75, 1.5f, 10.f},
                                           TimeCase{false, 2.0, 4.f, 10.f}, TimeCase{true, 0.25, 0.5f, 5.f},
                                           TimeCase{true, 0.875, 1.75f, 7.5f}, TimeCase{true, 1.625, 3.25f, 2.5f}));

// ---- automatic transitions

struct ExitCase {
    // In passes of the clip, not seconds, and it may exceed 1: 2 waits for the end of the second
    // pass.
    float exitTime;
    bool loop;
    // exitTime × 0.5 s / 0.125 s: an exit time of 0.75 is reached at 0.375 s, the third frame.
    int framesInAtk;  // frames of 0.125 s before the layer is back in Idle
};

class AnimatorExitTime : public AnimatorTest, public ::testing::WithParamInterface<ExitCase> {};

// The transition gives no duration, so the switch completes within the frame that reaches the exit
// time, and that frame already shows Idle's pose.
TEST_P(AnimatorExitTime, ReturnsToIdleWhenTheAttackPassesItsExitTime) {
    const ExitCase c = GetParam();
    json atk = {{"name", "Atk"},
                {"clip", RampClip("atk", 0.5f, c.loop)},
                {"transitions", {{{"to", "Idle"}, {"exitTime", c.exitTime}}}}};
    // Idle holds Body at -1, outside the ramp's 0 to 10, so its pose cannot be mistaken for a
    // moment of Atk.
    Animator* a = MakeModel({{"states", {{{"name", "Idle"}, {"clip", HoldClip("idle", -1)}}, atk}}});
    Steps(1);
    a->Play("Atk");
    // One frame short of the exit time, to show that the state does not leave early.
    Steps(c.framesInAtk - 1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Atk"));
    Steps(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(BodyX(a), -1.f);
}

INSTANTIATE_TEST_SUITE_P(ExitTimes, AnimatorExitTime,
                         ::testing::Values(ExitCase{1.f, false, 4}, ExitCase{0.5f, false, 2}, ExitCase{2.f, true, 8},
                                           ExitCase{0.75f, true, 3}));

// On a looping clip an exit time below 1 comes round again in each pass. Starting at 0.5 the state
// is already past 0.25, so the next chance is 1.25, six frames later.
TEST_F(AnimatorTest, AnExitTimeBelowOneIsMetInTheNextPassWhenTheStateStartsPastIt) {
    Animator* a = MakeModel({{"states",
                              {{{"name", "Idle"}, {"clip", HoldClip("idle", -1)}},
                               {{"name", "Walk"},
                                {"clip", RampClip("walk", 1.f, true)},
                                {"transitions", {{{"to", "Idle"}, {"exitTime", 0.25}}}}}}}});
    a->Play("Walk", 0, 0.5f);
    Steps(5);  // 0.5 → 1.125
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    Steps(1);  // → 1.25
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// A one-shot clip has no later pass in which to meet an exit time it has gone by, so the
// transition must be taken late or the state would never leave.
TEST_F(AnimatorTest, AnExitTimePassedWhileFadingInOrBeforeTheStartIsActedOnAtOnce) {
    json atk = {{"name", "Atk"}, {"clip", RampClip("atk", 0.5f, false)}, {"transitions", {{{"to", "Idle"}}}}};
    Animator* a = MakeModel({{"states", {{{"name", "Idle"}, {"clip", HoldClip("idle", -1)}}, atk}}});
    Steps(1);
    a->CrossFade("Atk", 3.f);  // 1.5 s of blend: the clip ends long before
    // 12 frames complete the 1.5 s fade. Atk has run through three clip lengths by then, yet it is
    // still current: its own transition waits until the fade in is over.
    Steps(12);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Atk"));
    EXPECT_FALSE(a->IsInTransition(0));
    Steps(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // Starts beyond the end of the clip, so no frame can cross the exit time; the first frame acts
    // on it.
    a->Play("Atk", 0, 1.5f);
    Steps(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// ---- events

TEST_F(AnimatorTest, EventFiresOncePerPassOnEveryComponentOfTheObject) {
    json clip = HoldClip("walk", 0, 0.5f, true);
    // Event times are in seconds, so in this 0.5 s clip Hit lies at a normalised time of 0.5.
    clip["events"] = {{{"time", 0}, {"function", "Step"}}, {{"time", 0.25}, {"function", "Hit"}}};
    Animator* a = MakeModel({{"states", {{{"name", "Walk"}, {"clip", clip}}}}});
    // Both relays hear an event before the next one is delivered, in the order in which they were
    // added.
    a->gameObject()->AddComponent<Relay>()->label = "one";
    a->gameObject()->AddComponent<Relay>()->label = "two";

    Steps(1);  // 0 → 0.25: the start counts as passed
    EXPECT_THAT(Calls(), ElementsAre("Model/one:Step", "Model/two:Step"));
    Calls().clear();
    Steps(1);  // 0.25 → 0.5
    EXPECT_THAT(Calls(), ElementsAre("Model/one:Hit", "Model/two:Hit"));
    Calls().clear();
    // Hit fell exactly on the boundary between the last frame and this one. An event on a boundary
    // belongs to the frame that reaches it and is not repeated by the frame that starts there.
    Steps(1);  // 0.5 → 0.75
    EXPECT_TRUE(Calls().empty());
    Steps(1);  // 0.75 → 1: the wrap
    EXPECT_THAT(Calls(), ElementsAre("Model/one:Step", "Model/two:Step"));
    Calls().clear();
    // Eight frames of a quarter pass each make two passes: Hit at 1.5 and 2.5, Step at 2 and 3.
    Steps(8);  // 1 → 3
    EXPECT_THAT(Calls(), ElementsAre("Model/one:Hit", "Model/two:Hit", "Model/one:Step", "Model/two:Step",
                                     "Model/one:Hit", "Model/two:Hit", "Model/one:Step", "Model/two:Step"));
}

// The event lies on the clip's very end, where time keeps growing but the pose stands still. Steps
// of 0.3 jump from 0.3 s to 0.6 s, so the event has to fire on being passed, and it must not fire
// again in the frames that follow.
TEST_F(AnimatorTest, EventAtTheEndOfAOneShotClipFiresOnce) {
    for (double step : {0.125, 0.1, 0.3}) {
        SCOPED_TRACE(step);
        Calls().clear();
        json clip = RampClip("atk", 0.5f, false);
        clip["events"] = {{{"time", 0.5}, {"function", "AtkOver"}}};
        Animator* a = MakeModel({{"states", {{{"name", "Atk"}, {"clip", clip}}}}});
        a->gameObject()->AddComponent<Relay>()->label = "r";
        for (double t = 0; t < 2.0; t += step) Frame(step);
        EXPECT_THAT(Calls(), ElementsAre("Model/r:AtkOver"));
        // Removes this round's animator, which would otherwise go on running and write into the
        // next round's calls.
        DestroyImmediate(a->gameObject());
    }
}

// Idle goes from 0.125 s to 0.625 s during the fade and so passes its event at 0.25 s unheard. The
// state fading in is the one that speaks, even before it becomes current.
TEST_F(AnimatorTest, EventsOfTheStateBeingFadedOutStaySilent) {
    json idle = HoldClip("idle", 0, 0.5f, true);
    idle["events"] = {{{"time", 0.25}, {"function", "IdleBeat"}}};
    json walk = HoldClip("walk", 1, 1.f, true);
    walk["events"] = {{{"time", 0.125}, {"function", "WalkStep"}}};
    Animator* a = MakeModel({{"states", {{{"name", "Idle"}, {"clip", idle}}, {{"name", "Walk"}, {"clip", walk}}}}});
    a->gameObject()->AddComponent<Relay>()->label = "r";
    Steps(1);
    a->CrossFade("Walk", 0.5f);
    Steps(4);  // Idle passes its event while it fades out
    EXPECT_THAT(Calls(), ElementsAre("Model/r:WalkStep"));
}

// Two events at time 0 and two relays would give four calls. The first relay destroys the object
// on the first call, which must stop both the second relay's turn and the second event, for
// Destroy as well as for DestroyImmediate.
TEST_F(AnimatorTest, AnEventThatDestroysTheObjectEndsDeliveryWithoutHarm) {
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        Calls().clear();
        json clip = HoldClip("atk", 0, 0.5f, true);
        clip["events"] = {{{"time", 0}, {"function", "A"}}, {{"time", 0}, {"function", "B"}}};
        Animator* a = MakeModel({{"states", {{{"name", "Atk"}, {"clip", clip}}}}});
        Relay* first = a->gameObject()->AddComponent<Relay>();
        first->label = "first";
        (atOnce ? first->destroysObjectAtOnce : first->destroysObject) = true;
        a->gameObject()->AddComponent<Relay>()->label = "second";
        // A Ref turns false once its object is destroyed, where a raw pointer would be left
        // dangling.
        const Ref<GameObject> model(a->gameObject());
        Steps(2);
        EXPECT_FALSE(model);
        EXPECT_THAT(Calls(), ElementsAre("Model/first:A"));
    }
}

// ---- state behaviours

TEST_F(AnimatorTest, BehavioursHearEnterWhenAStateIsEnteredAndExitWhenItIsLeft) {
    // This state leaves by itself when the clip ends, with a fade of two frames, so the test
    // covers an automatic transition as well as CrossFade and Play.
    json atk = {{"name", "Atk"},
                {"clip", RampClip("atk", 0.5f, false)},
                {"behaviours", {"AnimTestRecorder"}},
                {"transitions", {{{"to", "Idle"}, {"exitTime", 1}, {"duration", 0.25}}}}};
    Animator* a =
        MakeModel({{"states",
                    {{{"name", "Idle"}, {"clip", HoldClip("idle", 0)}, {"behaviours", {"AnimTestRecorder"}}},
                     atk,
                     {{"name", "Walk"}, {"clip", HoldClip("walk", 1)}, {"behaviours", {"AnimTestRecorder"}}}}}});
    Steps(1);
    // The default state is entered like any other, on the first frame.
    EXPECT_THAT(Calls(), ElementsAre("Model:Enter Idle"));

    Calls().clear();
    a->CrossFade("Atk", 0.5f);  // 0.25 s of blend
    Steps(1);
    // Enter comes when the fade begins and Exit when it ends, so both states count as entered in
    // between.
    EXPECT_THAT(Calls(), ElementsAre("Model:Enter Atk"));
    Steps(1);
    EXPECT_THAT(Calls(), ElementsAre("Model:Enter Atk", "Model:Exit Idle"));

    Calls().clear();
    // Atk was halfway when its fade in finished, so two more frames of a quarter pass bring it to
    // its exit time.
    Steps(2);  // Atk reaches its end and fades back into Idle over 0.25 s
    EXPECT_THAT(Calls(), ElementsAre("Model:Enter Idle"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Atk"));
    Steps(2);
    EXPECT_THAT(Calls(), ElementsAre("Model:Enter Idle", "Model:Exit Atk"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    Calls().clear();
    a->Play("Walk");  // at once: the old state is left before the new one starts
    Steps(1);
    EXPECT_THAT(Calls(), ElementsAre("Model:Exit Idle", "Model:Enter Walk"));
}

// Play may be called from anywhere in a frame, so it changes the state but leaves the behaviour
// calls for the animator's own step.
TEST_F(AnimatorTest, BehaviourCallsWaitForTheAnimatePhase) {
    Animator* a =
        MakeModel({{"states",
                    {{{"name", "Idle"}, {"clip", HoldClip("idle", 0)}},
                     {{"name", "Walk"}, {"clip", HoldClip("walk", 1)}, {"behaviours", {"AnimTestRecorder"}}}}}});
    a->Play("Walk");
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));  // the state itself switches at once
    Steps(3);
    // Enter is heard once, not again on the two later frames.
    EXPECT_THAT(Calls(), ElementsAre("Model:Enter Walk"));
    // Three updates in three frames, so the frame that delivers Enter delivers an update too.
    EXPECT_EQ(AnimTestRecorder::updates(), 3);   // once a frame while it plays
}

// ---- game time

struct SpeedCase {
    float timeScale;
    float animatorSpeed;
    float stateSpeed;
    // Half a second times the three factors, over a 1 s clip: 1 × 2 × 0.5 gives 0.5. A zero in
    // either of the first two holds the state at 0.
    float normalizedTime;  // after 0.5 s of real time
};

class AnimatorSpeed : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimatorSpeed, RunsOnGameTimeTimesTheAnimatorAndStateSpeeds) {
    const SpeedCase c = GetParam();
    Animator* a =
        MakeModel({{"states", {{{"name", "Walk"}, {"speed", c.stateSpeed}, {"clip", RampClip("walk", 1.f, true)}}}}});
    a->speed = c.animatorSpeed;
    world.clock().SetTimeScale(c.timeScale);
    Steps(4);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.normalizedTime);
    // The info reports the state's own speed, not the product with the animator's speed or the
    // time scale.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).speed, c.stateSpeed);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorSpeed,
                         ::testing::Values(SpeedCase{1, 1, 1, 0.5f}, SpeedCase{0, 1, 1, 0.f},
                                           SpeedCase{0.5f, 1, 1, 0.25f}, SpeedCase{1, 2, 1, 1.f},
                                           SpeedCase{1, 2, 0.5f, 0.5f}, SpeedCase{1, 0, 1, 0.f}));

// Freezes halfway through a fade, so pose, state time, blend weight and a pending event all have
// something to lose if real time leaked in.
TEST_F(AnimatorTest, TimeScaleZeroFreezesPoseEventsAndBlends) {
    json walk = RampClip("walk", 1.f, true);
    walk["events"] = {{{"time", 0.5}, {"function", "Step"}}};
    Animator* a = MakeModel(
        {{"states", {{{"name", "Idle"}, {"clip", HoldClip("idle", 0)}}, {{"name", "Walk"}, {"clip", walk}}}}});
    a->gameObject()->AddComponent<Relay>()->label = "r";
    Steps(1);
    a->CrossFade("Walk", 0.5f);
    Steps(2);
    // Walk's ramp is at 2.5 and its weight is 0.5, so Body stands at 1.25.
    const float x = BodyX(a);
    const float t = a->GetNextAnimatorStateInfo(0).normalizedTime;

    world.clock().SetTimeScale(0);
    // 2.5 s of real time, enough to finish the fade and pass the event several times over if the
    // animator did not follow the time scale.
    Steps(20);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_FLOAT_EQ(a->GetNextAnimatorStateInfo(0).normalizedTime, t);
    EXPECT_FLOAT_EQ(BodyX(a), x);
    EXPECT_TRUE(Calls().empty());

    world.clock().SetTimeScale(1);
    // Picks up where it stopped: two more frames complete the four-frame fade and bring Walk to
    // its event at 0.5 s.
    Steps(2);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_THAT(Calls(), ElementsAre("Model/r:Step"));
}

// ---- joints and layers

TEST_F(AnimatorTest, AModelBuiltAfterTheAnimatorAnimatesOnceRebound) {
    GameObject* root = GameObject::Create("Procedural");
    // The controller is set while the root has no children, so the first frame cannot find Body;
    // it logs that once and carries on.
    auto* a = root->AddComponent<Animator>();
    a->controller = MakeController({{"states", {{{"name", "Walk"}, {"clip", RampClip("walk", 1, true)}}}}});
    tarsuvo_test::LogCapture log;
    Steps(1);
    EXPECT_EQ(log.Count("has no joint 'Body'"), 1);

    GameObject* body = GameObject::Create("Body");
    body->transform()->SetParent(root->transform(), false);
    // The y of 2 is there to be overwritten: a position curve replaces the whole vector, not just
    // the axis that moves.
    body->transform()->SetLocalPosition({0, 2, 0});
    // Looks the joints up again, now that Body exists.
    a->Rebind();
    Steps(1);
    // A quarter of the ramp after two frames, so the state's time ran on while the joint was
    // absent and Rebind did not restart it.
    EXPECT_FLOAT_EQ(body->transform()->localPosition().x, 2.5f);
    EXPECT_FLOAT_EQ(body->transform()->localPosition().y, 0.f);  // the clip keys all three axes
}

TEST_F(AnimatorTest, AnUpperLayerBlendsOnlyWhatItAnimatesByItsWeight) {
    json upper = {
        {"name", "Upper"},
        {"weight", 0.5},
        {"states", {{{"name", "Wave"}, {"clip", {{"curves", {{{"joint", "Arm"}, {"rotation", {{0, 0, 90, 0}}}}}}}}}}}};
    json base = {{"name", "Base Layer"}, {"states", {{{"name", "Walk"}, {"clip", HoldClip("walk", 4, 1, true, 10)}}}}};
    Animator* a = MakeModel({{"layers", {base, upper}}});
    Steps(1);
    EXPECT_FLOAT_EQ(BodyX(a), 4.f);
    EXPECT_NEAR(ArmYaw(a), 50.f, 1e-3);
    EXPECT_EQ(a->GetLayerIndex("Upper"), 1);
    a->SetLayerWeight(1, 1.f);
    Steps(1);
    EXPECT_NEAR(ArmYaw(a), 90.f, 1e-3);
    // A state can be asked for with its layer's name in front, which tells apart states of one
    // name in different layers.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Upper.Wave"));
}

// The animator is added while the world is partway through stepping its subsystems, so starting it
// must not disturb that walk.
TEST_F(AnimatorTest, AnAnimatorFirstEnabledInsideAnotherSubsystemsPhaseStartsSafely) {
    // The way a model arrives from an asynchronous load: built inside a subsystem's BeginFrame.
    class Spawner : public Subsystem {
    public:
        void BeginFrame() override {
            // Builds the model on the first frame only; the later ones let it play.
            if (!spawned) spawned = MakeModel({{"states", {{{"name", "Walk"}, {"clip", RampClip("walk", 1, true)}}}}});
        }
        Animator* spawned = nullptr;
    };
    auto* spawner = world.AddSubsystem<Spawner>();
    // Gives the walk another subsystem to reach after the model has been built.
    world.AddSubsystem<Subsystem>();  // one stepped after it in the same phase
    Steps(3);
    ASSERT_TRUE(spawner->spawned);
    // Checks just that time has moved, without fixing the frame in which the new animator first
    // advances.
    EXPECT_GT(spawner->spawned->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
}

// ---- misuse

TEST_F(AnimatorTest, UnknownStateLogsOneLineAndChangesNothing) {
    Animator* a = MakeModel({{"states", {{{"name", "Idle"}, {"clip", RampClip("idle", 1, true)}}}}});
    Steps(2);
    const AnimatorStateInfo before = a->GetCurrentAnimatorStateInfo(0);
    const float x = BodyX(a);
    struct Call {
        const char* name;
        // Lets calls with different parameters share one table; the lambdas refer to the local
        // animator, which outlives the loop.
        std::function<void()> call;
    };
    const Call calls[] = {{"Play", [&] { a->Play("Idel"); }},
                          {"CrossFade", [&] { a->CrossFade("Idel", 0.1f); }},
                          {"CrossFadeInFixedTime", [&] { a->CrossFadeInFixedTime("Idel", 0.1f, 0, 0.f); }}};
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        // A new capture per call, so that the count of one line applies to that call alone.
        tarsuvo_test::LogCapture log;
        c.call();
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(log.Count("Idel"), 1);
        EXPECT_FALSE(a->IsInTransition(0));
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).nameHash, before.nameHash);
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before.normalizedTime);
    }
    EXPECT_FALSE(a->HasState("Idel"));
    EXPECT_TRUE(a->HasState("Idle"));
    // A controller given as a bare list of states gets one layer named "Base Layer", so the
    // qualified name works too.
    EXPECT_TRUE(a->HasState("Base Layer.Idle"));
    // A frame of no duration poses the model without moving time on, so a state changed by mistake
    // would show in Body's position.
    Frame(0);
    EXPECT_FLOAT_EQ(BodyX(a), x);
}

// Each mistake is logged and otherwise ignored, so the same animator goes on to work once it has a
// controller.
TEST_F(AnimatorTest, AnimatorWithoutControllerOrLayerLogsTheFix) {
    Animator* a = GameObject::Create("Bare")->AddComponent<Animator>();
    tarsuvo_test::LogCapture log;
    a->Play("Idle");
    EXPECT_EQ(log.Count("has no controller"), 1);
    a->controller = MakeController({{"states", {{{"name", "Idle"}}}}});
    a->CrossFade("Idle", 0.1f, 3);
    EXPECT_EQ(log.Count("no layer 3"), 1);
    // Reading a layer that does not exist gives an empty info with a name hash of 0.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(7).nameHash, 0);
    // Two frames of 0.125 s against the assumed length of 1 s give 0.25.
    Steps(2);  // a state with no clip: 1 s that moves nothing
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
}

TEST_F(AnimatorTest, StringToHashIsStableAndTellsNamesApart) {
    // One side is put together at run time, so the hash has to come from the characters and not
    // from the literal's address.
    EXPECT_EQ(Animator::StringToHash("Atk_1"), Animator::StringToHash(std::string("Atk_") + "1"));
    EXPECT_NE(Animator::StringToHash("Atk_1"), Animator::StringToHash("Atk_2"));
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));  // FNV-1a: the same in every build
    // The hash is an unsigned 32-bit number kept in an int; values above the int range come out
    // negative, so the expected constants go through the same cast.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
}

// ---- prefabs

class AnimatorPrefab : public AnimatorTest, public ::testing::WithParamInterface<bool> {};

// Runs once with the controller inline and once from a file. Either way, playing a state on one
// instance must leave the other alone, so playback state and behaviours belong to the animator and
// not to the controller.
TEST_P(AnimatorPrefab, TwoInstancesKeepTheirOwnStateAndBehaviours) {
    const bool fromFile = GetParam();
    tarsuvo_test::TempAssetRoot assets;
    json controller = {{"defaultState", "Idle"},
                       {"clips", {HoldClip("idle", 0), RampClip("atk", 0.5f, false)}},
                       {"states",
                        {{{"name", "Idle"}, {"clip", "idle"}, {"behaviours", {"AnimTestRecorder"}}},
                         {{"name", "Atk"}, {"clip", "atk"}, {"behaviours", {"AnimTestRecorder"}}}}}};
    // Written before the prefab is parsed and instantiated, since the path is looked up from there
    // on.
    if (fromFile) assets.Write("Anim/Enemy.controller.json", controller.dump());
    json prefab = {{"name", "Enemy"},
                   {"components", {{{"type", "Animator"}, {"controller", fromFile ? json("Anim/Enemy") : controller}}}},
                   {"children", {{{"name", "Body"}, {"children", {{{"name", "Arm"}}}}}}}};
    auto templ = Prefab::FromJson(prefab, "Prefabs/Enemy");
    GameObject* one = Instantiate(templ);
    GameObject* two = Instantiate(templ);
    ASSERT_TRUE(one && two);
    Animator* a = one->GetComponent<Animator>();
    Animator* b = two->GetComponent<Animator>();
    ASSERT_TRUE(a && b);
    // A controller file is loaded once and shared (an inline one is read per instance).
    EXPECT_EQ(a->controller == b->controller, fromFile);

    Steps(1);
    a->Play("Atk");
    Steps(2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Atk"));
    EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Two frames are 0.25 s, half of the 0.5 s ramp, while the other instance stays in Idle at 0.
    EXPECT_FLOAT_EQ(BodyX(a), 5.f);
    EXPECT_FLOAT_EQ(BodyX(b), 0.f);
    // Both objects are named Enemy, so the text cannot say which animator was heard; the instance
    // list below settles that.
    EXPECT_THAT(Calls(), ElementsAre("Enemy:Enter Idle", "Enemy:Enter Idle", "Enemy:Exit Idle", "Enemy:Enter Atk"));
    // Each animator heard through its own instances: two for the first Enters, a third for Atk.
    const auto& heard = AnimTestRecorder::instances();
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_NE(heard[0], heard[1]);
    // The same Idle behaviour hears both its enter and its exit, so an instance lasts beyond a
    // single visit to the state.
    EXPECT_EQ(heard[0], heard[2]);
    // Atk's behaviour has the same class as Idle's on the same animator, yet it is a separate
    // object, as each state gets its own.
    EXPECT_NE(heard[3], heard[0]);
    EXPECT_NE(heard[3], heard[1]);

    // A clone shares the controller and starts afresh.
    GameObject* three = Instantiate(one);
    ASSERT_TRUE(three);
    Animator* c = three->GetComponent<Animator>();
    // Holds for the inline form too: the clone takes over the source's controller and does not
    // read the JSON again.
    EXPECT_EQ(c->controller, a->controller);
    EXPECT_TRUE(c->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// The generator makes the two runs show up by name in the test output instead of by index.
INSTANTIATE_TEST_SUITE_P(ControllerForms, AnimatorPrefab, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromFile" : "Inline"; });

}  // namespace
}  // namespace eng::test
