/*
 * Keeps the list of toggles that exclude one another and switches the rest off when one reports
 * that it is on. Entries whose toggle is gone are removed at the next Register or Unregister, and
 * skipped by the readers until then.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/ui/Toggle.h"

namespace eng {

void ToggleGroup::Register(Toggle* toggle) {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    // A toggle registers each time it is enabled, so a repeated call must not add a second entry.
    if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& t) { return t == toggle; })) toggles_.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Loops over a copy, because SetIsOn runs listeners, and these may register or unregister
    // toggles.
    for (Toggle* other : toggles()) {
        if (other != toggle && other->isOn) other->SetIsOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_) {
        if (Toggle* toggle = t.Get()) out.push_back(toggle);
    }
    return out;
}

ENG_REGISTER_COMPONENT(ToggleGroup).Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);

}  // namespace eng
