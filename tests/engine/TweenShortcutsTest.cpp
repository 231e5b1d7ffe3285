/*
 * Drives the transform shortcuts (move, scale, rotate, look at, shake) on objects in a test world
 * and checks where they end, what they leave alone and what happens when their target goes away. A
 * test starts a tween, steps the world with Seconds() or Frame(), and then reads the transform.
 * Frames are 0.05 s long, so a one-second tween takes twenty. The shakes draw from the shared
 * random generator, so their exact path is compared only where the test seeds it first; elsewhere
 * only bounds and end values are checked.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

// Compares by the length of the difference, so the tolerance covers all three axes together, and
// prints both vectors on failure.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_LE(glm::length(actual - expected), tolerance) << "actual (" << actual.x << ", " << actual.y << ", "
                                                         << actual.z << "), expected (" << expected.x << ", "
                                                         << expected.y << ", " << expected.z << ")";
}

class TweenShortcutsTest : public WorldTest {
protected:
    // A child under a parent that is moved and turned, so world and local values differ.
    Transform* MakeChild() {
        // The parent's quarter turn sends local +Z to world +X and local +X to world -Z. The
        // child's local (1, 2, 3) therefore lies at world (10 + 3, 2, -1) = (13, 2, -1), and a
        // shortcut that mixes up the two spaces misses its end value.
        Transform* parent = GameObject::Create("parent")->transform();
        parent->SetPosition({10.f, 0.f, 0.f});
        parent->SetRotation(Transform::Euler({0.f, 90.f, 0.f}));
        Transform* child = GameObject::Create("child")->transform();
        child->SetParent(parent, false);
        child->SetLocalPosition({1.f, 2.f, 3.f});
        return child;
    }
    // Steps `seconds` in frames of 0.05 s.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 20.0 + 0.5), 0.05); }
};

// ---- position, scale, rotation

TEST_F(TweenShortcutsTest, EachShortcutArrivesOnItsEndValue) {
    // `start` makes the tween, and `check` also gets the world position from before it ran, which
    // the DoMoveY and DoLookAt rows need for their expected values.
    struct Case {
        const char* name;
        std::function<Tween(Transform*)> start;
        std::function<void(Transform*, const glm::vec3& startWorld)> check;
    };
    const Case cases[] = {
        {"DoMove is in world space", [](Transform* t) { return DoMove(t, {0.f, 5.f, 0.f}, 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->position(), {0.f, 5.f, 0.f}); }},
        {"DoLocalMove", [](Transform* t) { return DoLocalMove(t, {0.f, 5.f, 0.f}, 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->localPosition(), {0.f, 5.f, 0.f}); }},
        {"DoMoveY moves only the world height", [](Transform* t) { return DoMoveY(t, 7.f, 1.f); },
         [](Transform* t, const glm::vec3& s) { ExpectNear(t->position(), {s.x, 7.f, s.z}); }},
        {"DoLocalMoveY", [](Transform* t) { return DoLocalMoveY(t, 7.f, 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->localPosition(), {1.f, 7.f, 3.f}); }},
        {"DoScale uniform", [](Transform* t) { return DoScale(t, 3.f, 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->localScale(), glm::vec3(3.f)); }},
        {"DoScale per axis", [](Transform* t) { return DoScale(t, glm::vec3(1.f, 2.f, 0.f), 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->localScale(), {1.f, 2.f, 0.f}); }},
        {"DoScaleX", [](Transform* t) { return DoScaleX(t, 4.f, 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->localScale(), {4.f, 1.f, 1.f}); }},
        {"DoScaleY", [](Transform* t) { return DoScaleY(t, 4.f, 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->localScale(), {1.f, 4.f, 1.f}); }},
        {"DoScaleZ", [](Transform* t) { return DoScaleZ(t, 4.f, 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->localScale(), {1.f, 1.f, 4.f}); }},
        {"DoRotate is in world space", [](Transform* t) { return DoRotate(t, {0.f, 90.f, 0.f}, 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->forward(), {1.f, 0.f, 0.f}); }},
        {"DoLocalRotate adds the parent's turn", [](Transform* t) { return DoLocalRotate(t, {0.f, 90.f, 0.f}, 1.f); },
         [](Transform* t, const glm::vec3&) { ExpectNear(t->forward(), {0.f, 0.f, -1.f}); }},
        {"DoLookAt faces the point", [](Transform* t) { return DoLookAt(t, {20.f, 3.f, -8.f}, 1.f); },
         [](Transform* t, const glm::vec3& s) {
             // From (13, 2, -1) to the point is (7, 1, -7), which is normalised because forward()
             // is a direction.
             ExpectNear(t->forward(), glm::normalize(glm::vec3(20.f, 3.f, -8.f) - s));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own parent and child, so no row starts from where an earlier one
        // ended.
        Transform* t = MakeChild();
        // Has to be read before the tween moves the transform.
        const glm::vec3 startWorld = t->position();
        Tween tween = c.start(t);
        Seconds(0.5);
        // Still running at half time, so a shortcut that jumps straight to its end or ignores the
        // duration fails here.
        EXPECT_TRUE(tween.IsActive());
        Seconds(0.5);
        EXPECT_FALSE(tween.IsActive());
        c.check(t, startWorld);
    }
}

TEST_F(TweenShortcutsTest, OneAxisMoveLeavesTheOtherAxesToOthers) {
    Transform* t = GameObject::Create("toast")->transform();
    DoLocalMoveY(t, 10.f, 1.f);
    Seconds(0.5);
    // Someone else moves x and z in mid-tween and passes y through unchanged. If the tween wrote
    // back the whole position it had at its start, the 5 and the -2 would be lost.
    t->SetLocalPosition({5.f, t->localPosition().y, -2.f});
    Seconds(0.5);
    ExpectNear(t->localPosition(), {5.f, 10.f, -2.f});
}

TEST_F(TweenShortcutsTest, LookAtTurnsAlongTheShorterArcFromWhereItStands) {
    Transform* t = GameObject::Create("player")->transform();
    // Delayed: it aims from where it is when the delay is over, not from where it was asked.
    DoLookAt(t, {0.f, 0.f, 10.f}, 1.f).SetDelay(0.5f).SetEase(Ease::Linear);
    // Six frames, which is still within the delay of 0.5 s.
    Seconds(0.3);
    // From the origin the point was straight ahead, so a direction fixed when the tween was made
    // would give no turn at all.
    t->SetPosition({10.f, 0.f, 10.f});  // the point is now straight to the left (-X)
    // The first 0.2 s use up the delay, and the other 0.5 s are half of the turn.
    Seconds(0.2 + 0.5);
    const float half = std::sqrt(0.5f);
    ExpectNear(t->forward(), {-half, 0.f, half});  // half of the quarter turn from +Z towards -X
    Seconds(0.5);
    ExpectNear(t->forward(), {-1.f, 0.f, 0.f});
}

// ---- shake

TEST_F(TweenShortcutsTest, ShakeStaysWithinItsStrengthAndEndsExactlyOnTheStartScale) {
    Transform* t = GameObject::Create("view")->transform();
    // A start scale other than 1 shows that the shake swings around the value it found and returns
    // to it.
    t->SetLocalScale(glm::vec3(2.f));
    Tween shake = DoShakeScale(t, 1.f, 0.3f, 5, 90.f);
    float largest = 0.f;
    for (int frame = 0; frame < 20; ++frame) {
        Frame(0.05);
        const glm::vec3 offset = t->localScale() - glm::vec3(2.f);
        // The strength limits each axis on its own. The small margin is for rounding in the
        // subtraction.
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(offset[axis]), 0.3f + 1e-5f) << "frame " << frame;
        largest = std::max(largest, glm::length(offset));
    }
    EXPECT_FALSE(shake.IsActive());
    EXPECT_GT(largest, 0.2f);  // it did shake
    // Compared exactly, because a remainder would stay on the object and add up over repeated
    // shakes.
    EXPECT_EQ(t->localScale(), glm::vec3(2.f));
}

TEST_F(TweenShortcutsTest, ShakeDiesDownWhenFadingOut) {
    // Five swings in one second: the last fifth runs from the fourth swing back to the start,
    // and that swing is a quarter of the strength when the shake fades out.
    struct Case {
        bool fadeOut;
        float lastFifthLargest;
    };
    // The fading shake should reach 0.25 * 0.4 = 0.1 in its last fifth, and the steady one the
    // full 0.4.
    for (const Case& c : {Case{true, 0.25f * 0.4f}, Case{false, 0.4f}}) {
        SCOPED_TRACE(c.fadeOut ? "fading" : "not fading");
        Transform* t = GameObject::Create("view")->transform();
        DoShakeScale(t, 1.f, 0.4f, 5, 90.f, c.fadeOut);
        // Sixteen frames, which stops right on the fourth swing.
        Seconds(0.8);
        float largest = 0.f;
        for (int frame = 0; frame < 4; ++frame) {
            // Measured before stepping, because the largest offset of this stretch is the one
            // already there at 0.8 s. Stepping first would miss it.
            largest = std::max(largest, glm::length(t->localScale() - glm::vec3(1.f)));
            Frame(0.05);
        }
        EXPECT_NEAR(largest, c.lastFifthLargest, 1e-4f);
    }
}

TEST_F(TweenShortcutsTest, ShakeOnlyMovesTheAxesWithStrength) {
    Transform* t = GameObject::Create("card")->transform();
    // Strength on x alone. The other axes are compared exactly below, so even a rounding-sized
    // write to them would show.
    DoShakeScale(t, 1.f, glm::vec3(0.5f, 0.f, 0.f));
    bool xMoved = false;
    for (int frame = 0; frame < 20; ++frame) {
        Frame(0.05);
        EXPECT_EQ(t->localScale().y, 1.f);
        EXPECT_EQ(t->localScale().z, 1.f);
        // Remembers any movement, since the shake is back at 1 by the last frame.
        xMoved = xMoved || t->localScale().x != 1.f;
    }
    EXPECT_TRUE(xMoved);
}

TEST_F(TweenShortcutsTest, SeededRunsShakeTheSameWay) {
    auto record = [&](std::uint64_t seed) {
        // Seeds before the shake is made, so that two runs with the same seed begin from the same
        // generator state.
        Random::Seed(seed);
        Transform* t = GameObject::Create("view")->transform();
        DoShakeScale(t, 0.5f, 0.3f, 10, 90.f);
        std::vector<float> xs;
        // Ten frames of 0.05 s cover the whole half second of the shake.
        for (int frame = 0; frame < 10; ++frame) {
            Frame(0.05);
            xs.push_back(t->localScale().x);
        }
        return xs;
    };
    const std::vector<float> first = record(42);
    // Exact equality of every frame: a repeated seed has to give the same path, not just a similar
    // one.
    EXPECT_EQ(record(42), first);
    EXPECT_NE(record(43), first);
}

// ---- targets

TEST_F(TweenShortcutsTest, TweenOfADestroyedTargetEndsSilently) {
    struct Case {
        const char* name;
        bool isImmediate;
        bool killCompleting;  // try to complete it once its target is gone
    };
    const Case cases[] = {
        {"destroyed at once", true, false},
        {"destroyed at the end of the frame", false, false},
        {"completed after its target went", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("enemy");
        // The callbacks hold references to these counters, which end with the loop pass. The tween
        // must therefore be gone by then, as the count of active tweens confirms at the bottom.
        int updates = 0, completes = 0, kills = 0;
        Tween t = DoMove(go->transform(), {5.f, 0.f, 0.f}, 1.f)
                      .OnUpdate([&] { ++updates; })
                      .OnComplete([&] { ++completes; })
                      .OnKill([&] { ++kills; });
        Seconds(0.2);
        if (c.isImmediate) {
            DestroyImmediate(go);
        } else {
            Destroy(go);
            Frame(0.05);  // still alive in this frame: the tween may write; swept at its end
        }
        // Taken after the destruction, because an object destroyed at the end of the frame still
        // allows an update in that frame.
        const int updatesBefore = updates;
        // On a live target this would write the end value and complete. With the target gone it
        // must do neither.
        if (c.killCompleting) t.Kill(true);
        Seconds(1.0);  // under ASan, a setter call into the freed transform would be reported here
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(updates, updatesBefore);
        EXPECT_EQ(completes, 0);
        // Losing the target skips OnKill too, unlike an ordinary Kill().
        EXPECT_EQ(kills, 0);
        EXPECT_EQ(Tweens::ActiveCount(), 0u);
    }
}

TEST_F(TweenShortcutsTest, KillAllStopsTheTweensOfOneTarget) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    float alpha = 1.f;
    Tween move = DoMove(a->transform(), {5.f, 0.f, 0.f}, 1.f);
    Tween scale = DoScale(a->transform(), 2.f, 1.f);
    // This tween drives a plain float and names the object itself as its target, not one of its
    // components. That is what separates the two ways of calling KillAll below.
    Tween fade = Tweens::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.f, 1.f).SetTarget(a);
    Tween other = DoMove(b->transform(), {5.f, 0.f, 0.f}, 1.f);
    Seconds(0.2);

    // Through the transform: only the tweens on the transform itself.
    EXPECT_EQ(Tweens::KillAll(a->transform()), 2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(fade.IsActive());

    // Through the object: its own tweens and those of its components.
    Tween again = DoScale(a->transform(), 3.f, 1.f);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // The fade belongs to the object and the new scale to its transform, so asking through the
    // object finds both.
    EXPECT_EQ(Tweens::KillAll(a), 2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(again.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(a));

    EXPECT_TRUE(other.IsActive());
    // With `true` the tween jumps to its end first, so the position is (5, 0, 0) although only 0.2
    // s of the move have passed.
    EXPECT_EQ(Tweens::KillAll(b->transform(), true), 1);
    ExpectNear(b->transform()->position(), {5.f, 0.f, 0.f});
    // Nothing is left on that transform, and that is a count of 0, not an error.
    EXPECT_EQ(Tweens::KillAll(b->transform()), 0);
}

TEST_F(TweenShortcutsTest, ShortcutOnANullTransformSaysWhatToPass) {
    // Marks the end of the log, so that only lines written by the call below are looked at.
    const std::size_t since = Log::NextIndex();
    // A null transform gives back an inactive handle and one log line, so calling code can go on
    // using the handle.
    Tween t = DoScale(nullptr, 1.f, 1.f);
    EXPECT_FALSE(t.IsActive());
    const std::vector<std::string> lines = Log::LinesSince(since);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("DoScale: no transform; pass the transform of a live object"), std::string::npos);
}

}  // namespace
}  // namespace eng::test
