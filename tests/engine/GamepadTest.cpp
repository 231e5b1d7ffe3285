// Game controllers through SDL's own controller layer, driven by a virtual controller that SDL
// treats as a real one: plugging in and pulling out, the sticks' dead zone and direction, and
// buttons read like keys.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include <glm/vec2.hpp>

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"

namespace eng::test {
namespace {

// Feeds made-up controller states into SDL and checks what Gamepad reports after a frame. Most
// tests attach a virtual joystick, set its buttons and axes through SDL, run Frame and then query
// Gamepad, so a state set without a following Frame is not yet expected to show. The fixture
// starts Gamepad before each test and stops it afterwards. The name and mapping tests do without
// the fixture: parsing needs no device, and the mapping has to be in the environment before
// Gamepad starts.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Gamepad::Start()); }
    // The device goes before Gamepad stops, while SDL's joystick layer is still running, so it
    // cannot turn up in the next test's count.
    void TearDown() override {
        if (joystick) Detach();
        Gamepad::Stop();
    }

    // Opens its own handle to the device, through which the test plays the player's hands. The
    // handle replaces the one in joystick, so a test with two controllers must save the first
    // before attaching again.
    void Attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // One bit for each axis and button marks them all as present: with six axes, (1 << 6) - 1
        // gives 63, bits 0 to 5.
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
        desc.name = "test controller";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }
    // The instance ID is read before the handle is closed, since the handle is no use afterwards.
    // SDL detaches by device index, which can shift as devices come and go, so the index is looked
    // up again from the ID.
    void Detach() {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }
    // Takes a value from -1 to 1: 1 becomes 32767, and 0.6 becomes 19660 once the fraction is cut
    // off.
    void Axis(SDL_GameControllerAxis axis, float value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(value * 32767.f));
    }
    void Button(SDL_GameControllerButton button, bool isDown) { SDL_JoystickSetVirtualButton(joystick, button, isDown ? 1 : 0); }
    // What the frame loop does without a window: the queue's input events, then the frame's reading.
    static void Frame() {
        // Pumping comes first so that a controller plugged in or pulled out is known before the
        // frame reads its state.
        Input::PumpSdlInputEvents();
        Input::BeginFrame();
    }

    SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, AControllerPluggedInIsReadAndPullingItOutLetsGoOfItsButtons) {
    Frame();
    // The counts are exact, so these tests need a machine with no other controller connected.
    EXPECT_EQ(Gamepad::count(), 0);
    Attach();
    Frame();
    ASSERT_EQ(Gamepad::count(), 1);

    Button(SDL_CONTROLLER_BUTTON_A, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.f);
    Frame();
    EXPECT_TRUE(Gamepad::GetButton(PadButton::A));
    EXPECT_FLOAT_EQ(Gamepad::LeftStick().x, 1.f);

    // A and the stick are still pushed when the device goes, so the release seen below can only
    // come from its removal.
    Detach();
    Frame();
    EXPECT_EQ(Gamepad::count(), 0);
    EXPECT_FALSE(Gamepad::GetButton(PadButton::A));
    EXPECT_TRUE(Gamepad::GetButtonUp(PadButton::A)) << "a controller pulled out releases what it held";
    EXPECT_EQ(Gamepad::LeftStick(), glm::vec2(0.f));

    Attach();
    Frame();
    EXPECT_EQ(Gamepad::count(), 1) << "plugged in again";
    Button(SDL_CONTROLLER_BUTTON_B, true);
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonDown(PadButton::B));
}

TEST_F(GamepadTest, AButtonIsDownForOneFrameHeldWhileDownAndUpForOneFrame) {
    Attach();
    Frame();
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonDown(PadButton::DpadLeft));
    EXPECT_TRUE(Gamepad::GetButton(PadButton::DpadLeft));
    EXPECT_FALSE(Gamepad::GetButtonDown(PadButton::DpadRight));
    // Nothing changes before this frame: the press stops being new, but the button still counts as
    // held.
    Frame();
    EXPECT_FALSE(Gamepad::GetButtonDown(PadButton::DpadLeft));
    EXPECT_TRUE(Gamepad::GetButton(PadButton::DpadLeft));
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonUp(PadButton::DpadLeft));
    EXPECT_FALSE(Gamepad::GetButton(PadButton::DpadLeft));
    Frame();
    EXPECT_FALSE(Gamepad::GetButtonUp(PadButton::DpadLeft));
}

