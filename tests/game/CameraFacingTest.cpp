// The two facing helpers: RotateCtrl's bounded turn towards a target on the ground plane, and
// ArrowCtrl pointing at its target once a frame until the target is gone.

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/framework/MonoManager.h"
#include "game/player/ArrowCtrl.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/RotateCtrl.h"
#include "tests/fixtures/game/UiWorld.h"

namespace {

constexpr float kEps = 1e-4f;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraFacingTest : public tarsuvo_test::UiWorld {
protected:
    // Objects made here start out facing +z, and the expected directions below are measured from
    // that.
    eng::GameObject* At(const char* name, glm::vec3 position) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go;
    }
};

// ---- RotateCtrl

TEST_F(CameraFacingTest, RotateCtrlKnowsThePlayerControllerBesideIt) {
    eng::GameObject* player = At("Player", glm::vec3(0.f));
    auto* ctrl = player->AddComponent<PlayerCtrl>();
    EXPECT_EQ(player->AddComponent<RotateCtrl>()->playerCtrl.Get(), ctrl);
    EXPECT_FALSE(At("Prop", glm::vec3(0.f))->AddComponent<RotateCtrl>()->playerCtrl);
}

TEST_F(CameraFacingTest, EachCallTurnsAtMostSpeedRadiansOnTheGroundPlane) {
    eng::GameObject* turner = At("turner", glm::vec3(1.f, 0.f, 1.f));
    auto* rotate = turner->AddComponent<RotateCtrl>();
    // The 5 units of height must not tilt the turner: only the direction on the ground, (10, 0,
    // 0), counts.
    eng::GameObject* target = At("target", glm::vec3(11.f, 5.f, 1.f));   // along +x, higher up

    rotate->RotateToTarget(target->transform(), 0.1f);
    // Turning from +z towards +x by an angle a gives (sin a, 0, cos a), so two calls of 0.1 add up
    // to 0.2.
    ExpectVec(turner->transform()->forward(), glm::vec3(std::sin(0.1f), 0.f, std::cos(0.1f)));
    rotate->RotateToTarget(target->transform(), 0.1f);
    ExpectVec(turner->transform()->forward(), glm::vec3(std::sin(0.2f), 0.f, std::cos(0.2f)));

    // The quarter turn needs about 1.571 radians. After the 0.2 already made, 20 more calls could
    // turn 2.0, so the last ones also show that the turn stops at the target without overshooting.
    for (int i = 0; i < 20; ++i) rotate->RotateToTarget(target->transform(), 0.1f);
    ExpectVec(turner->transform()->forward(), glm::vec3(1.f, 0.f, 0.f));
    ExpectVec(turner->transform()->up(), glm::vec3(0.f, 1.f, 0.f));
}

TEST_F(CameraFacingTest, ATargetStraightBehindIsReachedByTurningLevel) {
    eng::GameObject* turner = At("turner", glm::vec3(0.f));
    auto* rotate = turner->AddComponent<RotateCtrl>();
    // Exactly opposite directions have a zero cross product and so give no axis to turn about. The
    // turn must still go round the vertical, which the check of f.y proves.
    eng::GameObject* target = At("target", glm::vec3(0.f, 0.f, -10.f));
    rotate->RotateToTarget(target->transform(), 0.5f);
    const glm::vec3 f = turner->transform()->forward();
    EXPECT_NEAR(f.y, 0.f, kEps);
    // Only the size of the turn is checked, as left and right are equally good. The clamp keeps a
    // z rounded just past 1 from making acos return NaN.
    EXPECT_NEAR(std::acos(std::clamp(f.z, -1.f, 1.f)), 0.5f, 1e-3f);
    // Eight calls of 0.5 make 4.0 in all, more than the 3.142 of a half turn.
    for (int i = 0; i < 7; ++i) rotate->RotateToTarget(target->transform(), 0.5f);
    ExpectVec(turner->transform()->forward(), glm::vec3(0.f, 0.f, -1.f));
}

// The field what becomes part of the test's name, so it may hold only letters, digits and
// underscores and must differ from case to case.
struct TowardsCase {
    const char* what;
    glm::vec3 current, target;
    // Bounds for one call: the first limits the turn, the second the change in length.
    float maxRadians, maxMagnitude;
    glm::vec3 result;
};

class RotateTowardsTest : public ::testing::TestWithParam<TowardsCase> {};

TEST_P(RotateTowardsTest, TurnsAndStretchesByBoundedSteps) {
    const TowardsCase& c = GetParam();
    ExpectVec(RotateCtrl::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude), c.result);
}

