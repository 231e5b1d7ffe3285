#pragma once
// Cuts everything below it to its rectangle, drawing and touches alike: the viewport of a
// scroll view. (Axis-aligned: under a rotation it cuts to the screen box around the rectangle.)

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"

namespace eng {

class RectMask : public Component {
public:
    // The rectangle in screen pixels.
    Rect ScreenRect() const;
};

}  // namespace eng
