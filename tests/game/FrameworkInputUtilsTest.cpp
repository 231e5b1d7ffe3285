/*
 * Feeds made-up touches into the static eng::Input, steps a frame so that they appear in its touch
 * list, and checks what InputUtils picks from that list. The fixture installs the input system in
 * the world it inherits and resets eng::Input when it is destroyed, so that touches of one test do
 * not reach the next. A lookup that finds nothing still returns a touch by value, recognised by
 * its zero fields.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/framework/InputUtils.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/FrameworkWorld.h"

namespace {

using tarsuvo_test::LogCapture;

class InputUtilsTest : public tarsuvo_test::FrameworkWorld {
protected:
    InputUtilsTest() { eng::InputSystem::Install(world); }
    ~InputUtilsTest() override { eng::Input::Reset(); }

    static void ExpectAllZero(const eng::Touch& t) {
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.position, glm::vec2(0.f));
        EXPECT_EQ(t.deltaPosition, glm::vec2(0.f));
        EXPECT_EQ(t.phase, eng::TouchPhase::Began);
    }
};

TEST_F(InputUtilsTest, TheAccessorGivesOneInstance) { EXPECT_EQ(&InputUtils::Instance(), &InputUtils::Instance()); }

TEST_F(InputUtilsTest, TheNewestTouchIsTheLastOfTheList) {
    eng::Input::InjectTouch(3, eng::TouchPhase::Began, {10, 20});
    eng::Input::InjectTouch(5, eng::TouchPhase::Began, {300, 40});
    Frame();
    ASSERT_EQ(eng::Input::touchCount(), 2);
    const eng::Touch newest = InputUtils::Instance().GetNewestTouch();
    EXPECT_EQ(newest.fingerId, eng::Input::touches().back().fingerId);
    EXPECT_EQ(newest.position, eng::Input::touches().back().position);
}

TEST_F(InputUtilsTest, WithoutTouchesTheNewestIsAllZero) {
    LogCapture log;
    ExpectAllZero(InputUtils::Instance().GetNewestTouch());
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(InputUtilsTest, FindTouchInIdFollowsOneFingerAndReportsAMissingOne) {
    eng::Input::InjectTouch(3, eng::TouchPhase::Began, {10, 20});
    eng::Input::InjectTouch(5, eng::TouchPhase::Began, {300, 40});
    Frame();
    // Finger 3 goes from (10, 20) to (15, 28), which gives the delta (5, 8) expected below.
    eng::Input::InjectTouch(3, eng::TouchPhase::Moved, {15, 28});
    Frame();

    const eng::Touch three = InputUtils::Instance().FindTouchInID(3);
    EXPECT_EQ(three.fingerId, 3);
    EXPECT_EQ(three.position, glm::vec2(15, 28));
    EXPECT_EQ(three.deltaPosition, glm::vec2(5, 8));

    // The capture begins after the successful lookup, so the one message counted belongs to finger
    // 9.
    LogCapture log;
    ExpectAllZero(InputUtils::Instance().FindTouchInID(9));
    EXPECT_EQ(log.Count("找不到id为：9的Touch"), 1);
}

}  // namespace
