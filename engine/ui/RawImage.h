#pragma once
// A texture shown as it is in its rectangle: a camera's render texture (the selection
// screen's picture of the chosen creature) or any texture made in code. `uvRect` picks the
// part shown (x, y, width, height, from the image's lower-left corner).

#include <memory>

#include <glm/vec4.hpp>

#include "engine/ui/Graphic.h"

namespace eng {

class Texture;

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;    // set in code; nothing is drawn without one
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};

    void SetTexture(std::shared_ptr<Texture> t) { texture = std::move(t); }
    void Populate(UiPainter& painter) override;
    void WriteDrawState(UiDrawState& state) const override;
};

}  // namespace eng
