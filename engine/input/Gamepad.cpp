/*
 * Merges the open SDL controllers into one set of button and axis values that holds still for a
 * frame. Device events only add or drop controllers; BeginFrame does the reading: it refreshes
 * SDL, squares the open list with what is plugged in, then works out held buttons, press and
 * release edges, and dead-zoned axes. The query methods look those results up in the single State
 * behind S(). Until Start succeeds no controller is opened and the queries give false or 0.
 */
#include "engine/input/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"

namespace eng {
namespace {

// These compare only the totals. Values are cast straight across in both directions (BeginFrame,
// ParseButton, ParseAxis), so the order of the enumerators has to match SDL's too.
static_assert(static_cast<int>(PadButton::Count) == SDL_CONTROLLER_BUTTON_MAX, "PadButton follows SDL_GameControllerButton");
static_assert(static_cast<int>(PadAxis::Count) == SDL_CONTROLLER_AXIS_MAX, "PadAxis follows SDL_GameControllerAxis");

constexpr std::size_t kButtons = static_cast<std::size_t>(PadButton::Count);
constexpr std::size_t kAxes = static_cast<std::size_t>(PadAxis::Count);

// The entry owns its handle: Close or Stop gives it back to SDL before the entry goes. The id is
// SDL's instance id, not the device index.
struct OpenPad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
};

struct State {
    bool isStarted = false;
    std::vector<OpenPad> pads;
    std::vector<SDL_JoystickID> notControllers;   // plugged-in joysticks with no controller mapping
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<float, kAxes> axes{};   // after the dead zones
};

State& S() {
    static State state;
    return state;
}

bool IsOpen(SDL_JoystickID id) {
    const auto& pads = S().pads;
    return std::any_of(pads.begin(), pads.end(), [id](const OpenPad& p) { return p.id == id; });
}

void Open(int deviceIndex) {
    // The id first: asking SDL whether a device is a controller looks its mapping up (and may
    // build one), too dear to do for every device every frame.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    State& s = S();
    // The added event and Reconcile both lead here, so a known id is the usual case and ends
    // quietly. A negative id means the index names no device.
    if (id < 0 || IsOpen(id) || std::find(s.notControllers.begin(), s.notControllers.end(), id) != s.notControllers.end()) return;
    if (!SDL_IsGameController(deviceIndex)) {
        s.notControllers.push_back(id);   // a joystick without a mapping; ids are never reused
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning("Gamepad", Str("cannot open controller ", deviceIndex, ": ", SDL_GetError()));
        return;
    }
    S().pads.push_back({id, controller});
    const char* name = SDL_GameControllerName(controller);
    Log::Info("Gamepad", Str("connected: ", name ? name : "a controller", " (", S().pads.size(), " in all)"));
}

void Close(SDL_JoystickID id) {
    auto& pads = S().pads;
    auto it = std::find_if(pads.begin(), pads.end(), [id](const OpenPad& p) { return p.id == id; });
    if (it == pads.end()) return;
    SDL_GameControllerClose(it->controller);
    pads.erase(it);
    Log::Info("Gamepad", Str("disconnected (", pads.size(), " left)"));
}

// Whatever another pump took from the queue: a controller plugged in or pulled out is still
// seen by the next frame.
void Reconcile() {
    auto& pads = S().pads;
    // Counts down because Close erases from this same list; the entries still to be visited keep
    // their places.
    for (std::size_t i = pads.size(); i-- > 0;) {
        if (!SDL_GameControllerGetAttached(pads[i].controller)) Close(pads[i].id);
    }
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) Open(i);
}

// The raw range is lopsided: -32768 / 32767 is just past -1, so the clamp is needed.
float Unit(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f); }

// Radial: the length is rescaled and the direction kept. With a dead zone of 0.2, (0.6, 0) gets
// length (0.6 - 0.2) / 0.8 = 0.5, and a corner push of (1, 1), length 1.41, is capped at 1. The
// early return also keeps a centred stick from dividing by zero.
glm::vec2 DeadZoned(glm::vec2 stick) {
    const float length = glm::length(stick);
    if (length <= Gamepad::kStickDeadZone) return glm::vec2(0.f);
    const float scaled = std::min(1.f, (length - Gamepad::kStickDeadZone) / (1.f - Gamepad::kStickDeadZone));
    return stick / length * scaled;
}

// The same stretch in one dimension: 0.55 gives (0.55 - 0.1) / 0.9 = 0.5.
float TriggerDeadZoned(float v) {
    if (v <= Gamepad::kTriggerDeadZone) return 0.f;
    return std::min(1.f, (v - Gamepad::kTriggerDeadZone) / (1.f - Gamepad::kTriggerDeadZone));
}

