#pragma once
// A picture or a flat colour in its rectangle. Sliced images keep their borders at a fixed
// size and stretch the middle (a panel from a small sprite); `cornerRadius` without a sprite
// draws a rounded panel from the UI atlas's corner mask. Filled images show only a part:
// `fillAmount` of the width or height from `fillOrigin`, or a pie swept around the middle.
// Touches hit the whole rectangle, whatever the fill.

#include <memory>

#include <glm/vec4.hpp>

#include "engine/ui/Graphic.h"

namespace eng {

class Sprite;

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;      // none: a flat colour
    ImageType imageType = ImageType::Simple;
    glm::vec4 border{0.f};               // Sliced: left, bottom, right, top, in sprite pixels
    float pixelsPerUnitMultiplier = 1.f; // Sliced: sprite pixels per layout unit of border
    float cornerRadius = 0.f;            // without a sprite: rounded corners, layout units
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;              // 0..1
    int fillOrigin = 0;                  // Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
                                         // Radial360 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;         // Simple and Filled sprites keep their proportions

    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    void SetFillAmount(float amount);
    // The rectangle's size ← the sprite's size in pixels (nothing without a sprite).
    void SetNativeSize();

    void Populate(UiPainter& painter) override;
    void WriteDrawState(UiDrawState& state) const override;
};

}  // namespace eng
