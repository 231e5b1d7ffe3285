#pragma once
// The configuration tables could not be loaded: the resource is missing, is not JSON, lacks a
// table or holds a member of the wrong type. The game cannot run without them; the boot turns
// this into one message and stops.

#include <stdexcept>
#include <string>

class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& message) : std::runtime_error(message) {}
};
