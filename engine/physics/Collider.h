#pragma once
// The base of every collision shape on a scene object. A collider follows its object's
// transform (position, rotation, and scale applied to the shape) and is part of the physics
// world while it is enabled and its object is active: ray casts find it, triggers meet it, the
// character controller walks on it. Its object's layer (0..31) decides which layer masks see it.
//
// Triggers. A collider with isTrigger set blocks nothing and reports overlaps instead. While a
// trigger and another collider really touch (shapes, not just bounding boxes), every active and
// enabled component of both objects receives, in the physics step:
//   OnTriggerEnter(other)  once, when they start touching;
//   OnTriggerStay(other)   every physics step while they touch;
//   OnTriggerExit(other)   when they part, and also when either side is disabled, deactivated
//                          or destroyed. The exit comes in the next physics step; when `other`
//                          no longer exists by then, it is nullptr.
// The trigger's object hears each hook first. Two triggers touching count too. Colliders on
// the same object never pair, nor do two static colliders: mark triggers that never move
// `isStatic` so they skip the terrain beneath them.
//
// Changes to the collider's fields (center, size, radius, isTrigger, ...) take effect at the
// next physics step, or at once with Refresh(); transform changes are seen at once by queries.

#include <array>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;
struct ColliderBody;
struct ShapeBuild;

class Collider : public Component {
public:
    bool isTrigger = false;
    bool isStatic = false;       // static scene geometry (terrain, walls, buildings); baked into the navigation mesh
    glm::vec3 center{0.f};       // centre of the shape in the object's local space

    // The numbers a shape is built from; a change rebuilds the shape.
    using ShapeParameters = std::array<float, 6>;

    Collider();
    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;

    // The enabled Rigidbody on this object, or nullptr.
    Rigidbody* attachedRigidbody() const;
    // In the physics world now (enabled, active, and not yet removed).
    bool isInWorld() const { return physics_ != nullptr; }
    // Applies changed fields now instead of at the next physics step.
    void Refresh();
    // Whether the shape ignores the object's rotation and stays upright (the character controller).
    virtual bool isUpright() const { return false; }

protected:
    friend class PhysicsWorld;
    friend class Rigidbody;
    virtual ShapeParameters shapeParameters() const = 0;
    // The Bullet shape at the object's world scale (absolute values).
    virtual ShapeBuild BuildShape(const glm::vec3& scale) const = 0;
    // The shape as triangles facing outwards, at the object's world scale, in the collider's
    // frame: centred on `center`, turned with the object.
    virtual void AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& vertices,
                                 std::vector<int>& indices) const = 0;
    // Whether a Rigidbody on the object may drive this collider (the character controller says no).
    virtual bool canBeDynamic() const { return true; }
    // The Bullet side, while the collider has one.
    ColliderBody* body() const { return body_.get(); }
    PhysicsWorld* physicsWorld() const { return physics_; }

private:
    std::unique_ptr<ColliderBody> body_;
    PhysicsWorld* physics_ = nullptr;   // set while in the world
    std::size_t physicsIndex_ = 0;      // slot in the physics world's list
    // The transform's change stamp and `center` when last placed: a placing with both the same
    // has nothing to do, and looks no further than this collider and its transform.
    std::uint64_t placedStamp_ = ~0ull;
    glm::vec3 placedCenter_{0.f};
};

}  // namespace eng
