/*
 * Reports a switchable box to the world's NavigationSystem when it is enabled or disabled, and
 * works out the box's corners in world space from its local center and size.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(NavMeshObstacle)
    .Field("center", &NavMeshObstacle::center)
    .Field("size", &NavMeshObstacle::size);

void NavMeshObstacle::OnEnable() {
    // Without a current world there is nothing to notify, so the call does nothing.
    if (World* world = World::Current()) NavigationSystem::Of(*world).ObstacleChanged(*this, true);
}

void NavMeshObstacle::OnDisable() {
    if (World* world = World::Current()) NavigationSystem::Of(*world).ObstacleChanged(*this, false);
}

std::array<glm::vec3, 8> NavMeshObstacle::WorldCorners() const {
    std::array<glm::vec3, 8> corners;
    const glm::vec3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of `i` choose the side on x, y and z: 5 gives +x, -y, +z.
        const glm::vec3 local = center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                   (i & 4) ? half.z : -half.z);
        corners[static_cast<std::size_t>(i)] = transform()->TransformPoint(local);
    }
    return corners;
}

}  // namespace eng
