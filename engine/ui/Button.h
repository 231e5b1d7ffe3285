#pragma once
// A control that reports a click: a press and release on it, through the event system,
// while it is interactable. Listeners are called in the order they were added.

#include "engine/core/Listener.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
public:
    ListenerList<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace eng
