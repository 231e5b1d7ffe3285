// NavMesh::BakeFromScene: the one place navigation reads the scene's static colliders, kept in
// its own file because it is navigation's only tie to the physics module.

#include "engine/core/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/StaticGeometry.h"

namespace eng {

bool NavMesh::BakeFromScene(const NavBakeSettings& settings) {
    StaticGeometry geometry;
    CollectStaticGeometry(geometry, settings.layerMask);
    if (geometry.indices.empty()) {
        Log::Warning("Navigation", "BakeFromScene: the scene has no static colliders on the layers of the mask; "
                                   "nothing to bake");
        Clear();
        return false;
    }
    return Bake(geometry, settings);
}

}  // namespace eng
