#pragma once
// Position, rotation and scale in a parent/child hierarchy. The world is left-handed like the
// phone engines our artists know: +X right, +Y up, +Z forward; a positive turn about Y swings
// +Z towards +X. Angles in the Euler forms are degrees, applied Z, then X, then Y.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace eng {

class RectTransform;

class Transform : public Component {
public:
    // ---- local pose
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // ---- world pose
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void Rotate(const glm::vec3& eulerDegrees, bool inWorldSpace = false);
    void Translate(const glm::vec3& delta, bool inWorldSpace = false);

    // ---- hierarchy
    Transform* parent() const { return parent_; }
    // Keeps the world pose when `worldPositionStays`, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    bool isRect() const { return isRect_; }
    RectTransform* asRect();

    // Grows with every change of any transform's pose or parent: a cache of world poses (the
    // physics world's) knows nothing moved while it stays the same.
    static std::uint64_t changeCount() { return changeCount_; }
    // The changeCount() of the last change that reached this transform's world matrix (its own
    // or an ancestor's): equal stamps at two times mean the same world matrix.
    std::uint64_t changeStamp() const { return changeStamp_; }

    // Quaternion helpers with the engine's conventions.
    static glm::quat Euler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

protected:
    friend class GameObject;
    friend class World;
    friend class RectTransform;
    Transform() = default;
    void MarkDirty();
    virtual void OnParentRectChanged() {}

    bool isRect_ = false;

private:
    void DetachFromParent();

    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    Transform* parent_ = nullptr;          // owned by the world; cleared before either dies
    std::vector<Transform*> children_;
    mutable glm::mat4 localToWorld_{1.f};
    mutable bool dirty_ = true;
    std::uint64_t changeStamp_ = 0;
    static inline std::uint64_t changeCount_ = 0;
};

}  // namespace eng
