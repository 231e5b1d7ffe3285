#pragma once
// An on/off control. A click flips it (through the event system, while interactable);
// SetIsOn sets it from code. Either way, a change shows or hides `graphic` (the check mark)
// and calls onValueChanged with the new value. In a ToggleGroup, turning one on turns the
// others off, and the one that is on cannot be clicked off unless the group allows it.

#include "engine/core/Listener.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = false;                   // read it; change it with SetIsOn
    Ref<Graphic> graphic;                // shown while on
    Ref<ToggleGroup> group;
    ListenerList<bool> onValueChanged;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void SetIsOn(bool value);
    // Sets it and its check mark without calling the listeners.
    void SetIsOnWithoutNotify(bool value);
    void SetGroup(ToggleGroup* newGroup);

    void OnPointerClick(PointerEventData& data) override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();
};

}  // namespace eng
