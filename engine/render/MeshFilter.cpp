/*
 * Gives a filter a private mesh the first time it is asked for one, by comparing sharedMesh with
 * the address kept in ownMesh_; assigning another mesh to sharedMesh makes the next call copy
 * again.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Registry.h"
#include "engine/render/Mesh.h"

namespace eng {

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (!sharedMesh || sharedMesh.get() != ownMesh_) {
        auto copy = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : Mesh::Create("Mesh");
        copy->path.clear();
        copy->primitiveName.clear();
        // Copying the mesh copied this handle too; kept, it would tie the copy to the source's
        // buffers.
        copy->gpuMesh.reset();
        if (sharedMesh) copy->name = sharedMesh->name + " (Instance)";
        sharedMesh = std::move(copy);
        ownMesh_ = sharedMesh.get();
    }
    return sharedMesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh = std::move(mesh);
    ownMesh_ = sharedMesh.get();
}

ENG_REGISTER_COMPONENT(MeshFilter).Field("mesh", &MeshFilter::sharedMesh);

}  // namespace eng
