#pragma once
// Thrown by an automation command that cannot be done; the port answers
// {"ok":false,"error":<message>} and the game goes on. Throw it before changing anything, so
// a refused command leaves the game as it was.

#include <stdexcept>

namespace eng {

class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace eng
