#include "engine/physics/StaticGeometry.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void CollectStaticGeometry(StaticGeometry& out, std::uint32_t layerMask) {
    PhysicsWorld* physics = PhysicsWorld::Find(World::Current());
    if (!physics) return;
    physics->SyncTransforms();
    // Only colliders in the world are listed: those are enabled and on active objects.
    physics->ForEachCollider([&](const Collider* c) {
        const int layer = c->gameObject()->layer;
        if (c->isTrigger || !c->isStatic || layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u) == 0) return;
        physics->AppendTriangles(*c, out);
    });
}

}  // namespace eng
