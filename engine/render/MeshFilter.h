#pragma once
// The mesh a MeshRenderer on the same object draws. In a prefab: "mesh": "Capsule" (a shared
// primitive) or "mesh": "Meshes/rock" (a mesh resource).

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/RenderFieldCodecs.h"

namespace eng {

class Mesh;

class MeshFilter : public Component {
public:
    // Possibly shared with other filters (every primitive is): edit it only if it is yours.
    std::shared_ptr<Mesh> sharedMesh;

    // This filter's own mesh: a copy of the shared one made on first call (an empty mesh when
    // there is none), safe to edit.
    const std::shared_ptr<Mesh>& mesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);   // taken as this filter's own

private:
    const Mesh* ownMesh_ = nullptr;   // sharedMesh is this filter's own copy while it points here
};

}  // namespace eng
