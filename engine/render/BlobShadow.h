#pragma once
// A soft dark patch on the ground under a body, so that one sees where it stands and how high
// it is: the window renderer lays every blob of a frame on the terrain below its body in one
// draw, after the opaque objects. The patch follows the body's footprint (its width along the
// object's x, its length along z, turning with it), fades and shrinks as the body rises above
// the ground and is gone at `fadeHeight`; a low sun pushes it a little away from the light.
//
// The footprint is measured from the meshes below the object (MeshFilter and SkinnedMeshRenderer,
// at rest, active ones only) the first time it is needed, and again after Refit() or each time
// the component is enabled. A prefab or scene gives it with no fields at all:
//
//   {"type":"BlobShadow"}                                   // measured
//   {"type":"BlobShadow","size":[1.2,0.8],"strength":0.4}   // a fixed footprint at the pivot

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace eng {

class GameObject;

class BlobShadow : public Component {
public:
    glm::vec2 size{0.f};       // metres, across (x) and along (z); zero: measured from the meshes
    float strength = 0.5f;     // how much light it takes right under a body on the ground [0..1]
    float fadeHeight = 3.f;    // metres of the body's lowest point above the ground where it is gone

    // Where the body is, in this object's space: its footprint's centre and half sizes on x
    // and z, the lowest point (y) and the height of the body.
    struct Footprint {
        glm::vec2 center{0.f};
        glm::vec2 halfSize{0.f};
        float bottom = 0.f;
        float height = 0.f;
    };

    BlobShadow();
    ~BlobShadow() override;

    void OnEnable() override { Refit(); }

    // Measures the footprint again when next needed (after parts were added, removed or hidden).
    void Refit() { isMeasured_ = false; }
    // The footprint in use, measured now if it has to be. Zero half sizes: nothing to shade.
    const Footprint& footprint();

    // The object's shadow, added when it has none.
    static BlobShadow* Ensure(GameObject* go);
    // Every blob that exists (active or not).
    static const std::vector<BlobShadow*>& all();

private:
    void Measure();

    Footprint footprint_;
    bool isMeasured_ = false;
};

}  // namespace eng
