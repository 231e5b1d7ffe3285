#pragma once
// The common type of every entry of the event bus: one name, one payload kind.

#include <string>
#include <typeindex>

class IEventInfo {
public:
    virtual ~IEventInfo() = default;
    // The payload kind fixed by the first listener added under the entry's name.
    virtual std::type_index payloadType() const = 0;
    virtual std::string payloadName() const = 0;
};
