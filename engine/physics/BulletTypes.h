#pragma once
// Private to the physics module: conversions between GLM and Bullet, and what a collider hands
// the physics world when it builds its Bullet shape. Nothing outside engine/physics includes
// Bullet.

#include <memory>

#include <btBulletCollisionCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// A built Bullet shape. `storage` keeps alive what the shape points into (triangle arrays,
// height samples); `offset` is where the shape's own origin sits relative to the collider's
// centre, in the object's local (unscaled) space.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<void> storage;
    glm::vec3 offset{0.f};
};

}  // namespace eng
