#pragma once
// Gives plain managers a per-frame call and resumable routines through one host component,
// MonoCtrl, on its own object "MonoCtrl" that survives scene loads.
//   MonoManager::GetInstance().AddUpdateListener(eng::Listener<>::Of(this, &SoundManager::Update));
//   auto handle = MonoManager::GetInstance().StartRoutine(Timer(1.f, callBack), "timer");

#include <string>
#include <string_view>

#include "engine/core/Listener.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/framework/BaseManager.h"
#include "game/framework/MonoCtrl.h"

class MonoManager : public BaseManager<MonoManager> {
public:
    static constexpr const char* kObjectName = "MonoCtrl";

    eng::Ref<MonoCtrl> monoCtrl;

    MonoManager();
    // Takes the host with it (only tests ever start over), so no routine outlives its manager.
    ~MonoManager();
    MonoManager(const MonoManager&) = delete;
    MonoManager& operator=(const MonoManager&) = delete;

    void AddUpdateListener(eng::Listener<> action);
    void RemoveUpdateListener(const eng::Listener<>& action);

    // Starts at once, up to its first wait. A routine handed in is moved: to stop it later,
    // keep the returned handle or give it a name.
    eng::RoutineHandle StartRoutine(eng::Routine routine, std::string name = {});
    void StopRoutine(eng::RoutineHandle handle);
    // Stops every routine started under this name.
    void StopRoutine(std::string_view name);

    // The host, made again if its object has gone (it never does in the game).
    MonoCtrl* Host();

private:
    void CreateHost();
};
