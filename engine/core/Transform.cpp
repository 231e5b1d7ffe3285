/*
 * Keeps a tree of local poses and derives world poses from them on demand. World-space setters
 * convert their input through the parent and end in the local setters, which call MarkDirty; the
 * world matrix is rebuilt only when localToWorldMatrix is next read. Rectangles take part too:
 * position changes are written back to their anchored position. Reparenting relinks the tree
 * first, then fixes the pose, the dirty marks and the active state, in that order.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"

namespace eng {

// ---- conventions

glm::quat Transform::Euler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // Z first, then X, then Y
}

// The angles may differ from those given to Euler() while the rotation is the same: x comes from
// an arcsine, so (120, 0, 0) reads back as (60, 180, 180).
glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // Inverse of Euler(): read the angles off the rotation matrix R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R[1][2] (row 1, col 2) = -sin(x)
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // Both atan2 calls rely on a common factor cos(x) cancelling out. Near x = ±90 degrees (from
    // about 89.74) it is almost 0 and the quotients would be noise.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Only a combination of y and z is left here: (90, 30, 10) comes back as (90, 20, 0), the
        // same rotation.
        z = 0.f;
    }
    // fmod keeps the sign, so negative angles are lifted by a full turn: -30 becomes 330.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.f);
        return deg < 0.f ? deg + 360.f : deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    // A direction this short cannot be normalized; the result is the identity rotation.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along `up`: any right vector will do.
        x = glm::cross(std::abs(z.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), z);
    }
    x = glm::normalize(x);
    // The columns must form a right-handed orthonormal basis for quat_cast. Taking y from z and x
    // keeps `forward` exact and bends `up` to fit.
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// ---- local pose

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
    // Must follow the assignment, since the anchored position is derived from the new local
    // position. The cast holds because only RectTransform's constructor sets isRect_.
    if (isRect_) static_cast<RectTransform*>(this)->SyncAnchoredFromLocal();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    // Rotate multiplies onto the stored value again and again; normalizing here stops rounding
    // errors from building up.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Euler(degrees)); }

// ---- world pose

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.f), localScale_);
        // The recursion also cleans every ancestor, which MarkDirty depends on: a clean transform
        // under a dirty one would be missed by its walk.
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return localToWorld_;
}

// Inverted anew on each call, so fetch it once when converting many points.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

// Multiplies the rotations up the chain instead of reading the matrix, where scale is mixed in.
glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// A per-axis product that ignores rotations between the levels, so under a rotated, unevenly
// scaled parent it only approximates the matrix.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so the parent's part is undone on the left: a world yaw of
    // 90 under a parent at 30 stores 60.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Euler(degrees)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}
// Directions are only rotated: unlike points they ignore position and scale and keep their length.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldPoint - position();
    // With the target at its own position the current rotation stays; LookRotation would reset it
    // to identity.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool inWorldSpace) {
    const glm::quat delta = Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (inWorldSpace) SetRotation(delta * rotation());
    else SetLocalRotation(localRotation_ * delta);
}

void Transform::Translate(const glm::vec3& delta, bool inWorldSpace) {
    SetPosition(position() + (inWorldSpace ? delta : TransformDirection(delta)));
}

void Transform::MarkDirty() {
    // Stamped before the early return, so a change to an already dirty transform still gets a new
    // stamp.
    changeStamp_ = ++changeCount_;
    // A dirty transform has only dirty descendants, so the walk stops there. (A clean one has
    // only clean ancestors, so a change above a clean transform always walks down to it.)
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

// ---- hierarchy

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the loops and recursions that climb parent_ run forever.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("Transform", Str("SetParent: '", name(), "' cannot become a child of its own descendant"));
        return;
    }
    // The world pose has to be read before the links change, as it is computed through the old
    // parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (worldPositionStays) {
        // Writes the fields directly, since the dirty marking and the rectangle sync follow once
        // below for the whole pose.
        localPosition_ = parent ? glm::vec3(parent->worldToLocalMatrix() * glm::vec4(worldPos, 1.f)) : worldPos;
        localRotation_ = parent ? glm::normalize(glm::inverse(parent->rotation()) * worldRot) : worldRot;
        // Undoes the new parent's scale per axis: world 6 under a parent of 2 stores 3. An axis
        // the parent flattens to 0 gets 0 instead of a division by zero.
        const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.f);
        localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0.f, ps.y != 0 ? worldScale.y / ps.y : 0.f,
                                ps.z != 0 ? worldScale.z / ps.z : 0.f);
    }
    dirty_ = false;  // the subtree joins a new parent: force the walk through all of it
    MarkDirty();
    // A rectangle that stayed in place needs a new anchored position; otherwise its anchors are
    // kept and the local position is laid out against the new parent.
    if (isRect_) {
        if (worldPositionStays) static_cast<RectTransform*>(this)->SyncAnchoredFromLocal();
        else static_cast<RectTransform*>(this)->ApplyLayout();
    }
    GameObject* go = gameObject();
    if (go && !go->pendingAwake_) {
        if (World* w = World::Current()) w->RefreshActive(go);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform", Str("GetChild(", index, "): '", name(), "' has ", childCount(), " children"));
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// Each part matches direct children only, and the first match is final: if two children are called
// "Arm", "Arm/Hand" is searched in the first alone. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// A transform counts as its own child here, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the limit is the last place: among 3 siblings, index 5 becomes
    // 2. SetAsLastSibling relies on this when it passes the full child count.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 0); }

RectTransform* Transform::asRect() { return isRect_ ? static_cast<RectTransform*>(this) : nullptr; }

}  // namespace eng
