#pragma once
// Ref<T>: a typed handle to a scene object or component that reads as empty once its target
// is destroyed. Keep a Ref, never a raw pointer, across frames.

#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace eng {

[[noreturn]] void ThrowMissingReference(const std::type_info& type);

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // The target, or nullptr once it is gone.
    T* Get() const { return static_cast<T*>(ObjectTable::Resolve(id_)); }
    explicit operator bool() const { return Get() != nullptr; }

    // Reaching through an empty reference is a usage error: logged by the hook that did it.
    T* operator->() const {
        T* target = Get();
        if (!target) ThrowMissingReference(typeid(T));
        return target;
    }
    T& operator*() const { return *operator->(); }

    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }

    // Like the engine's own objects: a dead reference equals nullptr and every other dead one.
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    ObjectId id_;
};

}  // namespace eng
