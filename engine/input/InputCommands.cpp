/*
 * Turns two automation commands into SDL input. Each handler checks its arguments and the
 * remembered port state before it touches SDL, so a refused command leaves both as they were. A
 * touch is pushed as a finger event, while a pad command sets the state of a virtual joystick that
 * SDL then reports itself. Both end by pumping, which carries the result to Input at once. The ten
 * fingers and the one controller live in function-local statics, so they carry over from one
 * command to the next.
 */
#include "engine/input/InputCommands.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/automation/AutomationCommands.h"
#include "engine/automation/AutomationError.h"
#include "engine/automation/CommandArgs.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/window/Window.h"

namespace eng {
namespace {

using nlohmann::json;

// Hands what was just posted to Input, as the frame loop's pump would.
void PumpNow() {
    if (Window* window = Window::Current()) {
        window->PumpEvents();
    } else {
        Input::PumpSdlInputEvents();
    }
}

// Only a negative result is an error. The throw leaves the caller before it records anything, so a
// failed post does not change the remembered finger.
void Post(SDL_Event& event, const char* command) {
    if (SDL_PushEvent(&event) < 0) throw AutomationError(Str(command, ": cannot post the event: ", SDL_GetError()));
}

// ---- touch

struct PortFinger {
    bool isDown = false;
    // Kept so that the next move or up can report its delta from here.
    glm::vec2 at{0.f};   // normalised, as the last event gave it
};

std::array<PortFinger, InputCommands::kMaxFingers>& Fingers() {
    static std::array<PortFinger, InputCommands::kMaxFingers> fingers;
    return fingers;
}

// The surface fingers are normalised to: the window (in SDL's window units), or the screen.
glm::vec2 SurfaceSize(Uint32& windowId) {
    // Stays 0 when there is no window, and the event then names none.
    windowId = 0;
    if (Window* window = Window::Current()) {
        windowId = window->id();
        int w = 0, h = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(windowId), &w, &h);
        // A size of zero falls through to the screen's, which keeps the caller from dividing by
        // zero here.
        if (w > 0 && h > 0) return {static_cast<float>(w), static_cast<float>(h)};
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

json TouchCommand(const json& command) {
    const CommandArgs args(command, {"id", "phase", "x", "y"});
    // The range check also keeps the id a valid index into the finger array.
    const int id = static_cast<int>(args.Integer("id", 0, InputCommands::kMaxFingers - 1));
    const std::string& phase = args.OneOf("phase", {"down", "move", "up"});
    const double x = args.Number("x", -100000, 100000);
    const double y = args.Number("y", -100000, 100000);
    PortFinger& finger = Fingers()[static_cast<std::size_t>(id)];
    if (phase == "down" && finger.isDown) args.Refuse("id", Str("finger ", id, " is already down; lift it first"));
    if (phase != "down" && !finger.isDown) args.Refuse("id", Str("finger ", id, " is not down; put it down first"));
    // Checked before anything is built or remembered, since pushing needs SDL's event queue to be
    // running.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) args.Refuse("there is no SDL event queue to post the finger to");

    Uint32 windowId = 0;
    const glm::vec2 size = SurfaceSize(windowId);
    // In an 800 pixel wide window x = 400 becomes 0.5. A point outside gives a value below 0 or
    // above 1, and it is not clamped.
    const glm::vec2 at(static_cast<float>(x) / size.x, static_cast<float>(y) / size.y);
    SDL_Event event{};
    event.type = phase == "down" ? SDL_FINGERDOWN : phase == "move" ? SDL_FINGERMOTION : SDL_FINGERUP;
    event.tfinger.timestamp = SDL_GetTicks();
    event.tfinger.touchId = static_cast<SDL_TouchID>(InputCommands::kTouchDevice);
    event.tfinger.fingerId = id;
    event.tfinger.x = at.x;
    event.tfinger.y = at.y;
    // The delta is normalised too: a finger put down at 0.5 and moved to 0.75 reports 0.25. A down
    // has no earlier point, so it reports 0.
    event.tfinger.dx = phase == "down" ? 0.f : at.x - finger.at.x;
    event.tfinger.dy = phase == "down" ? 0.f : at.y - finger.at.y;
    event.tfinger.pressure = phase == "up" ? 0.f : 1.f;
    event.tfinger.windowID = windowId;
    Post(event, "touch");
    // Recorded only once the post has succeeded; the delta above needed the old position.
    finger.isDown = phase != "up";
    finger.at = at;
    PumpNow();

    int down = 0;
    for (const PortFinger& f : Fingers()) down += f.isDown ? 1 : 0;
    return json{{"id", id}, {"phase", phase}, {"fingers", down}};
}

// ---- pad

struct PortPad {
    // Null means no controller is plugged in; Attach and PadCommand both test this.
    SDL_Joystick* joystick = nullptr;   // ours, to set the virtual state through
    SDL_JoystickID id = -1;
};

PortPad& PortController() {
    static PortPad pad;
    return pad;
}

// Does nothing when the controller is already in, so every axis and button command can call it
// first. The pad is filled in only after both attaching and opening have worked.
void Attach() {
    PortPad& pad = PortController();
    if (pad.joystick) return;
    if (!Gamepad::Start()) throw AutomationError("pad: this platform has no game controller system");
    // SDL drops a controller's input while no window of the app has the keyboard focus, and a
    // window driven through the port (an offscreen one above all) seldom has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every axis and button present: SDL makes the standard controller mapping from these.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    desc.name = "Tarsuvo QA controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) throw AutomationError(Str("pad: cannot attach a virtual controller: ", SDL_GetError()));
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        // Takes the device out again, so that a failed open leaves no controller behind and a
        // later command can try afresh.
        SDL_JoystickDetachVirtual(index);
        throw AutomationError(Str("pad: cannot open the virtual controller: ", SDL_GetError()));
    }
    pad.joystick = joystick;
    // The instance id stays with the device, while the index can shift as others come and go.
    pad.id = SDL_JoystickInstanceID(joystick);
}

// Needs an attached controller, which PadCommand checks first. The id is copied before the pad is
// cleared, because it is what finds the device's present index.
void Detach() {
    PortPad& pad = PortController();
    const SDL_JoystickID id = pad.id;
    SDL_JoystickClose(pad.joystick);
    pad = PortPad{};
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            return;
        }
    }
}

