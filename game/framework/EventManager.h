#pragma once
// The string-keyed event bus. Whoever raises an event does not know who listens:
//   EventManager::GetInstance().AddEventListener<float>(PathData::Event_LoadScene,
//       eng::Listener<float>::Of(this, &LoadView::UpdateLoadState));
//   EventManager::GetInstance().TriggerEvent<float>(PathData::Event_LoadScene, 0.5f);
// The first listener added under a name fixes the name's payload kind. Using the name with
// another kind is a usage error: one log line, nothing changes and no listener runs.
// An exception thrown by a listener reaches the code that triggered the event; the listeners
// after it are not called for that trigger.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Listener.h"
#include "game/framework/BaseManager.h"
#include "game/framework/EventInfo.h"
#include "game/framework/IEventInfo.h"

class EventManager : public BaseManager<EventManager> {
public:
    std::unordered_map<std::string, std::unique_ptr<IEventInfo>> eventDic;

    void AddEventListener(const std::string& name, eng::Listener<> action) { Add<>(name, std::move(action)); }
    template <typename T>
    void AddEventListener(const std::string& name, eng::Listener<T> action) {
        Add<T>(name, std::move(action));
    }

    void RemoveEventListener(const std::string& name, const eng::Listener<>& action) { Remove<>(name, action); }
    template <typename T>
    void RemoveEventListener(const std::string& name, const eng::Listener<T>& action) {
        Remove<T>(name, action);
    }

    void TriggerEvent(const std::string& name) {
        if (auto* info = Find<>(name, "trigger")) info->actions.Invoke();
    }
    template <typename T>
    void TriggerEvent(const std::string& name, T t) {
        if (auto* info = Find<T>(name, "trigger")) info->actions.Invoke(t);
    }

    // Forgets every entry; a name can then be used again with any payload kind.
    void Clear() { eventDic.clear(); }

    bool HasEvent(const std::string& name) const { return eventDic.count(name) != 0; }
    // Registrations under `name` (0 when there is no entry or it has another payload kind).
    template <typename... T>
    std::size_t ListenerCount(const std::string& name) const {
        auto it = eventDic.find(name);
        if (it == eventDic.end()) return 0;
        auto* info = dynamic_cast<const EventInfo<T...>*>(it->second.get());
        return info ? info->actions.size() : 0;
    }

private:
    template <typename... T>
    void Add(const std::string& name, eng::Listener<T...> action) {
        auto it = eventDic.find(name);
        if (it == eventDic.end()) {
            eventDic.emplace(name, std::make_unique<EventInfo<T...>>(std::move(action)));
            return;
        }
        if (auto* info = Matching<T...>(name, *it->second, "add a listener to")) info->actions.Add(std::move(action));
    }

    template <typename... T>
    void Remove(const std::string& name, const eng::Listener<T...>& action) {
        // The entry stays even when its list becomes empty.
        if (auto* info = Find<T...>(name, "remove a listener from")) info->actions.Remove(action);
    }

    // The entry of `name` when it has the caller's payload kind; nullptr when there is none
    // (not an error) or when the kinds differ (logged).
    template <typename... T>
    EventInfo<T...>* Find(const std::string& name, std::string_view operation) {
        auto it = eventDic.find(name);
        if (it == eventDic.end()) return nullptr;
        return Matching<T...>(name, *it->second, operation);
    }

    template <typename... T>
    EventInfo<T...>* Matching(const std::string& name, IEventInfo& entry, std::string_view operation) {
        if (auto* info = dynamic_cast<EventInfo<T...>*>(&entry)) return info;
        ReportMismatch(name, operation, entry.payloadName(), EventPayloadName<T...>::Get());
        return nullptr;
    }

    static void ReportMismatch(const std::string& name, std::string_view operation, const std::string& entryKind,
                               const std::string& callerKind);
};
