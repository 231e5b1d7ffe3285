#pragma once
// The scene's ambient light, fog and sky, set by a RenderEnvironment component in the scene
// (the first enabled one counts); without one, the defaults below: a pale blue sky fading to
// a hazy horizon, soft ambient light and distance fog in the horizon's colour, so an open
// map reads well from the orbit camera.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

struct EnvironmentSettings {
    // ---- ambient: a blend from the ground colour (surfaces facing down) to the sky colour (up)
    glm::vec4 ambientSkyColor{0.62f, 0.68f, 0.78f, 1.f};
    glm::vec4 ambientGroundColor{0.36f, 0.33f, 0.30f, 1.f};
    float ambientIntensity = 0.55f;

    // ---- fog: linear in distance from the camera
    bool isFogEnabled = true;
    glm::vec4 fogColor{0.78f, 0.84f, 0.90f, 1.f};
    float fogStartDistance = 40.f;   // metres: no fog nearer
    float fogEndDistance = 220.f;    // metres: only fog farther

    // ---- sky gradient, drawn by cameras that clear to the sky
    glm::vec4 skyTopColor{0.36f, 0.56f, 0.86f, 1.f};
    glm::vec4 skyHorizonColor{0.78f, 0.84f, 0.90f, 1.f};
    glm::vec4 skyGroundColor{0.55f, 0.58f, 0.60f, 1.f};
};

class RenderEnvironment : public Component {
public:
    // The same fields as EnvironmentSettings, with the same defaults.
    glm::vec4 ambientSkyColor = EnvironmentSettings{}.ambientSkyColor;
    glm::vec4 ambientGroundColor = EnvironmentSettings{}.ambientGroundColor;
    float ambientIntensity = EnvironmentSettings{}.ambientIntensity;
    bool isFogEnabled = EnvironmentSettings{}.isFogEnabled;
    glm::vec4 fogColor = EnvironmentSettings{}.fogColor;
    float fogStartDistance = EnvironmentSettings{}.fogStartDistance;
    float fogEndDistance = EnvironmentSettings{}.fogEndDistance;
    glm::vec4 skyTopColor = EnvironmentSettings{}.skyTopColor;
    glm::vec4 skyHorizonColor = EnvironmentSettings{}.skyHorizonColor;
    glm::vec4 skyGroundColor = EnvironmentSettings{}.skyGroundColor;

    RenderEnvironment();
    ~RenderEnvironment() override;

    EnvironmentSettings settings() const;

    // The settings of the first enabled environment on an active object, or the defaults.
    static EnvironmentSettings Current();
};

}  // namespace eng
