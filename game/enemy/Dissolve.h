#pragma once
// Fades an enemy's body: a freshly placed enemy fades in from transparent over a second, and a
// devoured body fades and shrinks to nothing. Works on the enemy's own copies of the materials
// of its skinned meshes, so fading one enemy never touches another that shares the template.
//
//   dissolve->GetMeterials();      // at every Init, before any fade
//   dissolve->FadeIn();            // 1 s of game time, then opaque again
//   dissolve->FadeOutWithScale();  // devoured: the body stays, shrunk, until it is removed

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/framework/MaterialModify.h"

namespace eng {
class Material;
}

class Dissolve : public eng::Component {
public:
    std::vector<std::shared_ptr<eng::Material>> materials;   // this enemy's own instances, each once
    MaterialModify::RenderingMode oriMode = MaterialModify::RenderingMode::Opaque;   // restored after a fade

    static constexpr float kFadeTime = 1.f;   // seconds of game time

    // Collects the own materials of every skinned mesh on this object and its active descendants.
    void GetMeterials();
    // Every collected material invisible at once (blended, alpha 0).
    void FadeOut();
    // From invisible to full alpha over kFadeTime, then back to oriMode.
    void FadeIn();
    // Alpha to 0 and the local scale to nothing, both over kFadeTime; nothing is destroyed.
    void FadeOutWithScale();
    // Every collected material back to oriMode.
    void ResurmMaterials();

private:
    // A new fade takes over from one still running, so two never pull one colour.
    void KillFades();

    std::vector<eng::Tween> fades;
};