json PadCommand(const json& command) {
    // Unchecked, because the accepted keys depend on which form this is; each branch then checks
    // its own set. With several forms present, axis is tried first, then button, then connect.
    const CommandArgs any = CommandArgs::Unchecked(command);
    std::optional<PadAxis> axis;
    std::optional<PadButton> button;
    Sint16 axisValue = 0;
    bool isDown = false;
    std::optional<bool> connect;
    if (any.Has("axis")) {
        const CommandArgs args(command, {"axis", "value"});
        const std::string& name = args.String("axis");
        axis = Gamepad::ParseAxis(name);
        if (!axis) args.Refuse("axis", Str("must be leftx, lefty, rightx, righty, lefttrigger or righttrigger (got '", name, "')"));
        const bool isTrigger = *axis == PadAxis::LeftTrigger || *axis == PadAxis::RightTrigger;
        const double v = args.Number("value", isTrigger ? 0 : -1, 1);
        // Scales to SDL's axis range: 1 gives 32767, -1 gives -32767 and 0.5 gives 16384 after
        // rounding.
        axisValue = static_cast<Sint16>(std::lround(v * 32767.0));
    } else if (any.Has("button")) {
        const CommandArgs args(command, {"button", "phase"});
        const std::string& name = args.String("button");
        button = Gamepad::ParseButton(name);
        if (!button) args.Refuse("button", Str("is no controller button (names like a, b, x, y, back, start, leftshoulder, dpup; got '", name, "')"));
        isDown = args.OneOf("phase", {"down", "up"}) == "down";
    } else if (any.Has("connect")) {
        connect = CommandArgs(command, {"connect"}).Bool("connect");
        if (!*connect && !PortController().joystick) any.Refuse("connect", "no controller of the port is plugged in");
    } else {
        any.Refuse("needs \"axis\" and \"value\", \"button\" and \"phase\", or \"connect\"");
    }

    if (connect && !*connect) {
        Detach();
    } else {
        // Also reached by "connect" true, which sets no axis or button.
        Attach();
        if (axis) SDL_JoystickSetVirtualAxis(PortController().joystick, static_cast<int>(*axis), axisValue);
        if (button) SDL_JoystickSetVirtualButton(PortController().joystick, static_cast<int>(*button), isDown ? 1 : 0);
    }
    PumpNow();
    return json{{"connected", PortController().joystick != nullptr}, {"controllers", Gamepad::count()}};
}

}  // namespace

void InputCommands::Install(AutomationCommands& commands) {
    commands.Register("touch", TouchCommand);
    commands.Register("pad", PadCommand);
}

}  // namespace eng
