#pragma once
// The engine's own automation commands:
//   {"cmd":"step","seconds":S}  runs round(S × fps) frames (at least one when S > 0) of 1/fps
//                               real seconds each, S in [0, 600] → "gameTime", "realTime", "frame"
//   {"cmd":"find","name":N}     any object named N, active or not → "exists", "active" (in
//                               hierarchy), "position" [x,y,z] (only when it exists); an active
//                               one is preferred when several share the name
//   {"cmd":"state"}             → "timeScale", "gameTime", "realTime", "frame"
//   {"cmd":"log","since":K}     → "lines" from index K (default 0), "next" index
//   {"cmd":"quit"}              answers, then the host ends the run

#include <functional>

#include "engine/automation/AutomationCommands.h"

namespace eng {

class World;

class BuiltinCommands {
public:
    // A longer step is refused as a typo: the port answers nothing else while it runs.
    static constexpr double kMaxStepSeconds = 600;

    struct Host {
        World* world = nullptr;
        int fps = 60;
        std::function<void()> quit;          // asked by "quit"; the answer goes out first
        std::function<bool()> isQuitting;    // a step stops early once this is true
    };

    // Registers (or replaces) the five commands in `commands`; `host.world` must outlive them.
    static void Install(AutomationCommands& commands, Host host);
};

}  // namespace eng
