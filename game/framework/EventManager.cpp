/*
 * Writes the one error line for an event name used with the wrong payload kind, from ready-made
 * strings, so a single plain function serves every template instance.
 */
#include "game/framework/EventManager.h"

#include "engine/core/Log.h"

void EventManager::ReportMismatch(const std::string& name, std::string_view operation, const std::string& entryKind,
                                  const std::string& callerKind) {
    eng::Log::Error("EventManager",
                    eng::Str("cannot ", operation, " '", name, "' with payload ", callerKind, ": the event carries ",
                             entryKind, "; use the payload kind of its first listener (nothing was changed)"));
}
