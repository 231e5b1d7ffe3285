/*
 * Keeps a toggle's state, its check mark and its group in step. Code and clicks both end in Set,
 * which stores the value, updates the graphic, tells the group and last calls the listeners. The
 * toggle joins its group in OnEnable or SetGroup and leaves it in SetGroup or OnDestroy.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group.Get()) {
        g->Register(this);
        // A value loaded into the field has not passed through Set, so the group hears of it here.
        if (isOn) g->NotifyToggleOn(this);
    }
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group.Get()) g->Unregister(this);
}

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group.Get()) old->Unregister(this);
    group = newGroup;
    if (newGroup) {
        newGroup->Register(this);
        if (isOn) newGroup->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (isOn == value) return;
    isOn = value;
    ShowGraphic();
    // Comes before this toggle's own listeners, so they find the others already off. Only turning
    // on is reported, so the group's SetIsOn(false) calls do not come back to it.
    if (ToggleGroup* g = group.Get(); g && isOn) g->NotifyToggleOn(this);
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    if (ToggleGroup* g = group.Get(); g && isOn && !g->allowSwitchOff) return;
    SetIsOn(!isOn);
}

ENG_REGISTER_COMPONENT(Toggle)
    .Base<Selectable>()
    .Field("isOn", &Toggle::isOn)
    .Field("graphic", &Toggle::graphic)
    .Field("group", &Toggle::group);

}  // namespace eng
