#pragma once
// The QA port's hold on the app's life (--automation):
//   {"cmd":"app","event":E}   posts the events the platform would and answers once they are
//                             handled → "event", "appPaused"; E is one of
//       "background"    SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND
//       "foreground"    SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND
//       "focus_lost"    SDL_WINDOWEVENT_FOCUS_LOST      "focus_gained"  SDL_WINDOWEVENT_FOCUS_GAINED
//       "terminate"     SDL_APP_TERMINATING (the run ends after the answer)
//       "low_memory"    SDL_APP_LOWMEMORY
//   {"cmd":"state"}           + "appPaused" (away), "framesDrawn" (frames drawn and shown since
//                             the start; 0 without a window)

#include <functional>

namespace eng {

class AppLifecycle;
class AutomationCommands;

class AppCommands {
public:
    // `pump` takes the pending events the way the frame loop does; `life` must outlive the
    // commands.
    static void Install(AutomationCommands& commands, AppLifecycle& life, std::function<void()> pump);
};

}  // namespace eng