TEST_F(GamepadTest, SticksReadUpAsPositiveWithARadialDeadZone) {
    Attach();
    struct Case {
        float x, y;            // SDL's push, y down positive
        glm::vec2 expected;    // the stick, y up
    };
    // The numbers fit a dead zone of 0.2 on the length of the push: 0.6 becomes (0.6 - 0.2) / (1 -
    // 0.2) = 0.5, and a full push stays 1.
    const Case cases[] = {
        {0.15f, 0.f, {0.f, 0.f}},                         // inside the dead zone
        {0.12f, 0.12f, {0.f, 0.f}},                       // 0.17 along the diagonal: still inside
        {1.f, 0.f, {1.f, 0.f}},
        {0.f, -1.f, {0.f, 1.f}},                          // pushed away from the player: up
        {0.6f, 0.f, {0.5f, 0.f}},                         // the rest stretched to 0..1
        {-0.f, 0.6f, {0.f, -0.5f}},
    };
    // Each case sets all four axes, so nothing is left over from the one before. The tolerance of
    // 0.001 leaves room for the rounding to 16-bit axis values.
    for (const Case& c : cases) {
        Axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        Axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
        Axis(SDL_CONTROLLER_AXIS_RIGHTX, c.x);
        Axis(SDL_CONTROLLER_AXIS_RIGHTY, c.y);
        Frame();
        const glm::vec2 left = Gamepad::LeftStick(), right = Gamepad::RightStick();
        EXPECT_NEAR(left.x, c.expected.x, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(left.y, c.expected.y, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(right.x, c.expected.x, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(right.y, c.expected.y, 1e-3f) << c.x << "," << c.y;
    }
}

TEST_F(GamepadTest, TwoControllersActAsOne) {
    Attach();
    // Attach overwrites joystick, so the first handle is kept here, and joystick then means the
    // second controller.
    SDL_Joystick* first = joystick;
    joystick = nullptr;
    Attach();
    Frame();
    ASSERT_EQ(Gamepad::count(), 2);
    Button(SDL_CONTROLLER_BUTTON_X, true);                                      // on the second
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, -32767);       // the first pushes further
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.5f);
    Frame();
    EXPECT_TRUE(Gamepad::GetButton(PadButton::X));
    // The stick pushed further wins whole: the second controller's 0.5 to the right neither adds
    // to the full push left nor replaces it.
    EXPECT_FLOAT_EQ(Gamepad::LeftStick().x, -1.f);
    // Detach works on joystick, so the swap makes it remove the first controller. The second
    // handle is then put back for TearDown to remove.
    std::swap(first, joystick);
    Detach();
    joystick = first;
}

TEST(GamepadNames, ButtonsAndAxesGoBySdlsNames) {
    // A name that is unknown or empty gives no button instead of a default one.
    const std::pair<const char*, std::optional<PadButton>> buttons[] = {
        {"a", PadButton::A}, {"b", PadButton::B}, {"back", PadButton::Back}, {"start", PadButton::Start},
        {"leftshoulder", PadButton::LeftShoulder}, {"dpup", PadButton::DpadUp}, {"dpright", PadButton::DpadRight},
        {"jump", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [name, expected] : buttons) EXPECT_EQ(Gamepad::ParseButton(name), expected) << name;
    EXPECT_EQ(Gamepad::ParseAxis("righty"), PadAxis::RightY);
    EXPECT_EQ(Gamepad::ParseAxis("lefttrigger"), PadAxis::LeftTrigger);
    EXPECT_EQ(Gamepad::ParseAxis("wheel"), std::nullopt);
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// SDL_GAMECONTROLLERCONFIG adds mappings on top of SDL's own: a plain joystick SDL knows no
// mapping for becomes a controller, with the buttons the mapping gives it (A and B swapped here).
TEST(GamepadMappings, AMappingInTheEnvironmentMakesAJoystickAController) {
    // The same description is attached twice, first to learn its GUID and then as the device under
    // test, so the mapping made from the first fits the second. It sets no axis or button masks,
    // leaving the layout to the mapping.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 2;
    desc.nbuttons = 4;
    desc.name = "remapped joystick";

    // The model's GUID as SDL names it; a mapping leaves out the name's checksum (bytes 2 and 3).
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_JoystickGUID model = SDL_JoystickGetDeviceGUID(index);
    model.data[2] = model.data[3] = 0;
    char guid[64] = {};
    SDL_JoystickGetGUIDString(model, guid, sizeof guid);
    SDL_JoystickDetachVirtual(index);
    // The joystick layer is shut down again so that Gamepad::Start brings SDL up with the variable
    // already set, as SDL loads these mappings when its controller layer starts.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);

    // a:b1 and b:b0 cross the first two buttons, so device button 0 reads as B. SDL skips a
    // mapping whose platform field names another system.
    const std::string mapping = std::string(guid) + ",remapped joystick,a:b1,b:b0,leftx:a0,lefty:a1,platform:Linux";
    setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    ASSERT_TRUE(Gamepad::Start());
    index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    Input::PumpSdlInputEvents();
    Input::BeginFrame();
    ASSERT_EQ(Gamepad::count(), 1) << "the mapping made it a controller";

    SDL_JoystickSetVirtualButton(joystick, 0, 1);   // the device's first button
    // Events are not pumped again here: that was needed for the device's arrival, while the button
    // is expected to show after BeginFrame alone.
    Input::BeginFrame();
    EXPECT_TRUE(Gamepad::GetButton(PadButton::B)) << "the environment's mapping makes it B";
    EXPECT_FALSE(Gamepad::GetButton(PadButton::A));

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    Gamepad::Stop();
    // The environment belongs to the whole process, so the mapping is removed before other tests
    // start Gamepad.
    unsetenv("SDL_GAMECONTROLLERCONFIG");
}

}  // namespace
}  // namespace eng::test
