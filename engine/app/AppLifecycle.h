#pragma once
// The app's life on the platform, as SDL reports it: the phone sends it to the background and
// back (SDL_APP_*), the desktop minimises the window or takes its focus, the system ends the
// app or runs short of memory. The application hands it every such event between frames.
//
//   away     (background, minimised, focus lost: any one of them) the world's time scale
//            goes to 0 and stays there (a scale the game sets meanwhile is kept for the
//            return instead), every sound holds,
//            the window draws nothing, listeners hear Background, then the preference store
//            is written through to disk before the handler returns
//   back     (all of them over) the time scale from before (or the one the game set while
//            away) is back, the sounds go on, the window draws again, then
//            listeners hear Foreground (the game may open its pause screen)
//   ending   listeners hear Terminate, the store is written through, the run ends
//   low      every relief drops what it can, then unused cached resources go; one log line
//
//   eng::AppLifecycle& life = app.lifecycle();
//   life.AddListener([](eng::AppEvent event) { if (event == eng::AppEvent::Foreground) ...; });
//   life.AddRelief("pooled objects", [] { return PoolManager::GetInstance().DropUnused(); });
//
// On the phone the frame loop keeps running while away (it waits on events, drawing nothing),
// so these arrive on the main thread like every other event. Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"


union SDL_Event;

namespace eng {

class World;

enum class AppEvent { Background, Foreground, Terminate };

// A subsystem of the world it pauses: the application adds it at start-up.
class AppLifecycle final : public Subsystem {
public:
    using Listener = std::function<void(AppEvent)>;
    // Drops what it can give back; returns how many things went.
    using Relief = std::function<std::size_t()>;

    // `endRun` ends the run once the current frame or command is done (Application::Quit).
    AppLifecycle(World& world, std::function<void()> endRun);
    ~AppLifecycle() override;
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    // ---- the game's reactions, in the order they were added
    int AddListener(Listener listener);
    void RemoveListener(int id);
    // `what` names the things in the log line ("pooled objects").
    void AddRelief(std::string what, Relief relief);

    // ---- state
    // Away: in the background, minimised or without focus.
    bool isAway() const { return awayReasons_ != 0; }

    // ---- events
    // Acts on an event of the app's life; false (nothing done) for any other event.
    bool HandleEvent(const SDL_Event& event);
    // Takes every pending event of a run without a window: the life events are handled, a
    // quit ends the run, the rest is dropped.
    void PumpEvents();
    // Blocks until an event is pending or `timeoutMs` has passed (the frame loop while away).
    static void WaitForEvent(int timeoutMs);

    // ---- frame
    // A time scale the game set during a frame while away is kept for the return, and the
    // world stays stopped: the next frame's game time is computed from 0 again. Every
    // kHeapReturnPeriod seconds of real time the heap's free pages go back to the system.
    void EndFrame() override;
    static constexpr double kHeapReturnPeriod = 10.0;   // seconds of real time

private:
    enum AwayReason : unsigned { kInBackground = 1u, kMinimised = 2u, kUnfocused = 4u };

    struct ListenerEntry {
        int id;
        Listener listener;
    };
    struct ReliefEntry {
        std::string what;
        Relief relief;
    };

    void SetAway(AwayReason reason, bool isSet);
    void GoAway();
    void ComeBack();
    void Terminate();
    void LowMemory();
    void Notify(AppEvent event);

    World& world_;
    std::function<void()> endRun_;
    std::vector<ListenerEntry> listeners_;
    std::vector<ReliefEntry> reliefs_;
    int nextListenerId_ = 1;
    unsigned awayReasons_ = 0;
    float timeScaleOnReturn_ = 1.f;
    bool hasEvents_ = false;  // this object opened SDL's event queue
    double lastHeapReturn_ = 0;   // real time of the last return of free heap pages
};

}  // namespace eng
