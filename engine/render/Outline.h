#pragma once
// Marks an object to be outlined: the camera's OutlineEffect draws a band of `color`, `width`
// pixels wide, around the silhouette of every renderer on the object and below it, on top of
// the scene (it shows through walls). It registers itself with the effect when enabled and
// leaves it when disabled; while `eraseRenderer` is set the effect skips it.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

class Outline : public Component {
public:
    glm::vec4 color{1.f, 0.82f, 0.2f, 1.f};
    float width = 3.f;              // pixels [Limits: 1..16]
    bool eraseRenderer = false;     // skipped by the effect while set

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
