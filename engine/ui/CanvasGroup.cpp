/*
 * Binds the group's alpha, input flags and parent-group switch to the field names they are
 * registered under.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(CanvasGroup)
    .Field("alpha", &CanvasGroup::alpha)
    .Field("interactable", &CanvasGroup::interactable)
    .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
    .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

}  // namespace eng
