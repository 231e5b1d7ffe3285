#pragma once
// A readable name of an event payload kind for the bus's usage errors ("none", "float",
// "StatesValue").

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

template <typename... T>
struct EventPayloadName {
    static std::string Get() { return "none"; }
};

template <typename T>
struct EventPayloadName<T> {
    static std::string Get() {
        const char* mangled = typeid(T).name();
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                        std::free);
        return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
    }
};
