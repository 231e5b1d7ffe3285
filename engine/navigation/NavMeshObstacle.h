#pragma once
// A box that can close the way at run time: the boss doors. When the mesh is baked, the
// ground under the box becomes a door area made of its own polygons (geometry inside the box
// above its floor, such as the door's own panel, is left out of the bake). While the obstacle
// is enabled those polygons are closed to every path and agent; disabling it opens them
// again, and agents with a destination plan anew at once.
//
// The area stays where the box was at bake time: moving the object later does not move it.
// An obstacle added after the bake blocks nothing until the next bake (logged once).

#include <array>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace eng {

class NavMeshObstacle final : public Component {
public:
    glm::vec3 center{0.f};   // of the box, in the object's local space
    glm::vec3 size{1.f};     // of the box, in the object's local space

    void OnEnable() override;
    void OnDisable() override;

    // The box's corners in world space.
    std::array<glm::vec3, 8> WorldCorners() const;

private:
    friend class NavigationSystem;
    bool isUnbakedReported_ = false;
};

}  // namespace eng
