#include "engine/app/AppLifecycle.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <exception>
#include <utility>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/window/Window.h"

namespace eng {

AppLifecycle::AppLifecycle(World& world, std::function<void()> endRun) : world_(world), endRun_(std::move(endRun)) {
    order = 2000;  // after every other subsystem's end of frame
    // A run without a window still has the queue the platform (or the QA port) posts to.
    hasEvents_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!hasEvents_) Log::Warning("App", Str("no event queue (", SDL_GetError(), "); the app's life goes unheard"));
}

AppLifecycle::~AppLifecycle() {
    if (hasEvents_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// ---------------------------------------------------------------------------------------------
// listeners

int AppLifecycle::AddListener(Listener listener) {
    const int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void AppLifecycle::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const ListenerEntry& entry) { return entry.id == id; });
}

void AppLifecycle::AddRelief(std::string what, Relief relief) { reliefs_.push_back({std::move(what), std::move(relief)}); }

void AppLifecycle::Notify(AppEvent event) {
    // By copy: a listener may add or remove listeners.
    const std::vector<ListenerEntry> listeners = listeners_;
    for (const ListenerEntry& entry : listeners) {
        try {
            entry.listener(event);
        } catch (const std::exception& e) {
            Log::Error("App", Str("a listener of the app's life failed: ", e.what()));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// events

bool AppLifecycle::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        // The first of the two does it: the process may be killed any time after.
        SetAway(kInBackground, true);
        return true;
    case SDL_APP_WILLENTERFOREGROUND:
        return true;  // the surface is back only with the next one
    case SDL_APP_DIDENTERFOREGROUND:
        SetAway(kInBackground, false);
        return true;
    case SDL_APP_TERMINATING:
        Terminate();
        return true;
    case SDL_APP_LOWMEMORY:
        LowMemory();
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: SetAway(kUnfocused, true); return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetAway(kUnfocused, false); return true;
        case SDL_WINDOWEVENT_MINIMIZED: SetAway(kMinimised, true); return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: SetAway(kMinimised, false); return true;
        default: return false;
        }
    default:
        return false;
    }
}

void AppLifecycle::PumpEvents() {
    if (!hasEvents_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            if (endRun_) endRun_();
            continue;
        }
        HandleEvent(event);
    }
}

void AppLifecycle::WaitForEvent(int timeoutMs) {
    // With no event to fill in, SDL only looks: the event stays queued for the pump.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

// ---------------------------------------------------------------------------------------------
// away and back

void AppLifecycle::SetAway(AwayReason reason, bool isSet) {
    const bool wasAway = isAway();
    awayReasons_ = isSet ? awayReasons_ | reason : awayReasons_ & ~static_cast<unsigned>(reason);
    if (!wasAway && isAway()) {
        GoAway();
    } else if (wasAway && !isAway()) {
        ComeBack();
    }
}

namespace {

// The C library keeps pages it got back from freed blocks (scene loading, merged skins made
// and dropped, the monsters that came and went) resident until asked: tens of megabytes.
void ReturnFreeHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

void AppLifecycle::EndFrame() {
    Clock& clock = world_.clock();
    if (clock.unscaledTime() - lastHeapReturn_ >= kHeapReturnPeriod) {
        lastHeapReturn_ = clock.unscaledTime();
        ReturnFreeHeap();
    }
    if (!isAway() || clock.timeScale() == 0.f) return;
    timeScaleOnReturn_ = clock.timeScale();
    clock.SetTimeScale(0.f);
}

void AppLifecycle::GoAway() {
    Clock& clock = world_.clock();
    timeScaleOnReturn_ = clock.timeScale();
    clock.SetTimeScale(0.f);
    if (AudioSystem* audio = AudioSystem::Find(&world_)) audio->SetAllPaused(true);
    if (Window* window = Window::Current()) window->SetSuspended(true);
    Notify(AppEvent::Background);
    // Last: whatever the listeners stored goes to disk too.
    const bool isSaved = Prefs::SaveNow();
    Log::Info("App", isSaved ? "away: the world and the sounds hold, the saved game is on disk"
                             : "away: the world and the sounds hold; the saved game could not be written (see above)");
}

void AppLifecycle::ComeBack() {
    world_.clock().SetTimeScale(timeScaleOnReturn_);
    if (AudioSystem* audio = AudioSystem::Find(&world_)) audio->SetAllPaused(false);
    if (Window* window = Window::Current()) window->SetSuspended(false);
    Log::Info("App", "back: the world and the sounds go on");
    Notify(AppEvent::Foreground);
}

void AppLifecycle::Terminate() {
    Notify(AppEvent::Terminate);
    if (!Prefs::SaveNow()) Log::Error("App", "ending: the saved game could not be written (see above)");
    if (endRun_) endRun_();
}

void AppLifecycle::LowMemory() {
    std::string dropped;
    for (const ReliefEntry& entry : reliefs_) {
        std::size_t count = 0;
        try {
            count = entry.relief();
        } catch (const std::exception& e) {
            Log::Error("App", Str("dropping ", entry.what, " failed: ", e.what()));
        }
        dropped += Str(count, " ", entry.what, ", ");
    }
    const std::size_t cached = Resources::cachedCount();
    Resources::UnloadUnused();
    dropped += Str(cached - Resources::cachedCount(), " unused resources");
    Log::Info("App", Str("low memory: dropped ", dropped));
    // What the dropped objects held is free once they are swept at the end of the next frame.
    world_.RunAfterFrame([] {
        Resources::UnloadUnused();
        ReturnFreeHeap();
    });
}

}  // namespace eng
