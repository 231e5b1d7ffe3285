// Controllers and clips as data: what a controller file may say, how keys are sampled, and how
// a prefab's Animator field reads the two forms.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "tests/engine/WorldTestSupport.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace eng::test {
namespace {

using json = nlohmann::json;

// Feeds hand-written JSON to the controller, clip and prefab parsers and checks three results: the
// error text or tables a controller yields, the pose one clip gives at a chosen second, and what
// an Animator component holds once its prefab is instantiated. The longer tests keep their cases
// in a table and walk it in one loop, with SCOPED_TRACE naming the case that failed. OneState
// wraps a clip in the smallest controller that can carry it, so a faulty clip is reached through
// the controller parser and its error comes back the same way as a faulty state's.
json OneState(json clip) { return {{"states", {{{"name", "Idle"}, {"clip", std::move(clip)}}}}}; }

struct BadCase {
    const char* what;
    json controller;
    const char* error;  // a part of the message
};

// FromJson reports a refusal in two parts, a null result and a filled error string. The null alone
// cannot tell one refusal from another, so each case also names a piece of the text that belongs
// to its own fault.
TEST(AnimatorController, RefusesEntriesItCannotPlayAndSaysWhy) {
    // A valid curve for the cases whose fault lies in the length or the events, so that the curve
    // cannot be what gets refused.
    const json key = {{"joint", "Body"}, {"position", {{0, 0, 0, 0}}}};
    const BadCase cases[] = {
        {"not an object", json::array(), "must be an object"},
        {"no layers", {{"layers", json::array()}}, "no layers"},
        {"transition to nowhere",
         {{"states", {{{"name", "Idle"}, {"transitions", {{{"to", "Idel"}}}}}}}},
         "goes to 'Idel'"},
        {"unknown clip", {{"states", {{{"name", "Idle"}, {"clip", "idle"}}}}}, "no clip named 'idle'"},
        {"two states of one name",
         {{"states", {{{"name", "Idle"}}, {{"name", "Idle"}}}}},
         "two states are named 'Idle'"},
        {"default state missing", {{"defaultState", "Run"}, {"states", {{{"name", "Idle"}}}}}, "default state 'Run'"},
        {"key of the wrong width", OneState({{"curves", {{{"joint", "Body"}, {"position", {{0, 1, 2}}}}}}}),
         "must be [time, x, y, z]"},
        {"quaternion key of the wrong width",
         OneState({{"curves", {{{"joint", "Body"}, {"quaternion", {{0, 0, 0, 0}}}}}}}), "x, y, z, w"},
        {"both rotation forms",
         OneState({{"curves", {{{"joint", "Body"}, {"rotation", {{0, 0, 0, 0}}}, {"quaternion", {{0, 0, 0, 0, 1}}}}}}}),
         "not both"},
        {"curve without keys", OneState({{"curves", {{{"joint", "Body"}}}}}), "has no \"position\""},
        {"length of 0", OneState({{"length", 0}, {"curves", {key}}}), "above 0"},
        {"event past the end",
         OneState({{"length", 1}, {"curves", {key}}, {"events", {{{"time", 2}, {"function", "Atk"}}}}}),
         "past the clip's length"},
        {"event without a function", OneState({{"curves", {key}}, {"events", {{{"time", 0}}}}}), "\"function\""},
        {"negative speed", {{"states", {{{"name", "Idle"}, {"speed", -1}}}}}, "\"speed\""},
        {"a number where a name goes", {{"states", {{{"name", 3}}}}}, "\"name\""},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that text left by one case cannot satisfy the search of the
        // next.
        std::string error;
        EXPECT_EQ(AnimatorController::FromJson(c.controller, error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// An unregistered behaviour is a milder fault than those above: the controller is still returned
// and the state stays, with an empty behaviour list.
TEST(AnimatorController, UnknownBehaviourIsLeftOutWithOneLogLine) {
    // The capture has to exist before FromJson runs, since the line is written during parsing.
    tarsuvo_test::LogCapture log;
    std::string error;
    auto controller =
        AnimatorController::FromJson({{"states", {{{"name", "Atk_1"}, {"behaviours", {"NoSuchBehaviour"}}}}}}, error);
    ASSERT_TRUE(controller) << error;
    EXPECT_TRUE(controller->layers[0].states[0].behaviours.empty());
    EXPECT_EQ(log.Count("NoSuchBehaviour"), 1);
}

// The joint table is filled in order of first appearance. Clip a brings Body in at index 0; clip b
// lists Arm first, which takes index 1, and its Body curve then reuses index 0 and adds scale to
// that joint's mask.
TEST(AnimatorController, JointsAreSharedAcrossClipsWithWhatEachAnimates) {
    std::string error;
    auto controller = AnimatorController::FromJson(
        {{"clips",
          {{{"name", "a"}, {"curves", {{{"joint", "Body"}, {"position", {{0, 0, 0, 0}}}}}}},
           {{"name", "b"},
            {"curves",
             {{{"joint", "Arm"}, {"rotation", {{0, 0, 0, 0}}}}, {{"joint", "Body"}, {"scale", {{0, 1, 1, 1}}}}}}}}},
         {"states", {{{"name", "A"}, {"clip", "a"}}, {{"name", "B"}, {"clip", "b"}}}}},
        error);
    ASSERT_TRUE(controller) << error;
    ASSERT_EQ(controller->joints.size(), 2u);
    EXPECT_EQ(controller->joints[0].path, "Body");
    EXPECT_EQ(controller->joints[0].mask, JointPose::kPosition | JointPose::kScale);
    EXPECT_EQ(controller->joints[1].mask, JointPose::kRotation);
    // A clip's mask list runs parallel to the controller's whole joint table, so clip a has an
    // entry for Arm too, and it is 0 because the clip does not move it.
    EXPECT_EQ(controller->clips[0].jointMask, (std::vector<std::uint8_t>{JointPose::kPosition, 0}));
}

// ---- sampling

struct SampleCase {
    const char* what;
    json curve;
    float seconds;
    // Only x is compared.
    glm::vec3 position;
    glm::vec3 eulerDegrees;
};

// The rotation cases are halfway points: from 170 to -170 degrees the short way passes 180, where
// plain averaging would give 0, and from no turn to 90 degrees about Y lies 45.
TEST(AnimationClip, SamplesKeysBetweenAndBeyondThem) {
    // x runs from 0 at 0.5 s to 10 at 1.5 s, so 1 s gives 5. The keys leave a gap at both ends of
    // the 2 s clip, where the nearest key's value holds.
    const json ramp = {{0.5, 0, 0, 0}, {1.5, 10, 0, 0}};
    const SampleCase cases[] = {
        {"linear between keys", {{"position", ramp}}, 1.f, {5, 0, 0}, {0, 0, 0}},
        {"before the first key", {{"position", ramp}}, 0.f, {0, 0, 0}, {0, 0, 0}},
        {"after the last key", {{"position", ramp}}, 2.f, {10, 0, 0}, {0, 0, 0}},
        {"step holds the earlier key", {{"interpolation", "step"}, {"position", ramp}}, 1.4f, {0, 0, 0}, {0, 0, 0}},
        {"keys out of order are sorted", {{"position", {{1.5, 10, 0, 0}, {0.5, 0, 0, 0}}}}, 1.f, {5, 0, 0}, {0, 0, 0}},
        {"Euler keys turn the short way",
         {{"rotation", {{0, 0, 170, 0}, {1, 0, -170, 0}}}},
         0.5f,
         {0, 0, 0},
         {0, 180, 0}},
        {"quaternion keys slerp",
         {{"quaternion", {{0, 0, 0, 0, 1}, {1, 0, 0.7071068, 0, 0.7071068}}}},
         0.5f,
         {0, 0, 0},
         {0, 45, 0}},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the table is const and the joint name is added here for all the cases.
        json curve = c.curve;
        curve["joint"] = "Body";
        AnimationClip clip = AnimationClip::FromJson({{"length", 2}, {"curves", {curve}}});
        // The clip is parsed without a controller and its joint table, so the curve is pointed at
        // pose[0] by hand.
        clip.curves[0].jointIndex = 0;
        JointPose pose[1];
        clip.Sample(c.seconds, pose);
        EXPECT_NEAR(pose[0].position.x, c.position.x, 1e-4);
        const glm::quat expected = Transform::Euler(c.eulerDegrees);
        // A quaternion and its negation are the same rotation, so the size of the dot product is
        // compared with 1, not the components.
        EXPECT_NEAR(std::abs(glm::dot(pose[0].rotation, expected)), 1.f, 1e-5);
    }
}

// The later of the last key and the last event sets the length: keys up to 0.4 s give 0.4, and an
// event at 0.9 s stretches that to 0.9.
TEST(AnimationClip, WithoutALengthLastsUntilItsLastKeyOrEvent) {
    const json key = {{"joint", "Body"}, {"position", {{0, 0, 0, 0}, {0.4, 1, 0, 0}}}};
    EXPECT_FLOAT_EQ(AnimationClip::FromJson({{"curves", {key}}}).length, 0.4f);
    EXPECT_FLOAT_EQ(
        AnimationClip::FromJson({{"curves", {key}}, {"events", {{{"time", 0.9}, {"function", "A"}}}}}).length, 0.9f);
    // A lone key at 0 would make a clip of no length, so 1 s is used instead.
    EXPECT_FLOAT_EQ(AnimationClip::FromJson({{"curves", {{{"joint", "Body"}, {"position", {{0, 1, 0, 0}}}}}}}).length,
                    1.f);
}

// ---- the prefab field

struct FieldCase {
    const char* what;
    json value;
    bool hasController;
    const char* logPart;  // nullptr: nothing is logged
};

// A refused controller does not refuse the prefab: the object and its Animator are still created,
// with a null controller and one matching log line. An explicit null is a valid way to say there
// is none and logs nothing.
TEST_F(WorldTest, AnimatorFieldReadsAnInlineControllerOrAPathAndRefusesTheRest) {
    tarsuvo_test::TempAssetRoot assets;
    const json controller = {{"states", {{{"name", "Idle"}}}}};
    // The path case asks for Anim/Hero, so the field's value leaves out the .controller.json
    // ending.
    assets.Write("Anim/Hero.controller.json", controller.dump());
    assets.Write("Anim/Broken.controller.json", "{\"states\":[{\"name\":\"Idle\",\"transitions\":[{\"to\":\"X\"}]}]}");
    const FieldCase cases[] = {
        {"inline", controller, true, nullptr},
        {"path", "Anim/Hero", true, nullptr},
        {"null", nullptr, false, nullptr},
        {"missing file", "Anim/Nobody", false, "Anim/Nobody"},
        {"broken file", "Anim/Broken", false, "goes to 'X'"},
        {"broken inline", {{"states", json::array()}, {"defaultState", "Idle"}}, false, "no states"},
        {"wrong kind", 42, false, "controller"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture per case keeps the counts separate, and it is in place before the prefab
        // is parsed and instantiated.
        tarsuvo_test::LogCapture log;
        auto prefab =
            Prefab::FromJson({{"name", "Hero"}, {"components", {{{"type", "Animator"}, {"controller", c.value}}}}});
        GameObject* go = Instantiate(prefab);
        ASSERT_TRUE(go);
        auto* animator = go->GetComponent<Animator>();
        ASSERT_TRUE(animator);
        EXPECT_EQ(animator->controller != nullptr, c.hasController);
        if (c.logPart) {
            EXPECT_EQ(log.Count(c.logPart), 1) << ::testing::PrintToString(log.Lines());
        } else {
            EXPECT_EQ(log.size(), 0u) << ::testing::PrintToString(log.Lines());
        }
        if (c.hasController) {
            // No frame has been stepped yet, so the default state is already current straight
            // after Instantiate.
            EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
        }
        DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace eng::test
