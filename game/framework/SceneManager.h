#pragma once
// Switches scenes. The asynchronous load is the one the game uses: the loading view follows
// its progress on "Event_LoadScene" and is called back when the switch is released, never
// sooner than one second of real time after the load began, so the loading screen is seen.
// A scene that cannot be read calls `failed` with the reason instead, as soon as it is known
// (without `failed`, callBack still runs so the caller is not left waiting).

#include <memory>
#include <string>

#include "engine/core/Listener.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneLoadOperation.h"
#include "game/framework/BaseManager.h"

class SceneManager : public BaseManager<SceneManager> {
public:
    static constexpr float kLeastLoadingTime = 1.f;  // real seconds before the switch is released

    // Switches after the current frame; callBack runs at once, before the new scene exists.
    void LoadScene(const std::string& path, eng::Listener<> callBack);
    // Loads in the background on the update host; callBack runs when the switch is released.
    void LoadSceneAsyn(const std::string& name, eng::Listener<> callBack,
                       eng::Listener<const std::string&> failed = {});
    eng::Routine ReallyLoadSceneAsyn(std::string name, eng::Listener<> callBack,
                                     eng::Listener<const std::string&> failed);
};
