#pragma once
// A capsule that moves only when told to. Move(motion) sweeps it through the world: it slides
// along walls, climbs steps up to stepOffset and slopes up to slopeLimit, keeps to the ground
// when the motion carries it down, and reports whether it ended on the ground. It is a collider
// too (triggers meet it, rays hit it), always upright, and never driven by a Rigidbody. Gravity
// is the caller's to add to the motion, or SimpleMove's.
//
// It is our own controller over Bullet's convex sweeps rather than Bullet's kinematic one,
// which is harder to predict: each Move first pushes the capsule out of anything it starts
// inside (so it cannot sink into terrain), then goes up by the step height, across with
// sliding, and down again onto the ground. Trigger colliders and colliders on its own object
// never block it; `collisionMask` picks the layers that do.

#include <cstdint>

#include "engine/physics/Collider.h"

namespace eng {

struct CollisionFlags {
    static constexpr int kNone = 0;
    static constexpr int kSides = 1;   // touched a wall or a slope too steep to walk
    static constexpr int kAbove = 2;   // touched a ceiling
    static constexpr int kBelow = 4;   // touched walkable ground
};

class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;            // end to end, hemispheres included
    float slopeLimit = 45.f;       // degrees; steeper ground acts as a wall
    float stepOffset = 0.3f;       // metres; taller steps act as walls
    float skinWidth = 0.02f;       // gap kept between the capsule and what it touches, metres
    std::uint32_t collisionMask = 0xffffffffu;   // layers that block it

    // Moves by `motion` metres (world space) as far as the world allows; CollisionFlags bits.
    int Move(const glm::vec3& motion);
    // Moves at `speed` m/s over the frame's game time, y ignored, with gravity of its own.
    // True when it ends on the ground.
    bool SimpleMove(const glm::vec3& speed);

    bool isGrounded() const { return isGrounded_; }
    int collisionFlags() const { return collisionFlags_; }
    // What the last Move achieved, in m/s of game time.
    glm::vec3 velocity() const { return velocity_; }
    bool isUpright() const override { return true; }

protected:
    ShapeParameters shapeParameters() const override;
    ShapeBuild BuildShape(const glm::vec3& scale) const override;
    void AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                         std::vector<int>& indices) const override;
    bool canBeDynamic() const override { return false; }

private:
    bool isGrounded_ = false;
    int collisionFlags_ = CollisionFlags::kNone;
    glm::vec3 velocity_{0.f};
    float fallSpeed_ = 0.f;        // SimpleMove's vertical speed, m/s
};

}  // namespace eng
