/*
 * Ties Input to the window and to the frame. Construction clears Input and tries to connect; each
 * BeginFrame tries again until a window exists, and pumps SDL itself until then. Input::BeginFrame
 * comes last, so events pumped just before count in this same frame.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/window/Window.h"

namespace eng {

InputSystem::InputSystem() {
    order = kOrder;
    Input::Reset();
    ConnectWindow();
}

InputSystem::~InputSystem() {
    // Removes the sink only if this system set it.
    if (isConnected_) {
        if (Window* window = Window::Current()) window->SetEventSink({});
    }
}

InputSystem& InputSystem::Install(World& world) {
    if (InputSystem* system = world.GetSubsystem<InputSystem>()) return *system;
    return *world.AddSubsystem<InputSystem>();
}

void InputSystem::ConnectWindow() {
    if (isConnected_) return;
    if (Window* window = Window::Current()) {
        window->SetEventSink([](const SDL_Event& event) { Input::HandleEvent(event); });
        isConnected_ = true;
    }
}

void InputSystem::BeginFrame() {
    // The window may open after this system was made.
    ConnectWindow();
    if (!isConnected_) Input::PumpSdlInputEvents();   // no window pump brings fingers and controllers
    Input::BeginFrame();
}

}  // namespace eng
