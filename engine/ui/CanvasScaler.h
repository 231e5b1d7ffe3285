#pragma once
// How big a layout unit is on the screen. With ScaleWithScreenSize (the game's), a unit is a
// pixel of the reference screen (1920×1080 landscape) matched to the real screen's height:
// on any phone the canvas is 1080 units high and as wide as the aspect makes it
// (1920 at 16:9, 2520 at 21:9), so widgets anchored to the left and right edges move apart
// on a wider screen instead of overlapping. `matchWidthOrHeight` blends towards matching
// the width (0) in log space.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace eng {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1920.f, 1080.f};
    float matchWidthOrHeight = 1.f;   // 0 width .. 1 height
    float scaleFactor = 1.f;          // ConstantPixelSize: pixels per unit

    // Screen pixels per layout unit on a screen of that size.
    float ScaleFor(glm::vec2 screenSize) const;
};

}  // namespace eng
