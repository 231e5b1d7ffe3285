#pragma once
// The base of everything the UI draws (Image, RawImage, Text): a colour, whether it takes
// touches, and the geometry it adds to the frame's draw list. It lives on an object with a
// RectTransform below a Canvas; its rectangle is where it draws and where touches hit it.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

class RectTransform;
class UiDrawState;
class UiPainter;

class Graphic : public Component {
public:
    glm::vec4 color{1.f};           // red, green, blue, alpha in 0..1
    bool raycastTarget = true;      // takes touches (even when fully transparent)

    // Multiplies `color` while drawing; a button's pressed and disabled looks set it.
    glm::vec4 tint{1.f};

    void Awake() override;

    RectTransform* rectTransform() const;
    void SetColor(glm::vec4 c) { color = c; }
    void SetAlpha(float a) { color.a = a; }

    // Whether the screen point falls inside the rectangle.
    virtual bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // Adds this graphic's shapes to the frame.
    virtual void Populate(UiPainter& painter) = 0;
    // Writes down everything Populate reads, so that an unchanged canvas keeps its last
    // triangles; a graphic adds its own settings after calling its base.
    virtual void WriteDrawState(UiDrawState& state) const;
};

}  // namespace eng
