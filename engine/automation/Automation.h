#pragma once
// The QA port (--automation): commands arrive on standard input, one JSON object a line, and
// each gets exactly one JSON line on standard output. This is where game code adds commands:
//
//   eng::Automation::Register("player", [](const nlohmann::json& command) {
//       eng::CommandArgs(command, {});                     // the members it takes (none)
//       return nlohmann::json{{"player", ...}};          // answer members besides "ok"
//   });                                                    // throw AutomationError to refuse
//   eng::Automation::Extend("state", [](const nlohmann::json&, nlohmann::json& answer) {
//       answer["gameState"] = ...;
//   });
//
// Register in the application's boot hook: the app installs the engine's own commands (step,
// find, state, log, quit) just before it, so a Register there replaces one of them. Handlers
// run on the main thread between frames; no frame runs while a command is being handled
// except those a command steps itself.

#include <string>

#include "engine/automation/AutomationCommands.h"
#include "engine/automation/AutomationError.h"

namespace eng {

class Automation {
public:
    using Handler = AutomationCommands::Handler;
    using Extension = AutomationCommands::Extension;

    // Adds a command or replaces the handler of one (see AutomationCommands).
    static void Register(std::string name, Handler handler);
    // Adds members to the answer of a command, after its handler.
    static void Extend(std::string name, Extension extension);

    // The table the port dispatches to.
    static AutomationCommands& Commands();
};

}  // namespace eng
