#include "game/framework/MonoManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

MonoManager::MonoManager() { CreateHost(); }

MonoManager::~MonoManager() {
    // At process exit the world is gone already and there is nothing to take.
    if (eng::World::Current() && monoCtrl) eng::DestroyImmediate(monoCtrl->gameObject());
}

void MonoManager::CreateHost() {
    eng::GameObject* go = eng::GameObject::Create(kObjectName);
    eng::DontDestroyOnLoad(go);
    monoCtrl = go->AddComponent<MonoCtrl>();
}

MonoCtrl* MonoManager::Host() {
    if (!monoCtrl) {
        eng::Log::Warning("MonoManager",
                          "the update host \"MonoCtrl\" was destroyed; made a new one (its listeners "
                          "and routines are gone)");
        CreateHost();
    }
    return monoCtrl.Get();
}

void MonoManager::AddUpdateListener(eng::Listener<> action) { Host()->AddUpdateListener(std::move(action)); }

// Taking something off a host that is gone (the world shutting down) has nothing to take off:
// no new host is made for it.
void MonoManager::RemoveUpdateListener(const eng::Listener<>& action) {
    if (monoCtrl) monoCtrl->RemoveUpdateListener(action);
}

eng::RoutineHandle MonoManager::StartRoutine(eng::Routine routine, std::string name) {
    return Host()->StartRoutine(std::move(routine), std::move(name));
}

void MonoManager::StopRoutine(eng::RoutineHandle handle) {
    if (monoCtrl) monoCtrl->StopRoutine(handle);
}

void MonoManager::StopRoutine(std::string_view name) {
    if (monoCtrl) monoCtrl->StopRoutine(name);
}
