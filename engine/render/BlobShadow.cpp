/*
 * Works out how large a patch of ground a body covers and how high its lowest point sits, then
 * keeps the result until it is marked stale. footprint() runs Measure() only while isMeasured_ is
 * false, and Refit(), also called on enabling, clears that flag. Measure() takes a fixed size when
 * one is given, and otherwise walks the transforms below the object and merges their mesh boxes in
 * the object's own space. Constructor and destructor keep the shared instance list in step with
 * the live components.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/InstanceList.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {
namespace {

// The box around the meshes below `t` (itself included; inactive children and
// those on their way out skipped), in the
// space `worldToRoot` leads to; `has` tells whether there was any.
void GatherMeshBounds(const Transform* t, const glm::mat4& worldToRoot, Bounds& out, bool& has) {
    const GameObject* go = t->gameObject();
    const Mesh* mesh = nullptr;
    // An enabled skinned renderer wins over a plain one on the same object; a disabled one lets
    // the MeshFilter's mesh count instead.
    if (const auto* skinned = go->GetComponent<SkinnedMeshRenderer>(); skinned && skinned->enabled()) {
        mesh = skinned->sharedMesh.get();
    } else if (const auto* renderer = go->GetComponent<MeshRenderer>(); renderer && renderer->enabled()) {
        if (const auto* filter = go->GetComponent<MeshFilter>()) mesh = filter->sharedMesh.get();
    }
    if (mesh && mesh->vertexCount() > 0) {
        const Bounds b = mesh->bounds().Transformed(worldToRoot * t->localToWorldMatrix());
        if (has) {
            // The two opposite corners are enough to take in a whole axis-aligned box. The first
            // box replaces `out`, because growing the default one would pull the origin in.
            out.Encapsulate(b.min());
            out.Encapsulate(b.max());
        } else {
            out = b;
            has = true;
        }
    }
    for (const Transform* child : t->children()) {
        const GameObject* part = child->gameObject();
        // Skipping a child skips its whole subtree.
        if (part->activeSelf() && !part->isDestroyScheduled()) GatherMeshBounds(child, worldToRoot, out, has);
    }
}

}  // namespace

BlobShadow::BlobShadow() { InstanceList<BlobShadow>::Add(this); }

BlobShadow::~BlobShadow() { InstanceList<BlobShadow>::Remove(this); }

const std::vector<BlobShadow*>& BlobShadow::all() { return InstanceList<BlobShadow>::all(); }

BlobShadow* BlobShadow::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (auto* shadow = go->GetComponent<BlobShadow>()) return shadow;
    return go->AddComponent<BlobShadow>();
}

const BlobShadow::Footprint& BlobShadow::footprint() {
    if (!isMeasured_) Measure();
    return footprint_;
}

void BlobShadow::Measure() {
    // Set before the result is known, so a body without meshes keeps a zero footprint and is not
    // walked again on every call.
    isMeasured_ = true;
    footprint_ = {};
    if (size.x > 0.f && size.y > 0.f) {
        footprint_.halfSize = size * 0.5f;
        return;
    }
    Bounds box;
    bool has = false;
    const Transform* root = transform();
    GatherMeshBounds(root, root->worldToLocalMatrix(), box, has);
    if (!has) return;
    footprint_.center = {box.center.x, box.center.z};
    footprint_.halfSize = {box.extents.x, box.extents.z};
    // A box centred at y 0.9 with half height 0.9 gives bottom 0 and height 1.8.
    footprint_.bottom = box.center.y - box.extents.y;
    footprint_.height = box.extents.y * 2.f;
}

ENG_REGISTER_COMPONENT(BlobShadow)
    .Field("size", &BlobShadow::size)
    .Field("strength", &BlobShadow::strength)
    .Field("fadeHeight", &BlobShadow::fadeHeight);

}  // namespace eng
