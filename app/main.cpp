// tarsuvo: parses the command line and runs the game. Bad options exit with code 2.

#include <cstdio>
#include <string>

// On the phone this renames main to SDL_main, the entry SDL's Java activity calls in libmain.so;
// on the desktop it renames nothing and main stays the program's entry.
#include <SDL_main.h>

#include "engine/app/Application.h"
#include "engine/app/Options.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameLifecycle.h"
#include "game/core/LangManager.h"
#include "game/ui/SaveFailureNotice.h"

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "tarsuvo";
    std::string error;
    std::optional<eng::Options> options = eng::Options::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "tarsuvo: %s\nTry '%s --help'.\n", error.c_str(), program);
        return 2;
    }
    if (options->wantsHelp) {
        std::fputs(eng::Options::Usage(program).c_str(), stdout);
        return 0;
    }
    if (options->wantsVersion) {
        std::printf("%s\n", eng::Options::VersionLine().c_str());
        return 0;
    }
    // The words come first: even a copy that stops at once says why in the player's language.
    eng::Application::SetCaptionsHook([] { LangManager::GetInstance().Current(); });
    eng::Application::SetBootHook([](eng::Application& app) {
        GameLifecycle::Install(app.lifecycle());
        SaveFailureNotice::GetInstance();
        if (app.options().hasAutomation) GameAutomation::Register();
    });
    eng::Application app(std::move(*options));
    return app.Run();
}
