#pragma once
// Game controllers, as the current frame sees them. SDL's game controller layer gives every
// known model (its built-in mapping database, plus any mapping in SDL_GAMECONTROLLERCONFIG)
// the same layout: A B X Y, shoulders, D-pad, two sticks and two triggers. Controllers come and
// go while the game runs (SDL_CONTROLLERDEVICEADDED / REMOVED); all connected ones act as one:
// a button is held while any controller holds it, and a stick reads the controller pushing
// it furthest. Read like keys: "down this frame" holds for the frame the press was first seen.
//
//   if (eng::Gamepad::GetButtonDown(eng::PadButton::A)) player->Atk();
//   const glm::vec2 walk = eng::Gamepad::LeftStick();    // x right, y up, 0 inside the dead zone
//
// Input drives it: its event handling opens and closes the controllers, its BeginFrame reads
// them. Nothing is read until Start has brought up SDL's controller system. Main thread only.

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

union SDL_Event;

namespace eng {

// In SDL's order (SDL_GameControllerButton), so the values cross over unchanged.
enum class PadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad,
    Count,   // not a button
};

enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Gamepad {
public:
    // Stick pushes below this share of the full travel read as 0; the rest is stretched so
    // the reading still runs from 0 to 1.
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTriggerDeadZone = 0.1f;

    // Brings up SDL's controller system (joysticks too) and opens what is already plugged in;
    // false, with a log line, when the platform has none. Calling it again does nothing.
    static bool Start();
    static void Stop();
    static bool isStarted();

    // ---- reading
    // Controllers connected now.
    static int count();
    static bool GetButton(PadButton button);
    static bool GetButtonDown(PadButton button);
    static bool GetButtonUp(PadButton button);
    // −1..1 for the sticks (SDL's sense: y down positive), 0..1 for the triggers, after the dead zone.
    static float GetAxis(PadAxis axis);
    // The sticks with y up, length at most 1, radial dead zone.
    static glm::vec2 LeftStick();
    static glm::vec2 RightStick();

    // SDL's names ("a", "leftshoulder", "dpup"; "leftx", "righttrigger").
    static std::optional<PadButton> ParseButton(std::string_view name);
    static std::optional<PadAxis> ParseAxis(std::string_view name);

    // ---- feeding (Input calls these)
    // Opens an added controller, closes a removed one; false for any other event.
    static bool HandleEvent(const SDL_Event& event);
    // Reads every open controller; last frame's presses and releases are over.
    static void BeginFrame();
    // Forgets what was held (a new world starts with nothing held); controllers stay open.
    static void Reset();
};

}  // namespace eng
