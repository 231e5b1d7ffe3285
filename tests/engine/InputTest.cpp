// Input as a frame sees it: key edges, touches from fingers and from the mouse, the axes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace eng {
namespace {

// Drives the static Input interface through the Inject calls or raw SDL events, runs a frame, then
// reads back keys, touches and axes. An injected change is queued and becomes visible only when
// the world ticks, so each test follows the order inject, Frame(), query. Edges, touch deltas and
// the wheel axis describe a single frame, and a further Frame() is what clears them. The later
// tests build SDL events by hand to check the conversion of ids and coordinates on top of the same
// state. The key name test needs no world and stands outside the fixture.
class InputTest : public ::testing::Test {
protected:
    // Members are constructed before the constructor body runs, so the world is ready here
    // although it is declared further down.
    InputTest() { InputSystem::Install(world); }
    void Frame() { world.Tick(1.0 / 60.0); }
    World world;
};

TEST_F(InputTest, AKeyIsDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    Input::InjectKey(KeyCode::A, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::A)) << "nothing changes before the frame begins";
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    Input::InjectKey(KeyCode::A, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift)) << "other keys are untouched";
}

// Comparing held state from frame to frame would find the key up both times and miss the tap. The
// edges therefore have to be recorded from the events themselves, while GetKey reports the state
// after the last one.
TEST_F(InputTest, APressAndReleaseWithinOneFrameShowsBothEdges) {
    Input::InjectKey(KeyCode::LeftShift, true);
    Input::InjectKey(KeyCode::LeftShift, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
}

// Down edges come from a change of state, not from the arrival of a down event: the second event
// finds W already held.
TEST_F(InputTest, ARepeatedDownIsNoSecondPress) {
    Input::InjectKey(KeyCode::W, true);
    Frame();
    Input::InjectKey(KeyCode::W, true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
}

TEST(KeyCodeNames, ParseAsWrittenAndInTheShortForms) {
    struct Case {
        const char* name;
        std::optional<KeyCode> key;
    };
    const std::vector<Case> cases = {
        {"LeftShift", KeyCode::LeftShift}, {"A", KeyCode::A},       {"a", KeyCode::A},
        {"W", KeyCode::W},                 {"Space", KeyCode::Space}, {"LeftArrow", KeyCode::LeftArrow},
        {"Alpha7", KeyCode::Alpha7},       {"7", KeyCode::Alpha7},    {"F12", KeyCode::F12},
        {"Shift", std::nullopt},           {"", std::nullopt},        {"leftshift", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseKeyCode(c.name), c.key) << c.name;
        // The name need not be the spelling that was parsed: "7" gives Alpha7, and whatever
        // KeyCodeName returns for it only has to parse to Alpha7 again. Rejected names have no key
        // to dereference, so they skip this step.
        if (c.key) {
            EXPECT_EQ(ParseKeyCode(KeyCodeName(*c.key)), c.key) << "name of " << c.name << " reads back";
        }
    }
}

TEST_F(InputTest, TheLeftMouseButtonIsFingerZeroWithPhasesAndDeltas) {
    Input::InjectMouseButton(0, true, {100, 200});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // This is a copy, so it keeps the values of this frame and has to be fetched again after later
    // ones.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, glm::vec2(100, 200));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.f));

    Input::InjectMouseMove({110, 190});
    // The steps are (10, -10) and then (20, -10), which gives (30, -20) from the press at (100,
    // 200).
    Input::InjectMouseMove({130, 180});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.deltaPosition, glm::vec2(30, -20)) << "the moves of one frame add up";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 30 * Input::kMouseAxisScale);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -20 * Input::kMouseAxisScale);

    Input::InjectMouseButton(0, false, {130, 180});
    Frame();
    // The touch stays listed for the frame of its release, so that a reader polling once per frame
    // can see the Ended phase.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0) << "an ended touch is gone the frame after";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.f);
}

TEST_F(InputTest, MouseMotionWithoutAButtonMakesNoTouchButMovesTheAxes) {
    Input::InjectMouseMove({10, 10});
    Frame();
    // The first move was consumed by its own frame, so only the 5 pixels from x = 10 to 15 count.
    // The literal 0.5 expected below also pins the axis scale at 0.1 per pixel.
    Input::InjectMouseMove({15, 10});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(15, 10));
}

