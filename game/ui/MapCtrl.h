#pragma once
// The HUD's minimap: the map picture slides under a marker fixed in the middle of its window,
// so the marker always stands where the creature is; boss markers ride on the picture and
// disappear, in boss order, as boss areas are cleared.
//   map's local position = ((ax − p.x) × w ÷ scaleX, (ay − p.z) × h ÷ scaleY)
// with p the creature's world position and (w, h) the picture's size: the picture spans
// scaleX × scaleY world units, and its middle shows the world point (ax, ay).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

class MapCtrl : public eng::Component {
public:
    eng::Ref<eng::RectTransform> map;   // the minimap picture
    eng::Ref<eng::Transform> player;    // the creature followed; none until there is one
    eng::Ref<eng::Transform> bossList;  // one child a boss marker, in boss order
    float scaleX = 200.f;               // world units across the picture
    float scaleY = 200.f;               // world units along the picture's height (world z)
    float ax = 0.f;                     // world x shown in the middle of the picture
    float ay = 0.f;                     // world z shown in the middle of the picture

    void OnEnable() override;
    void OnDestroy() override;

    // Slides the picture under the marker; does nothing without a creature to follow.
    void UpdatePlayerPos();
    // Hides the first bossCount markers of the saved game and shows the rest.
    void UpdateBossList();

private:
    bool hasStarted = false;
};
