#pragma once
// The head bar of a hurt enemy: a pooled widget on the canvas that follows a point of the
// enemy's body on the screen, with its health as a bar and a percentage, a slower bar trailing
// behind, the enemy's level (or the strong-enemy mark) and the genes a kill pays.
//   bar->ShowHeadMsg(centerPoint, PathData::Img_DNA, dna, "Lv.12");   // once, when first hit
//   bar->UpdateHeadMsg(hp / maxHp);                                   // every hit
// A bar is free (in the pool, no target) or bound; HideHeadMsg frees it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class HeadMsgCtrl : public eng::Component {
public:
    eng::Ref<eng::GameObject> target;     // the node followed, none while free
    eng::Ref<eng::Image> sliderValue;     // fill = health fraction
    eng::Ref<eng::Image> slowValue;       // fill trailing behind sliderValue
    eng::Ref<eng::Text> valueText;        // "73%"
    eng::Ref<eng::Text> lvText;
    eng::Ref<eng::GameObject> prop_1;     // reward: first child a text, its first child the icon
    eng::Ref<eng::GameObject> hardImg;    // shown instead of the level for far stronger enemies

    void FixedUpdate() override;

    // Binds a free bar to `_target` and fills its fixed content; a bound bar ignores it.
    // An empty `lvMsg` shows the strong-enemy mark.
    void ShowHeadMsg(eng::GameObject* _target, const std::string& prop_1_icon, int prop_1_value,
                     const std::string& lvMsg);
    // Shows a health fraction 0..1; the trailing bar follows over 0.5 s of game time and a
    // bar that trails down to 0 frees itself.
    void UpdateHeadMsg(float value);
    // Places the bar over its node; a node off the screen hides it until the next update.
    void UpdatePos();
    void HideHeadMsg();
};
