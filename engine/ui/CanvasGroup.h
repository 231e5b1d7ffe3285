#pragma once
// Settings for a whole subtree of the UI: its alpha multiplies the alpha of every graphic
// below (and of nested groups), `interactable` false makes every button and toggle below
// refuse presses, `blocksRaycasts` false lets touches pass through the subtree to what is
// behind it. `ignoreParentGroups` starts afresh instead of combining with groups above.

#include "engine/core/Component.h"

namespace eng {

class CanvasGroup : public Component {
public:
    float alpha = 1.f;              // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = a; }
};

}  // namespace eng
