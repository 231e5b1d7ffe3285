// The QA port's command lines, on any text a tester could type: up to eight lines of an input
// go one after another through ExecuteLine, with the engine's commands (step, find, state, log),
// the UI and advert commands and the game's commands registered, as the app registers them for
// --automation, in a small world: a camera, the event system, a canvas and the creature of the
// first kind. Every line that is not blank gets exactly one answer, a JSON object with "ok".
// Left out: "quit" (it ends the run) and what would hold the port for long on purpose: "scene"
// (the next frame builds the whole game map), a "step" over a quarter of a second and a "drag"
// over thirty frames; their refusals of bad values are reached all the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/ads/AdCommands.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Automation.h"
#include "engine/automation/BuiltinCommands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiCommands.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameEnums.h"
#include "game/core/JsonConfigData.h"
#include "game/framework/SingletonResets.h"
#include "game/player/PlayerCtrl.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using nlohmann::json;

constexpr int kFps = 60;
constexpr std::size_t kMaxLines = 8;

void BuildSmallWorld() {
    eng::GameObject* camera = eng::GameObject::Create("Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<eng::Camera>();
    eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    eng::GameObject* canvas = eng::GameObject::Create("Canvas", true);
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::CanvasScaler>();
    canvas->GetComponent<eng::Canvas>()->Refresh();
    eng::GameObject* player = eng::GameObject::Create("Player");
    player->tag = "Player";
    player->AddComponent<PlayerCtrl>()->UpdateModel(MonsterType::Fuzhu);
}

void RegisterCommands(eng::World& world) {
    eng::AutomationCommands& commands = eng::Automation::Commands();
    commands.Clear();
    eng::BuiltinCommands::Host host;
    host.world = &world;
    host.fps = kFps;
    host.quit = [] {};
    host.isQuitting = [] { return false; };
    eng::BuiltinCommands::Install(commands, std::move(host));
    eng::RegisterUiCommands(world, kFps);
    eng::InstallAdService(eng::AdsMode::Instant);
    GameAutomation::Register();
    commands.Unregister("quit");
}

double NumberOr(const json& command, const char* member, double fallback) {
    const auto it = command.find(member);
    return it != command.end() && it->is_number() ? it->get<double>() : fallback;
}

// Whether the line is one the harness leaves out (see the top of the file).
bool IsLeftOut(std::string_view line) {
    const json command = json::parse(line, nullptr, false);
    if (!command.is_object()) return false;
    const auto cmd = command.find("cmd");
    if (cmd == command.end() || !cmd->is_string()) return false;
    const std::string& name = cmd->get_ref<const std::string&>();
    if (name == "quit" || name == "scene") return true;
    if (name == "step") return NumberOr(command, "seconds", 0) > 0.25;
    if (name == "drag") return NumberOr(command, "frames", 0) > 30;
    return false;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

void CheckAnswer(std::string_view line, const std::optional<std::string>& answer) {
    if (!answer) {
        FUZZ_CHECK(IsBlank(line), "a command line got no answer");
        return;
    }
    FUZZ_CHECK(answer->find('\n') == std::string::npos, "an answer spans more than one line");
    const json parsed = json::parse(*answer, nullptr, false);
    FUZZ_CHECK(parsed.is_object(), "an answer is not a JSON object");
    const auto ok = parsed.find("ok");
    FUZZ_CHECK(ok != parsed.end() && ok->is_boolean(), "an answer without \"ok\"");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarsuvo_fuzz::QuietLog();
    eng::Screen::SetSize(1920, 1080);
    eng::AudioSystem::SetSilent(true);
    JsonConfigData::InitJsonData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = tarsuvo_fuzz::Bytes(data, size);
    // Every input starts from the same process state, so a crash replays from its input alone.
    eng::Random::Seed(1);
    eng::Time::SetTimeScale(1.f);
    eng::Prefs::DeleteAll();
    {
        eng::World world;
        world.AddSubsystem<eng::NullRenderer>();
        eng::AudioSystem::Install(world);
        RegisterCommands(world);
        BuildSmallWorld();
        for (std::size_t n = 0; n < kMaxLines && !text.empty(); ++n) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // as the port's reader does
            if (IsLeftOut(line)) continue;
            CheckAnswer(line, eng::Automation::Commands().ExecuteLine(line));
        }
        eng::Resources::WaitForBackgroundWork();
        eng::Automation::Commands().Clear();
        // The managers go before the world that holds their objects, as in a test's teardown.
        SingletonResets::ResetAllForTests();
    }
    eng::Input::Reset();
    return 0;
}
