/*
 * Turns a rendering mode into one row of render state and then writes that row to the material.
 * Each keyword is switched on or off explicitly, so nothing of the previous mode stays behind when
 * a material changes back and forth.
 */
#include "game/framework/MaterialModify.h"

#include "engine/render/Material.h"

namespace {

struct ModeState {
    eng::BlendFactor srcBlend;
    eng::BlendFactor dstBlend;
    bool isZWrite;
    bool isAlphaTest;
    bool isAlphaBlend;
    bool isAlphaPremultiply;
    int renderQueue;
};

void Keyword(eng::Material& material, const char* keyword, bool isOn) {
    if (isOn) {
        material.EnableKeyword(keyword);
    } else {
        material.DisableKeyword(keyword);
    }
}

}  // namespace

void MaterialModify::SetMaterialRenderingMode(eng::Material& material, RenderingMode renderingMode) {
    using eng::BlendFactor;
    material.SetInt("_Mode", static_cast<int>(renderingMode));
    ModeState s{};
    switch (renderingMode) {
    case RenderingMode::Opaque:
        s = {BlendFactor::One, BlendFactor::Zero, true, false, false, false, eng::Material::kGeometryQueue};
        break;
    case RenderingMode::Cutout:
        s = {BlendFactor::One, BlendFactor::Zero, true, true, false, false, eng::Material::kAlphaTestQueue};
        break;
    case RenderingMode::Fade:
        // The colour is scaled by its alpha: at alpha 0.25 a pixel is a quarter model and three
        // quarters background. Depth writes are off so that the model does not hide what is drawn
        // behind it later.
        s = {BlendFactor::SrcAlpha,           BlendFactor::OneMinusSrcAlpha, false, false, true, false,
             eng::Material::kTransparentQueue};
        break;
    case RenderingMode::Transparent:
        // The source counts in full because the premultiply keyword leaves the scaling by alpha to
        // the shader.
        s = {BlendFactor::One,
             BlendFactor::OneMinusSrcAlpha,
             false,
             false,
             false,
             true,
             eng::Material::kTransparentQueue};
        break;
    default:
        // Leaves before the zeroed row could overwrite the material's state.
        return;
    }
    material.SetInt("_SrcBlend", static_cast<int>(s.srcBlend));
    material.SetInt("_DstBlend", static_cast<int>(s.dstBlend));
    material.SetInt("_ZWrite", s.isZWrite ? 1 : 0);
    Keyword(material, "_ALPHATEST_ON", s.isAlphaTest);
    Keyword(material, "_ALPHABLEND_ON", s.isAlphaBlend);
    Keyword(material, "_ALPHAPREMULTIPLY_ON", s.isAlphaPremultiply);
    material.SetRenderQueue(s.renderQueue);
}
