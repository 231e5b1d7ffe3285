#pragma once
// The base of everything attached to a scene object. The world calls the hooks in this order:
//   Awake       once, when the object is first active (inside AddComponent / Instantiate)
//   OnEnable    each time the component becomes active and enabled
//   Start       once, before the component's first Update
//   FixedUpdate every physics step (0.02 s of game time)
//   Update      every frame, then LateUpdate after every Update of the frame
//   OnDisable   each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy   once, when it is destroyed
// Exceptions thrown out of a hook are caught, logged and the frame goes on.
// A type that leaves Update, LateUpdate or FixedUpdate as the no-op below is not called for it
// at all (the world skips it), when it was created as its own type: AddComponent<T> or by name.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;

    // Disabled components get no Update, LateUpdate or FixedUpdate; Transforms cannot be disabled.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // ---- hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnParticleCollision(GameObject* /*other*/) {}
    virtual void OnAnimationEvent(std::string_view /*eventName*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // ---- routines (see Routine.h); a routine can only start on an active host
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    void StopRoutine(RoutineHandle handle);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    // ---- delayed and repeating calls, in game time, identified by this owner + member function
    template <typename T> void Invoke(void (T::*fn)(), float delay);
    template <typename T> void InvokeRepeating(void (T::*fn)(), float delay, float period);
    template <typename T> void CancelInvoke(void (T::*fn)());
    template <typename T> bool IsInvoking(void (T::*fn)()) const;
    void CancelInvoke();

    // The registered type name (for logs and prefabs); "Component" when unregistered.
    std::string_view typeName() const;

    // ---- the per-frame hooks a type leaves as the base's no-op
    enum IdleHook : std::uint8_t { kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4 };
    // Decided from the declarations alone: a hook counts as idle when no class between T and
    // Component declares it, so any override (even one that calls a base) keeps it called.
    template <typename T> static constexpr std::uint8_t IdleHooksOf();
    bool isHookIdle(IdleHook hook) const { return (idleHooks_ & hook) != 0; }

private:
    friend class GameObject;
    friend class World;
    friend class ComponentRegistry;

    struct MethodKey {
        std::type_index type = typeid(void);
        std::array<unsigned char, 16> bytes{};
        friend bool operator==(const MethodKey& a, const MethodKey& b) {
            return a.type == b.type && a.bytes == b.bytes;
        }
    };
    template <typename T>
    static MethodKey KeyOf(void (T::*fn)()) {
        MethodKey key{typeid(fn), {}};
        std::memcpy(key.bytes.data(), &fn, sizeof(fn));
        return key;
    }
    template <typename T>
    void CheckOwner() const {
        static_assert(std::is_base_of_v<Component, T>, "Invoke takes a member function of a component");
    }
    void AddInvoke(MethodKey key, std::function<void()> call, float delay, float period);
    void RemoveInvokes(const MethodKey* key);
    bool HasInvoke(const MethodKey& key) const;

    GameObject* gameObject_ = nullptr;
    std::size_t worldIndex_ = SIZE_MAX;   // slot in the world's component list
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;           // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;              // OnDestroy has run
    std::uint8_t idleHooks_ = 0;          // IdleHook bits; 0 (call every hook) unless known
};

namespace detail {
// &T::Update names Component::Update exactly when no class of T's line declares Update; an
// overloaded or hidden name makes the expression ill-formed, and the hook counts as used.
template <typename T> constexpr bool KeepsBaseUpdate() {
    if constexpr (requires { &T::Update; }) return std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else return false;
}
template <typename T> constexpr bool KeepsBaseLateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) return std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else return false;
}
template <typename T> constexpr bool KeepsBaseFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; }) return std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    else return false;
}
}  // namespace detail

template <typename T> constexpr std::uint8_t Component::IdleHooksOf() {
    return static_cast<std::uint8_t>((detail::KeepsBaseUpdate<T>() ? kIdleUpdate : 0) |
                                     (detail::KeepsBaseLateUpdate<T>() ? kIdleLateUpdate : 0) |
                                     (detail::KeepsBaseFixedUpdate<T>() ? kIdleFixedUpdate : 0));
}

}  // namespace eng

#include "engine/core/GameObject.h"

namespace eng {

template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

template <typename T> void Component::Invoke(void (T::*fn)(), float delay) {
    CheckOwner<T>();
    T* self = static_cast<T*>(this);
    AddInvoke(KeyOf(fn), [self, fn] { (self->*fn)(); }, delay, 0.f);
}
template <typename T> void Component::InvokeRepeating(void (T::*fn)(), float delay, float period) {
    CheckOwner<T>();
    T* self = static_cast<T*>(this);
    AddInvoke(KeyOf(fn), [self, fn] { (self->*fn)(); }, delay, period);
}
template <typename T> void Component::CancelInvoke(void (T::*fn)()) {
    const MethodKey key = KeyOf(fn);
    RemoveInvokes(&key);
}
template <typename T> bool Component::IsInvoking(void (T::*fn)()) const { return HasInvoke(KeyOf(fn)); }

}  // namespace eng
