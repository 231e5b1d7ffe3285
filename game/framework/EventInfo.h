#pragma once
// One entry of the event bus: the listeners of one event name. EventInfo<> takes no payload,
// EventInfo<T> passes one T to each listener.

#include <typeindex>
#include <typeinfo>

#include "engine/core/Listener.h"
#include "game/framework/EventPayloadName.h"
#include "game/framework/IEventInfo.h"

template <typename... T>
class EventInfo : public IEventInfo {
    static_assert(sizeof...(T) <= 1, "an event carries no payload or exactly one");

public:
    // A value list: a trigger in progress keeps calling the list it started with.
    eng::ListenerList<T...> actions;

    explicit EventInfo(eng::Listener<T...> action) { actions.Add(std::move(action)); }

    std::type_index payloadType() const override { return typeid(EventInfo<T...>); }
    std::string payloadName() const override { return EventPayloadName<T...>::Get(); }
};
