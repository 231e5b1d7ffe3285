#pragma once
// A scene object: a name, a tag, a layer, an active flag, one Transform (or RectTransform for
// UI) and the components attached to it. Objects are owned by the world; create them with
// GameObject::Create or Instantiate, remove them with Destroy.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

class Component;
class Transform;
class World;

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;                       // 0..31, see Layers

    // Creates an active object at the scene root of the current world.
    static GameObject* Create(std::string name = "GameObject", bool withRectTransform = false);

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Survives scene switches (applies to the object's root).
    bool isPersistent() const;

    template <typename T> T* AddComponent();
    // By registered type name; nullptr (and a log line) for an unknown name.
    Component* AddComponent(std::string_view typeName);

    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first active object with this name / tag, searching the whole world.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Objects built for a scene that is still loading are invisible to finds and hooks.
    bool isStaged() const { return staged_; }

private:
    friend class World;
    friend class Transform;
    friend class RectTransform;
    explicit GameObject(std::string name);

    Component* AttachComponent(std::unique_ptr<Component> component);
    std::vector<GameObject*> ChildObjects() const;
    GameObject* ParentObject() const;
    void UseRectTransform();
    // Walks this object and its descendants (parent first).
    template <typename F> void ForEachInHierarchy(F&& f);

    // GetComponent<T> answers, kept until the component list changes or one of its
    // components is destroyed: the game asks the same objects for the same types every frame.
    struct FoundComponent {
        const void* type;   // &kTypeKey<T>
        void* component;    // the T* found, or nullptr
    };
    template <typename T> static inline const char kTypeKey = 0;
    void ForgetFoundComponents() const { foundComponents_.clear(); }

    Transform* transform_ = nullptr;     // also the first entry of components_
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<FoundComponent> foundComponents_;
    std::size_t worldIndex_ = SIZE_MAX;  // slot in the world's object list
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;     // set when the object joins the world
    bool persistent_ = false;
    bool staged_ = false;
    bool pendingAwake_ = false;          // built in a batch that has not been awakened yet
    bool destroying_ = false;            // its OnDisable/OnDestroy hooks are running
};

}  // namespace eng

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

template <typename T> T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
        // The only Transform one can add is a RectTransform, which replaces the plain one.
        UseRectTransform();
        return dynamic_cast<T*>(transform_);
    } else {
        auto component = std::make_unique<T>();
        component->idleHooks_ = Component::IdleHooksOf<T>();
        return static_cast<T*>(AttachComponent(std::move(component)));
    }
}

template <typename T> T* GameObject::GetComponent() const {
    const void* key = &kTypeKey<T>;
    for (const FoundComponent& f : foundComponents_) {
        if (f.type == key) return static_cast<T*>(f.component);
    }
    T* found = nullptr;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
            found = t;
            break;
        }
    }
    foundComponents_.push_back({key, found});
    return found;
}

template <typename T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    return out;
}

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : ChildObjects()) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* child : ChildObjects()) {
        for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <typename T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->ParentObject()) {
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <typename F> void GameObject::ForEachInHierarchy(F&& f) {
    f(this);
    // A copy: the callback may reparent or create children.
    for (GameObject* child : ChildObjects()) child->ForEachInHierarchy(f);
}

}  // namespace eng
