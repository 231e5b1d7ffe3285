/*
 * Connects a component to its GameObject and to the current world. Identity queries are forwarded
 * to the owner, so gameObject_ must be set before they are called. Routines and delayed calls are
 * stored by the world, not here; without a current world those requests do nothing, and starting a
 * routine returns a default handle.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

// Falls back to the implementation's own type name when the type is not registered, so the message
// always names something.
[[noreturn]] void ThrowMissingReference(const std::type_info& type) {
    const ComponentRegistry::Type* registered = ComponentRegistry::Find(std::type_index(type));
    std::string name = registered ? registered->name : type.name();
    throw MissingReferenceError(Str("a reference to a ", name, " was used after the object was destroyed"
                                                               " (or was never set); test it first"));
}

Transform* Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name; }

const std::string& Component::tag() const { return gameObject_->tag; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already changed here, so the world works from the new value. With no world, only
    // the flag changes.
    if (World* w = World::Current()) w->UpdateEnableState(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy() && !destroyed_; }

std::string_view Component::typeName() const {
    // typeid(*this) gives the most derived type, not Component. The returned view refers to the
    // registry's own string rather than a copy.
    const ComponentRegistry::Type* t = ComponentRegistry::Find(std::type_index(typeid(*this)));
    return t ? std::string_view(t->name) : std::string_view("Component");
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    World* w = World::Current();
    return w ? w->StartRoutine(this, std::move(routine), std::move(name)) : RoutineHandle{};
}

void Component::StopRoutine(RoutineHandle handle) {
    if (World* w = World::Current()) w->StopRoutine(handle);
}

void Component::StopRoutine(std::string_view name) {
    if (World* w = World::Current()) w->StopRoutine(this, name);
}

void Component::StopAllRoutines() {
    if (World* w = World::Current()) w->StopAllRoutines(this);
}

void Component::AddInvoke(MethodKey key, std::function<void()> call, float delay, float period) {
    World* w = World::Current();
    if (!w) return;
    // The due time is absolute: at game time 10, a delay of 1.5 is due at 11.5, and a delay of -2
    // is clamped and due at 10. The entry carries this component's id, which the removal and
    // lookup calls match together with the key.
    w->AddInvoke(World::InvokeEntry{id(), key, std::move(call), w->clock().time() + std::max(0.f, delay), period, false});
}

void Component::RemoveInvokes(const MethodKey* key) {
    if (World* w = World::Current()) w->RemoveInvokes(id(), key);
}

bool Component::HasInvoke(const MethodKey& key) const {
    World* w = World::Current();
    return w && w->HasInvoke(id(), key);
}

// A null key stands for every delayed call of this component, whatever its member function.
void Component::CancelInvoke() { RemoveInvokes(nullptr); }

}  // namespace eng