// WithinReach needs a turn of 0.785 and 0.414 more length, both within 1, so it hits the target
// exactly. LengthStepCapped makes its whole quarter turn but grows only from 1 to 2, not to 3.
// ShrinksToo goes from 4 to 3. AngleCapped turns 0.25 and keeps its length. FromNothingStraight
// has no direction to turn from, so it takes the target's and grows to 2.
INSTANTIATE_TEST_SUITE_P(
    RotateCtrl, RotateTowardsTest,
    ::testing::Values(
        TowardsCase{"WithinReach", {0, 0, 1}, {1, 0, 1}, 1.f, 1.f, {1, 0, 1}},
        TowardsCase{"LengthStepCapped", {0, 0, 1}, {3, 0, 0}, 4.f, 1.f, {2, 0, 0}},
        TowardsCase{"ShrinksToo", {0, 0, 4}, {0, 0, 1}, 1.f, 1.f, {0, 0, 3}},
        TowardsCase{"AngleCapped", {1, 0, 0}, {0, 1, 0}, 0.25f, 0.f, {std::cos(0.25f), std::sin(0.25f), 0}},
        TowardsCase{"FromNothingStraight", {0, 0, 0}, {0, 0, 5}, 1.f, 2.f, {0, 0, 2}}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- ArrowCtrl

class ArrowCtrlTest : public CameraFacingTest {
protected:
    // A listener built afresh from the same object and method matches the registered one, so the
    // count tells how often this arrow is subscribed to the shared update event.
    static std::size_t Registrations(ArrowCtrl* arrow) {
        const auto follow = eng::Listener<>::Of(arrow, &ArrowCtrl::FollowTarget);
        return MonoManager::GetInstance().monoCtrl->updateEevent.Count(follow);
    }
};

TEST_F(ArrowCtrlTest, PointsAcrossTheGroundAtItsTargetEveryFrame) {
    eng::GameObject* arrowObject = At("arrow", glm::vec3(0.f, 1.f, 0.f));
    auto* arrow = arrowObject->AddComponent<ArrowCtrl>();
    eng::GameObject* target = At("door", glm::vec3(5.f, 10.f, 5.f));
    // Only subscribes the arrow; the turn itself comes with the next frame. The way to the door is
    // (5, 9, 5), and dropping its height leaves (5, 0, 5), a heading of about (0.707, 0, 0.707).
    arrow->SetTarget(target->transform());
    Frame();
    ExpectVec(arrowObject->transform()->forward(), glm::normalize(glm::vec3(1.f, 0.f, 1.f)));
    ExpectVec(arrowObject->transform()->up(), glm::vec3(0.f, 1.f, 0.f));

    // SetTarget is not called again: the arrow must read the target's position anew in each frame.
    target->transform()->SetPosition(glm::vec3(-3.f, 0.f, 0.f));
    Frame();
    ExpectVec(arrowObject->transform()->forward(), glm::vec3(-1.f, 0.f, 0.f));
}

TEST_F(ArrowCtrlTest, ANewTargetReplacesTheOldWithoutDoublingTheWork) {
    auto* arrow = At("arrow", glm::vec3(0.f))->AddComponent<ArrowCtrl>();
    eng::GameObject* first = At("first", glm::vec3(0.f, 0.f, 5.f));
    eng::GameObject* second = At("second", glm::vec3(-5.f, 0.f, 0.f));
    arrow->SetTarget(first->transform());
    arrow->SetTarget(second->transform());
    // Counted before the frame, since a double subscription would turn the arrow to the same
    // heading and go unnoticed there.
    EXPECT_EQ(Registrations(arrow), 1u);
    Frame();
    ExpectVec(arrow->transform()->forward(), glm::vec3(-1.f, 0.f, 0.f));
}

TEST_F(ArrowCtrlTest, StopsFollowingOnceItsTargetIsDestroyed) {
    auto* arrow = At("arrow", glm::vec3(0.f))->AddComponent<ArrowCtrl>();
    eng::GameObject* target = At("target", glm::vec3(5.f, 0.f, 0.f));
    arrow->SetTarget(target->transform());
    Frame();
    ExpectVec(arrow->transform()->forward(), glm::vec3(1.f, 0.f, 0.f));

    eng::Destroy(target);
    Frame();   // swept at the end of this frame
    Frame();   // the arrow finds it gone
    EXPECT_EQ(Registrations(arrow), 0u);
    EXPECT_FALSE(arrow->target);
    // The arrow keeps its last heading once the target is gone.
    ExpectVec(arrow->transform()->forward(), glm::vec3(1.f, 0.f, 0.f));
}

TEST_F(ArrowCtrlTest, ADestroyedArrowLeavesTheUpdateHost) {
    eng::GameObject* arrowObject = At("arrow", glm::vec3(0.f));
    auto* arrow = arrowObject->AddComponent<ArrowCtrl>();
    arrow->SetTarget(At("target", glm::vec3(5.f, 0.f, 0.f))->transform());
    // Built while the arrow is still alive; after the destruction it serves only for comparison
    // with what is registered.
    const auto listener = eng::Listener<>::Of(arrow, &ArrowCtrl::FollowTarget);
    eng::DestroyImmediate(arrowObject);
    EXPECT_EQ(MonoManager::GetInstance().monoCtrl->updateEevent.Count(listener), 0u);
    // An update with the arrow gone must not call into it.
    Frame();
}

}  // namespace
