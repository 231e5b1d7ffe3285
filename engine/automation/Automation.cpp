/*
 * Forwards to one command table for the whole process, built on the first call to Commands and
 * shared by its callers.
 */
#include "engine/automation/Automation.h"

namespace eng {

AutomationCommands& Automation::Commands() {
    static AutomationCommands commands;
    return commands;
}

void Automation::Register(std::string name, Handler handler) {
    Commands().Register(std::move(name), std::move(handler));
}

void Automation::Extend(std::string name, Extension extension) {
    Commands().Extend(std::move(name), std::move(extension));
}

}  // namespace eng
