/*
 * Keeps one table from type name to factory function, filled through Add and read by Create, which
 * runs the factory anew on each call.
 */
#include "engine/animation/BehaviourRegistry.h"

#include <functional>
#include <map>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Built on first use, so registrations from any translation unit find it ready.
std::map<std::string, BehaviourRegistry::Factory, std::less<>>& Table() {
    // The transparent std::less<> lets find take a string_view without building a std::string.
    static std::map<std::string, BehaviourRegistry::Factory, std::less<>> table;
    return table;
}

}  // namespace

bool BehaviourRegistry::Add(std::string name, Factory factory) {
    // On a duplicate, emplace keeps the first factory; name may already be moved from, so the log
    // reads it->first.
    auto [it, isNew] = Table().emplace(std::move(name), factory);
    if (!isNew) {
        Log::Error("Animator", Str("the state behaviour '", it->first, "' is registered twice; rename one of them"));
        return false;
    }
    return true;
}

bool BehaviourRegistry::IsRegistered(std::string_view name) { return Table().find(name) != Table().end(); }

std::unique_ptr<StateMachineBehaviour> BehaviourRegistry::Create(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

}  // namespace eng