// The push of the controller that pushes the stick furthest.
glm::vec2 Strongest(SDL_GameControllerAxis x, SDL_GameControllerAxis y) {
    glm::vec2 best(0.f);
    for (const OpenPad& p : S().pads) {
        const glm::vec2 v(Unit(SDL_GameControllerGetAxis(p.controller, x)), Unit(SDL_GameControllerGetAxis(p.controller, y)));
        // Whole sticks are compared, not single axes, so x and y come from one controller. A tie
        // keeps the one earlier in the list.
        if (glm::length(v) > glm::length(best)) best = v;
    }
    return DeadZoned(best);
}

float StrongestTrigger(SDL_GameControllerAxis axis) {
    float best = 0.f;
    for (const OpenPad& p : S().pads) best = std::max(best, Unit(SDL_GameControllerGetAxis(p.controller, axis)));
    return TriggerDeadZoned(best);
}

// Keeps a stray enum value inside the arrays by mapping it to the last button; callers must turn
// Count away first, or it would read as Touchpad.
std::size_t Index(PadButton b) { return std::min(static_cast<std::size_t>(b), kButtons - 1); }

}  // namespace

bool Gamepad::Start() {
    State& s = S();
    if (s.isStarted) return true;
    // SDL reads SDL_GAMECONTROLLERCONFIG (and SDL_GAMECONTROLLERCONFIG_FILE) here, on top of
    // its own database.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("Gamepad", Str("no game controllers: ", SDL_GetError()));
        return false;
    }
    s.isStarted = true;
    Reconcile();
    return true;
}

void Gamepad::Stop() {
    State& s = S();
    if (!s.isStarted) return;
    // Handles are closed while SDL's controller system is still up; the fresh State then forgets
    // them, the held buttons and the unmapped joysticks.
    for (const OpenPad& p : s.pads) SDL_GameControllerClose(p.controller);
    s = State{};
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepad::isStarted() { return S().isStarted; }

int Gamepad::count() { return static_cast<int>(S().pads.size()); }

bool Gamepad::GetButton(PadButton button) { return button != PadButton::Count && S().held[Index(button)]; }
bool Gamepad::GetButtonDown(PadButton button) { return button != PadButton::Count && S().down[Index(button)]; }
bool Gamepad::GetButtonUp(PadButton button) { return button != PadButton::Count && S().up[Index(button)]; }

float Gamepad::GetAxis(PadAxis axis) {
    if (axis == PadAxis::Count) return 0.f;
    return S().axes[static_cast<std::size_t>(axis)];
}

// SDL's y grows downward, so a full push up is stored as -1 and leaves here as 1.
glm::vec2 Gamepad::LeftStick() { return {GetAxis(PadAxis::LeftX), -GetAxis(PadAxis::LeftY)}; }
glm::vec2 Gamepad::RightStick() { return {GetAxis(PadAxis::RightX), -GetAxis(PadAxis::RightY)}; }

std::optional<PadButton> Gamepad::ParseButton(std::string_view name) {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    return static_cast<PadButton>(b);
}

std::optional<PadAxis> Gamepad::ParseAxis(std::string_view name) {
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(std::string(name).c_str());
    if (a == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
    return static_cast<PadAxis>(a);
}

bool Gamepad::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (S().isStarted) Open(event.cdevice.which);   // a device index
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (S().isStarted) Close(event.cdevice.which);  // an instance id
        return true;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;   // read from the controllers at the start of the frame
    default:
        return false;
    }
}

void Gamepad::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    if (!s.isStarted) return;
    SDL_GameControllerUpdate();
    // Before the polling, so that a pulled-out controller is dropped first; a button only it held
    // then counts as released below.
    Reconcile();
    for (std::size_t b = 0; b < kButtons; ++b) {
        bool isHeld = false;
        for (const OpenPad& p : s.pads) {
            isHeld = isHeld || SDL_GameControllerGetButton(p.controller, static_cast<SDL_GameControllerButton>(b)) != 0;
        }
        // Edges come from the combined state: if two controllers hold A and one lets go, isHeld
        // stays true and no release is reported.
        if (isHeld && !s.held[b]) s.down[b] = true;
        if (!isHeld && s.held[b]) s.up[b] = true;
        s.held[b] = isHeld;
    }
    const glm::vec2 left = Strongest(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
    const glm::vec2 right = Strongest(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
    s.axes = {left.x, left.y, right.x, right.y, StrongestTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT),
              StrongestTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)};
}

// Clears the readings only. A button still pressed at the next BeginFrame counts as a new press,
// since held is false again.
void Gamepad::Reset() {
    State& s = S();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.axes.fill(0.f);
}

}  // namespace eng
