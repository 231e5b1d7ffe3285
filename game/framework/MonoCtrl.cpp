#include "game/framework/MonoCtrl.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

ENG_REGISTER_COMPONENT(MonoCtrl);

void MonoCtrl::OnEnable() {
    // Placed in a scene by hand, the host must still outlive that scene.
    if (hasBeenEnabled) return;
    hasBeenEnabled = true;
    eng::DontDestroyOnLoad(gameObject());
}

void MonoCtrl::Update() {
    if (!updateEevent.empty()) updateEevent.Invoke();
}
