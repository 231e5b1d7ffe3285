#pragma once
// The update host of the plain managers: it calls their per-frame listeners and runs their
// routines. It lives on the scene object "MonoCtrl", which survives scene loads.

#include "engine/core/Component.h"
#include "engine/core/Listener.h"

class MonoCtrl : public eng::Component {
public:
    // Called every frame in the order added; a call goes through the list as it stood when
    // the frame's call began, so a listener removed meanwhile still runs that frame.
    eng::ListenerList<> updateEevent;

    void OnEnable() override;
    void Update() override;

    void AddUpdateListener(eng::Listener<> action) { updateEevent.Add(std::move(action)); }
    void RemoveUpdateListener(const eng::Listener<>& action) { updateEevent.Remove(action); }

private:
    bool hasBeenEnabled = false;
};
