#include "game/enemy/Dissolve.h"

#include <algorithm>

#include <glm/vec4.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/tween/TransformTweens.h"

ENG_REGISTER_COMPONENT(Dissolve);

void Dissolve::GetMeterials() {
    materials.clear();
    for (eng::SkinnedMeshRenderer* renderer : GetComponentsInChildren<eng::SkinnedMeshRenderer>()) {
        // material() gives the renderer its own copy first, so the template's stays as it is.
        for (const std::shared_ptr<eng::Material>& material : renderer->materials()) {
            const bool isKnown = std::find(materials.begin(), materials.end(), material) != materials.end();
            if (!isKnown) materials.push_back(material);
        }
    }
    oriMode = MaterialModify::RenderingMode::Opaque;
}

void Dissolve::FadeOut() {
    for (const auto& material : materials) {
        glm::vec4 c = material->color();
        c.a = 0.f;
        material->SetColor(c);
        MaterialModify::SetMaterialRenderingMode(*material, MaterialModify::RenderingMode::Fade);
    }
}

void Dissolve::FadeIn() {
    KillFades();
    FadeOut();
    for (const auto& material : materials) {
        glm::vec4 end = material->color();
        end.a = 1.f;
        // The first to finish makes them all opaque again; the others repeat it.
        fades.push_back(eng::DoColor(material, end, kFadeTime, this).OnComplete([this] { ResurmMaterials(); }));
    }
}

void Dissolve::FadeOutWithScale() {
    KillFades();
    // The mode stays as it is (opaque after a finished fade-in); the shrink hides the body.
    for (const auto& material : materials) fades.push_back(eng::DoFade(material, 0.f, kFadeTime, this));
    fades.push_back(eng::DoScale(transform(), glm::vec3(0.f), kFadeTime));
}

void Dissolve::ResurmMaterials() {
    for (const auto& material : materials) MaterialModify::SetMaterialRenderingMode(*material, oriMode);
}

void Dissolve::KillFades() {
    for (eng::Tween& fade : fades) fade.Kill();
    fades.clear();
}
