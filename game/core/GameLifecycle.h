#pragma once
// The game's answer to the app's life (eng::AppLifecycle):
//   coming back to a running game     the settings open as the pause screen, and the world
//                                     stays stopped until the player closes them
//   coming back anywhere else         (the start screen, the selection, an open dialog) the
//                                     screen is as it was
//   low memory                        the pooled objects waiting for reuse go
// The saved game needs nothing here: every change is stored as it happens, and the app
// writes the store through to disk before it goes away.
//   GameLifecycle::Install(app.lifecycle());   // in the boot hook

#include <cstddef>

namespace eng {
class AppLifecycle;
}  // namespace eng

class GameLifecycle {
public:
    static void Install(eng::AppLifecycle& life);

    // A game is being played: its loop runs, and no dialog has stopped it.
    static bool IsGameBeingPlayed();
    // What coming back does: the pause screen over a game being played, nothing elsewhere.
    static void OnForeground();
    // Destroys every pooled object waiting for reuse (the pools clone afresh when next asked);
    // how many went. Objects handed out are not touched.
    static std::size_t DropPooled();
};
