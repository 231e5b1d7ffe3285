#pragma once
// A directional light, like the sun: parallel rays along its object's +z. The renderer lights
// the scene with the brightest enabled one (one sun is all the open map needs).

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

class Light : public Component {
public:
    glm::vec4 color{1.f, 0.96f, 0.88f, 1.f};
    float intensity = 1.f;   // multiplies the colour [Limits: >= 0]

    Light();
    ~Light() override;

    // The brightest enabled light on an active object, or null.
    static Light* main();
    static const std::vector<Light*>& all();
};

}  // namespace eng
