#pragma once
// Switches a Standard material between its four rendering modes; the enemy fade turns a
// model to Fade and back.

namespace eng {
class Material;
}

class MaterialModify {
public:
    enum class RenderingMode : int { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

    // Sets "_Mode", the blend factors, depth writes, the alpha keywords and the render queue
    // for the mode; any other mode value sets only "_Mode".
    static void SetMaterialRenderingMode(eng::Material& material, RenderingMode renderingMode);
};
