#pragma once
// The full map, opened from the minimap: a dimmed background and a dialog with the whole map
// picture and a marker where the creature stood when it opened. The world is paused while it
// is up; its close button brings the game back to the state it had.
//   marker's local position = ((p.x + ax) × w ÷ 200, (p.z + ay) × h ÷ 200)
// with p the creature's world position and (w, h) the picture's size: the picture spans 200
// world units each way, and (−ax, −ay) is the world point in its middle.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
}

class MapView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;      // the dialog
    eng::Ref<eng::RectTransform> map;    // the map picture
    eng::Ref<eng::Image> playerImg;      // the creature's marker, a child of map
    eng::Ref<eng::Transform> player;     // the creature; none until there is one
    float scaleX = 200.f;                // not read: the picture always spans kWorldSize
    float scaleY = 200.f;
    float ax = 0.f;
    float ay = 0.f;

    // World units across the map picture, both ways.
    static constexpr float kWorldSize = 200.f;

    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    void OnHide() override;

    // Places the marker once; it does not follow the creature while the map is up.
    void UpdatePlayerPos();
};
