/*
 * Lets automation drive the app's life through SDL's real event queue instead of calling the
 * lifecycle directly. A name in the command becomes one or two SDL events, which are stamped with
 * the current window's id, pushed, and then drained by the pump before the answer is built. The
 * away state is reported both in that answer and in the extended "state" answer.
 */
#include "engine/app/AppCommands.h"

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/app/AppLifecycle.h"
#include "engine/automation/AutomationCommands.h"
#include "engine/automation/AutomationError.h"
#include "engine/window/Window.h"

namespace eng {
namespace {

using nlohmann::json;

SDL_Event AppEventOf(SDL_EventType type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// The window id stays 0 here; the "app" command fills it in when a window exists.
SDL_Event WindowEventOf(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.timestamp = SDL_GetTicks();
    return event;
}

// The events the platform sends for `name`; empty for a name it has none for.
std::vector<SDL_Event> EventsFor(std::string_view name) {
    if (name == "background") return {AppEventOf(SDL_APP_WILLENTERBACKGROUND), AppEventOf(SDL_APP_DIDENTERBACKGROUND)};
    // AppLifecycle leaves the away state only on the second event, so both are posted, in this
    // order.
    if (name == "foreground") return {AppEventOf(SDL_APP_WILLENTERFOREGROUND), AppEventOf(SDL_APP_DIDENTERFOREGROUND)};
    if (name == "focus_lost") return {WindowEventOf(SDL_WINDOWEVENT_FOCUS_LOST)};
    if (name == "focus_gained") return {WindowEventOf(SDL_WINDOWEVENT_FOCUS_GAINED)};
    if (name == "terminate") return {AppEventOf(SDL_APP_TERMINATING)};
    if (name == "low_memory") return {AppEventOf(SDL_APP_LOWMEMORY)};
    return {};
}

long FramesDrawn() {
    const Window* window = Window::Current();
    return window ? window->framesShown() : 0;
}

}  // namespace

void AppCommands::Install(AutomationCommands& commands, AppLifecycle& life, std::function<void()> pump) {
    commands.Register("app", [&life, pump](const json& command) {
        const std::string& name = AutomationCommands::RequireString(command, "event");
        std::vector<SDL_Event> events = EventsFor(name);
        if (events.empty()) {
            throw AutomationError("app: \"event\" must be one of background, foreground, focus_lost, focus_gained, "
                                  "terminate, low_memory (got '" + name + "')");
        }
        if (const Window* window = Window::Current()) {
            for (SDL_Event& event : events) {
                if (event.type == SDL_WINDOWEVENT) event.window.windowID = window->id();
            }
        }
        for (SDL_Event& event : events) {
            // SDL copies the event into its queue, so the local vector need not outlive this call.
            if (SDL_PushEvent(&event) < 0) throw AutomationError(std::string("app: cannot post the event: ") + SDL_GetError());
        }
        // Handled as the frame loop handles them, before the answer goes out.
        if (pump) pump();
        // Read after the pump, and not simply the opposite of the event: after "background" and
        // "focus_lost" the reasons are 1|4 = 5, and "focus_gained" leaves 1, so appPaused is still
        // true.
        return json{{"event", name}, {"appPaused", life.isAway()}};
    });

    commands.Extend("state", [&life](const json&, json& answer) {
        answer["appPaused"] = life.isAway();
        answer["framesDrawn"] = FramesDrawn();
    });
}

}  // namespace eng