TEST_F(InputTest, FingersKeepTheirIdsAndAreFoundById) {
    Input::InjectTouch(3, TouchPhase::Began, {10, 10});
    Input::InjectTouch(5, TouchPhase::Began, {50, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    Input::InjectTouch(5, TouchPhase::Moved, {60, 40});
    Frame();
    const Touch* five = Input::FindTouch(5);
    // The pointer is read before another frame runs; the test relies on nothing about it after
    // that.
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->phase, TouchPhase::Moved);
    EXPECT_EQ(five->deltaPosition, glm::vec2(10, -10));
    EXPECT_EQ(five->startPosition, glm::vec2(50, 50));
    // Finger 3 sent no event this frame, so it drops from Began to Stationary by itself.
    EXPECT_EQ(Input::FindTouch(3)->phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::FindTouch(4), nullptr);
}

// One touch can show only one phase, and here the later one, Ended, wins. The isNew flag preserves
// the fact that the finger also landed in this frame.
TEST_F(InputTest, AFingerThatTouchesAndLiftsWithinAFrameIsSeenOnce) {
    Input::InjectTouch(1, TouchPhase::Began, {5, 5});
    Input::InjectTouch(1, TouchPhase::Ended, {5, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetTouch(0).isNew);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ReleaseAllLiftsFingersAndReleasesKeys) {
    Input::InjectKey(KeyCode::UpArrow, true);
    Input::InjectTouch(2, TouchPhase::Began, {1, 1});
    Frame();
    // Like injected events, the release shows in the next frame. Keys get an ordinary up edge, but
    // touches end as Canceled, so code that acts on Ended does not take this for a tap.
    Input::ReleaseAll();
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, ArrowKeysMakeTheMoveAxesAndTheWheelItsOwn) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::LeftArrow}, -1, 0},
        {{KeyCode::LeftArrow, KeyCode::RightArrow}, 0, 0},
        {{KeyCode::UpArrow, KeyCode::LeftArrow}, -1, 1},
        {{KeyCode::DownArrow}, 0, -1},
        {{KeyCode::A, KeyCode::W, KeyCode::D, KeyCode::S}, 0, 0},   // not WASD
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.held) Input::InjectKey(k, true);
        Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
        // Every case has to hand over a keyboard with nothing held, or its keys would add to the
        // axes of the next case.
        for (KeyCode k : c.held) Input::InjectKey(k, false);
        Frame();
    }
    Input::InjectScroll({0, 2});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 2 * Input::kScrollAxisScale);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.f);
}

TEST_F(InputTest, MisuseIsLoggedAndAnswersNothing) {
    tarsuvo_test::LogCapture log;
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0.f);
    EXPECT_EQ(log.Count("no axis is named 'Jump'"), 1) << "once per name";
    // With no touch present, the answer is a default Touch whose fingerId is 0, the same id the
    // mouse uses. Callers must check touchCount() to tell the two apart.
    const Touch none = Input::GetTouch(0);
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_EQ(none.position, glm::vec2(0.f));
    EXPECT_EQ(log.Count("GetTouch(0)"), 1);
}

TEST_F(InputTest, ANewInputSystemStartsWithNothingHeld) {
    Input::InjectKey(KeyCode::Space, true);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::Space));
    // Constructing the system is enough to reset the shared Input state; no frame runs before the
    // check.
    InputSystem fresh;   // as a new world's would be
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

// ---- SDL events, as the window hands them over

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    // SDL sets this to SDL_TOUCH_MOUSEID on mouse events it synthesizes from a finger; the default
    // 0 stands for an ordinary mouse.
    e.button.which = which;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    // SDL gives finger positions as fractions of the window from 0 to 1, with y counted from the
    // top, unlike the pixel positions of mouse events.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST_F(InputTest, SdlMouseEventsBecomeFingerZeroWithTheOriginAtTheLowerLeft) {
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 20));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, Screen::height() - 20)) << "window rows count from the top";
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 140;
    motion.motion.y = 60;
    Input::HandleEvent(motion);
    Frame();
    // Moving from row 20 to row 60 goes down the window, so with the origin at the bottom y
    // changes by (height - 60) - (height - 20) = -40.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(40, -40));
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 140, 60));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // A mouse event SDL made up from a finger is not a second finger.
    Frame();
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
    Frame();
    // The ended touch was dropped by the frame before this event, so a count of 0 means the
    // synthesized press itself was ignored.
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SdlFingersGetSmallIdsFromZeroAndScreenPixels) {
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 9002, 0.5f, 0.5f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // The y of 0.75 from the top becomes 1 - 0.75 = 0.25 from the bottom before it is scaled to
    // pixels.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(0.25f * Screen::width(), 0.25f * Screen::height()));
    Input::HandleEvent(Finger(SDL_FINGERUP, 9001, 0.25f, 0.75f));
    Frame();
    // The first frame still lists the lifted finger as Ended under id 0; the second removes it,
    // and only then does the test expect the id to be free. Finger 9002 keeps id 1 throughout.
    Frame();
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 9003, 0.1f, 0.1f));
    Frame();
    EXPECT_NE(Input::FindTouch(0), nullptr) << "a lifted finger's id is given out again";
    // The x position shows that id 0 now belongs to finger 9003 and is not a leftover of 9001,
    // which was at 0.25.
    EXPECT_EQ(Input::FindTouch(0)->position.x, 0.1f * Screen::width());
}

TEST_F(InputTest, SdlKeysIgnoreRepeatsAndKeysTheGameDoesNotRead) {
    Input::HandleEvent(Key(SDL_KEYDOWN, SDLK_LSHIFT));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    Input::HandleEvent(Key(SDL_KEYDOWN, SDLK_LSHIFT, true));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift)) << "a held key's repeat is no new press";
    Input::HandleEvent(Key(SDL_KEYUP, SDLK_LSHIFT));
    // Shift is released in the same frame, so anyKey() could be true below only if Caps Lock had
    // been counted.
    Input::HandleEvent(Key(SDL_KEYDOWN, SDLK_CAPSLOCK));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_FALSE(Input::anyKey());
}

}  // namespace
}  // namespace eng
