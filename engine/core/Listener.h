#pragma once
// Listener: a callable bound to an owner and one of its operations. Two listeners are equal
// when they name the same operation on the same owner, so a listener made anew from the same
// owner and member function removes an earlier registration. A listener whose owner is an
// engine object that has been destroyed is skipped instead of calling into freed memory.
//
// ListenerList: an ordered list that may hold a listener more than once. It is a value:
// adding or removing builds a new list, so a call in progress goes through the list as it
// stood when the call began.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

template <typename... Args>
class Listener {
public:
    Listener() = default;

    // A member function of an owner: the usual form.
    template <typename T>
    static Listener Of(T* owner, void (T::*fn)(Args...)) {
        Listener l = Bind(owner, typeid(fn), &fn, sizeof(fn));
        l.call_ = [owner, fn](Args... args) { (owner->*fn)(std::forward<Args>(args)...); };
        return l;
    }
    template <typename T>
    static Listener Of(const T* owner, void (T::*fn)(Args...) const) {
        Listener l = Bind(owner, typeid(fn), &fn, sizeof(fn));
        l.call_ = [owner, fn](Args... args) { (owner->*fn)(std::forward<Args>(args)...); };
        return l;
    }
    // A lambda standing for one operation of the owner: the lambda's type names the operation,
    // so the same lambda expression with the same owner gives equal listeners.
    template <typename T, typename F,
              typename = std::enable_if_t<!std::is_member_function_pointer_v<F> &&
                                          std::is_invocable_v<F&, Args...>>>
    static Listener Of(T* owner, F fn) {
        Listener l = Bind(owner, typeid(F), nullptr, 0);
        l.call_ = std::move(fn);
        return l;
    }
    // A free function.
    static Listener Of(void (*fn)(Args...)) {
        Listener l = Bind(static_cast<const void*>(nullptr), typeid(fn), &fn, sizeof(fn));
        l.call_ = fn;
        return l;
    }

    explicit operator bool() const { return static_cast<bool>(call_); }

    // False once an engine-object owner has been destroyed.
    bool IsOwnerAlive() const { return ownerId_.IsNull() || ObjectTable::Resolve(ownerId_) != nullptr; }

    void operator()(Args... args) const {
        if (call_ && IsOwnerAlive()) call_(std::forward<Args>(args)...);
    }

    friend bool operator==(const Listener& a, const Listener& b) {
        return a.owner_ == b.owner_ && a.ownerId_ == b.ownerId_ && a.fnType_ == b.fnType_ &&
               a.fnSize_ == b.fnSize_ && std::memcmp(a.fnBytes_.data(), b.fnBytes_.data(), a.fnSize_) == 0;
    }

private:
    template <typename T>
    static Listener Bind(const T* owner, const std::type_info& fnType, const void* fnBytes, std::size_t size) {
        static_assert(sizeof(void (Object::*)()) <= 16);
        Listener l;
        l.owner_ = static_cast<const void*>(owner);
        if constexpr (std::is_base_of_v<Object, T>) {
            if (owner) l.ownerId_ = static_cast<const Object*>(owner)->id();
        }
        l.fnType_ = std::type_index(fnType);
        l.fnSize_ = size;
        if (size) std::memcpy(l.fnBytes_.data(), fnBytes, size);
        return l;
    }

    std::function<void(Args...)> call_;
    const void* owner_ = nullptr;
    ObjectId ownerId_;
    std::type_index fnType_ = typeid(void);
    std::size_t fnSize_ = 0;
    std::array<unsigned char, 16> fnBytes_{};
};

template <typename... Args>
class ListenerList {
public:
    using ListenerType = Listener<Args...>;

    void Add(ListenerType listener) {
        auto next = std::make_shared<std::vector<ListenerType>>(*list_);
        next->push_back(std::move(listener));
        list_ = std::move(next);
    }

    // Removes the last registration equal to `listener`; returns whether there was one.
    bool Remove(const ListenerType& listener) {
        for (std::size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == listener) {
                auto next = std::make_shared<std::vector<ListenerType>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return true;
            }
        }
        return false;
    }

    void Clear() { list_ = Empty(); }
    bool empty() const { return list_->empty(); }
    std::size_t size() const { return list_->size(); }
    std::size_t Count(const ListenerType& listener) const {
        std::size_t n = 0;
        for (const auto& l : *list_) n += (l == listener);
        return n;
    }

    // Calls every listener of the list as it stands now, in the order added.
    void Invoke(Args... args) const {
        std::shared_ptr<const std::vector<ListenerType>> snapshot = list_;
        for (const auto& listener : *snapshot) listener(args...);
    }

private:
    static std::shared_ptr<const std::vector<ListenerType>> Empty() {
        static const auto empty = std::make_shared<const std::vector<ListenerType>>();
        return empty;
    }
    std::shared_ptr<const std::vector<ListenerType>> list_ = Empty();
};

}  // namespace eng
