#pragma once
// Draws the particles of the ParticleSystem on the same object as quads that face the camera,
// each its particle's size and colour, scaled and tinted over its life: a flash that swells
// and fades, sparks that shrink. Without a material it draws additively on a soft round
// sprite (the "Particles" shader); give it {"shader":"Particles","ints":{"_DstBlend":10}} for
// alpha-blended smoke.

#include <memory>

#include <glm/vec4.hpp>

#include "engine/render/AnimationCurve.h"
#include "engine/render/BaseRenderer.h"

namespace eng {

class ParticleRenderer : public BaseRenderer {
public:
    AnimationCurve sizeOverLifetime;            // multiplies the size over 0..1 of the life; no keys: 1
    glm::vec4 startTint{1.f};                   // multiplies the colour at birth ...
    glm::vec4 endTint{1.f, 1.f, 1.f, 0.f};      // ... blending to this at death (fades out)
    bool isSortedByDistance = true;             // farthest first, for alpha-blended particles

    bool GetDrawData(const ViewPoint& view, DrawData& out) override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override;

private:
    std::shared_ptr<Mesh> quads_;
};

}  // namespace eng
