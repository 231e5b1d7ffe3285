#pragma once
// Bad JSON input met by JsonManager: text that does not parse, a missing or malformed table, a
// member of the wrong type. The message names the resource or key and the member.

#include <stdexcept>
#include <string>

class JsonDataError : public std::runtime_error {
public:
    explicit JsonDataError(const std::string& message) : std::runtime_error(message) {}
};
