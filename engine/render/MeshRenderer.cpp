/*
 * Fills a draw request from the MeshFilter on the same object and the object's world matrix;
 * without a filter, a mesh or a triangle it reports nothing to draw.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace eng {

bool MeshRenderer::GetDrawData(const ViewPoint&, DrawData& out) {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->triangles().empty()) return false;
    out.mesh = filter->sharedMesh.get();
    out.localToWorld = transform()->localToWorldMatrix();
    return true;
}

ENG_REGISTER_COMPONENT(MeshRenderer).Base<BaseRenderer>();

}  // namespace eng
