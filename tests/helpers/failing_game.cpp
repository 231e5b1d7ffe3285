// A stand-in game that cannot go on, for the tests of how such a run ends: it calls
// Application::Fail from its boot hook or from a component's update, as the game does when
// its configuration is unreadable. Every update writes "tick N" to the log (standard error),
// so a test sees that no frame runs after the failure.
//
//   failing_game hook|update <exit code> <message> [game options: --headless, --automation ...]
//
// "update" fails in the second update. Exit code 2 for a bad command line.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/app/Options.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

class FailingComponent : public eng::Component {
public:
    void Update() override {
        ++ticks;
        eng::Log::Info("Helper", eng::Str("tick ", ticks));
        if (ticks == 2) eng::Application::Fail(message, exitCode);
    }
    int ticks = 0;
    std::string message;
    int exitCode = 1;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (std::string_view(argv[1]) != "hook" && std::string_view(argv[1]) != "update")) {
        std::fprintf(stderr, "usage: failing_game hook|update <exit code> <message> [game options]\n");
        return 2;
    }
    const std::string where = argv[1];
    const int exitCode = std::atoi(argv[2]);
    const std::string message = argv[3];
    std::string error;
    // Parse skips its first argument as the program's name: here that is the message.
    std::optional<eng::Options> options = eng::Options::Parse(argc - 3, argv + 3, error);
    if (!options) {
        std::fprintf(stderr, "failing_game: %s\n", error.c_str());
        return 2;
    }
    eng::Application::SetBootHook([&](eng::Application&) {
        auto* failing = eng::GameObject::Create("failing")->AddComponent<FailingComponent>();
        failing->message = message;
        failing->exitCode = exitCode;
        if (where == "hook") eng::Application::Fail(message, exitCode);
    });
    eng::Application app(std::move(*options));
    return app.Run();
}
