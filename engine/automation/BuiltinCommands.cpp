/*
 * Installs the commands that drive and inspect a World, each as a lambda in the AutomationCommands
 * table. Each lambda has CommandArgs refuse bad or unknown members by throwing before it acts,
 * then returns its answer members as JSON. step, find and state work on the same world through a
 * raw pointer; step and quit keep their own copies of the host's callbacks.
 */
#include "engine/automation/BuiltinCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/assets/Resources.h"
#include "engine/automation/AutomationError.h"
#include "engine/automation/CommandArgs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {
namespace {

using nlohmann::json;

// Shared by step and state, so both report time under the same keys.
json Clocks(const World& world) {
    const Clock& clock = world.clock();
    return {{"gameTime", clock.time()}, {"realTime", clock.unscaledTime()}, {"frame", clock.frameCount()}};
}

}  // namespace

void BuiltinCommands::Install(AutomationCommands& commands, Host host) {
    World* world = host.world;

    commands.Register("step", [world, host](const json& command) {
        const double seconds = CommandArgs(command, {"seconds"}).Number("seconds", 0, kMaxStepSeconds);
        // At 60 fps, 0.5 s gives 30 frames. 0.001 s rounds to 0 and is raised to 1 below, while 0
        // s stays at no frames.
        long frames = std::lround(seconds * host.fps);
        if (seconds > 0 && frames == 0) frames = 1;
        const double delta = 1.0 / host.fps;
        for (long i = 0; i < frames; ++i) {
            if (host.isQuitting && host.isQuitting()) break;  // the game asked to end mid-step
            // Loads in flight finish first, so a stepped run gets its assets on the same frames
            // every time, however fast the frames run.
            Resources::WaitForBackgroundWork();
            world->Tick(delta);
        }
        return Clocks(*world);
    });

    commands.Register("find", [world](const json& command) {
        const std::string& name = CommandArgs(command, {"name"}).String("name");
        GameObject* found = nullptr;
        world->ForEachObject([&](GameObject* go) {
            // An object already scheduled for destruction counts as gone.
            if (go->isDestroyScheduled() || go->name != name) return;
            // The first match is kept unless it is inactive and a later one is active; among
            // several active ones the first visited wins.
            if (!found || (!found->activeInHierarchy() && go->activeInHierarchy())) found = go;
        });
        if (!found) return json{{"exists", false}, {"active", false}};
        const glm::vec3 p = found->transform()->position();
        return json{{"exists", true}, {"active", found->activeInHierarchy()}, {"position", {p.x, p.y, p.z}}};
    });

    commands.Register("state", [world](const json& command) {
        // Built only for its check, which refuses any member besides "cmd".
        CommandArgs(command, {});
        json answer = Clocks(*world);
        answer["timeScale"] = world->clock().timeScale();
        return answer;
    });

    commands.Register("log", [](const json& command) {
        const auto since = static_cast<std::size_t>(
            CommandArgs(command, {"since"}).OptionalInteger("since", 0, std::numeric_limits<std::int64_t>::max()).value_or(0));
        // Read "next" first: a line written in between then shows up in the next call too,
        // instead of never.
        const std::size_t next = Log::NextIndex();
        std::vector<std::string> lines = Log::LinesSince(since);
        // With since 10 and next 13, at most 3 lines are kept; a line logged between the two reads
        // is cut here and comes with since 13. A since at or past next keeps none, and testing
        // first stops the unsigned subtraction from wrapping.
        const std::size_t keep = since < next ? next - since : 0;
        if (lines.size() > keep) lines.resize(keep);
        return json{{"lines", lines}, {"next", next}};
    });

    commands.Register("quit", [host](const json& command) {
        CommandArgs(command, {});
        // Called before the answer is returned, so the callback must only note the request; ending
        // the process here would lose the answer.
        if (host.quit) host.quit();
        return json::object();
    });
}

}  // namespace eng
