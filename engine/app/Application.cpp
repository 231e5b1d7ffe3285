#include "engine/app/Application.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <thread>

#include "engine/ads/AdCommands.h"
#include "engine/ads/AdService.h"
#include "engine/app/AppCommands.h"
#include "engine/app/AppLifecycle.h"
#include "engine/app/AssetFolders.h"
#include "engine/app/FailureScreen.h"
#include "engine/assets/LoadWorker.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Automation.h"
#include "engine/automation/AutomationPort.h"
#include "engine/automation/CommandArgs.h"
#include "engine/automation/BuiltinCommands.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Gamepad.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Captions.h"
#include "engine/ui/UiCommands.h"
#include "engine/window/Window.h"

namespace eng {
namespace {

// Set by the signal handler; the loops look at it every frame and every wait for a command.
std::atomic<int> pendingSignal = 0;
static_assert(std::atomic<int>::is_always_lock_free, "the signal flag must be safe in a handler");

// The window's icon: the desktop icon at 128 pixels, drawn by tools/images.
constexpr std::string_view kWindowIcon = "App/tarsuvo_128";

// The game's icon on its window, from the same picture the desktop entry's icon is.
void ShowWindowIcon(Window& window) {
    const std::shared_ptr<Sprite> icon = Resources::Load<Sprite>(kWindowIcon);
    if (!icon) return;  // Resources has said why
    if (window.SetIcon(icon->pixels.data(), icon->width, icon->height)) {
        Log::Info("App", Str("window icon ", kWindowIcon, " (", icon->width, "x", icon->height, ")"));
    }
}

extern "C" void OnStopSignal(int signal) { pendingSignal.store(signal); }

// Catches SIGINT and SIGTERM for the life of a run, then puts the old handlers back.
class StopSignals {
public:
    StopSignals() {
        pendingSignal.store(0);
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

Application::BootHook& StoredBootHook() {
    static Application::BootHook hook;
    return hook;
}

Application::CaptionsHook& StoredCaptionsHook() {
    static Application::CaptionsHook hook;
    return hook;
}

std::uint64_t SeedFromClock() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

constexpr std::string_view kDefaultScene = "LoadScene";
// How long the frame loop sleeps at most while the app is away, between looks at the signals.
constexpr int kAwayWaitMs = 250;

}  // namespace

Application::Application(Options options) : options_(std::move(options)) {
    if (current_) {
        Log::Error("App", "a second Application was created while one exists; the new one becomes current");
    }
    current_ = this;
}

Application::~Application() {
    if (world_) Shutdown();
    if (current_ == this) current_ = nullptr;
}

void Application::SetCaptionsHook(CaptionsHook hook) { StoredCaptionsHook() = std::move(hook); }

void Application::SetBootHook(BootHook hook) {
    if (StoredBootHook() && hook) Log::Warning("App", "SetBootHook: a boot hook was already set; it is replaced");
    StoredBootHook() = std::move(hook);
}

void Application::Quit() {
    if (!current_) {
        Log::Error("App", "Quit: no application is running");
        return;
    }
    current_->isQuitRequested_ = true;
}

void Application::Fail(const std::string& message, int exitCode) {
    Log::Error("App", Str("cannot go on: ", message));
    if (!current_) return;
    if (!current_->failMessage_.empty()) return;
    std::fprintf(stderr, "tarsuvo: %s\n", message.c_str());
    std::fflush(stderr);
    current_->failMessage_ = message;
    current_->failExitCode_ = exitCode == 0 ? 1 : exitCode;
    current_->isQuitRequested_ = true;
}

bool Application::ShouldStop() const { return isQuitRequested_ || pendingSignal.load() != 0; }

int Application::Run() {
    if (world_) {
        Log::Error("App", "Run: the application is already running; create a new Application for a new run");
        return 1;
    }
    StopSignals signals;
    isQuitRequested_ = false;
    // Under automation a load takes the same frames on any machine, busy or not.
    LoadWorker::SetFrameLocked(options_.hasAutomation);
    failMessage_.clear();
    failExitCode_ = 0;

    // Automation answers own standard output. Everything else that might print there (a
    // library, a stray printf) is sent to standard error instead, so a reader of the port
    // never sees a line that is not an answer.
    int answerFd = -1;
    if (options_.hasAutomation) {
        answerFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (answerFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            Log::Error("App", "cannot set up standard output for the automation port");
            return 1;
        }
        std::signal(SIGPIPE, SIG_IGN);  // a closed reader shows up as a failed write instead
    }

    int exitCode = 0;
    if (Boot()) {
        if (options_.hasAutomation) {
            AutomationPort port(STDIN_FILENO, answerFd);
            port.Start();
            RunAutomation(port);
        } else {
            RunRealTime();
        }
    } else {
        exitCode = 1;
    }
    if (failExitCode_ != 0) {
        exitCode = failExitCode_;
        // A player of a windowed run reads why the game stopped; automation does not wait.
        if (world_ && renderer_ && !options_.hasAutomation) {
            FailureScreen::Show(*world_, *renderer_, failMessage_, [] { return pendingSignal.load() != 0; });
        }
    }
    if (int signal = pendingSignal.load()) Log::Info("App", Str("signal ", signal, ": ending the run"));
    Shutdown();

    if (answerFd >= 0) {
        std::fflush(stdout);  // stray output still buffered belongs on standard error too
        ::dup2(answerFd, STDOUT_FILENO);
        ::close(answerFd);
    }
    return exitCode;
}

bool Application::Start() {
    if (world_) {
        Log::Error("App", "Start: the application is already running; create a new Application for a new run");
        return false;
    }
    isQuitRequested_ = false;
    failMessage_.clear();
    failExitCode_ = 0;
    return Boot() && failMessage_.empty();
}

bool Application::Boot() {
    seed_ = options_.seed.value_or(SeedFromClock());
    Random::Seed(seed_);
    Log::Info("App", Str("random seed ", seed_, " (--seed ", seed_, " repeats this run)"));

    Screen::SetSize(options_.width, options_.height);

    assetRoots_ = options_.assetRoots;
    const std::vector<std::filesystem::path>& builtin = AssetFolders::Builtin();
    if (builtin.empty() && assetRoots_.empty()) {
        const std::optional<std::filesystem::path> bin = AssetFolders::RunningBinaryFolder();
        Log::Error("App", Str("no game data: looked for ",
                              bin ? AssetFolders::InstalledFolder(*bin).string() : std::string("share/tarsuvo"),
                              " beside the binary and for a build folder's ", AssetFolders::kBuildListName,
                              "; reinstall the game or pass --assets DIR"));
        return false;
    }
    assetRoots_.insert(assetRoots_.end(), builtin.begin(), builtin.end());

    const std::filesystem::path dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    // A second copy on this folder would undo this one's saves: it opens no store and stops.
    const bool isDataDirHeldElsewhere = dataDirLock_.Take(dataDir) == DataDirLock::Outcome::HeldElsewhere;
    if (!isDataDirHeldElsewhere) Prefs::Open(dataDir);

    Resources::SetRoots(assetRoots_);
    if (const CaptionsHook& hook = StoredCaptionsHook()) hook();

    firstScene_ = options_.scene;
    if (firstScene_.empty()) {
        for (const auto& root : assetRoots_) {
            std::error_code error;
            const auto file = root / Str(Scenes::kFolder, kDefaultScene, Scenes::kExtension);
            if (std::filesystem::is_regular_file(file, error)) {
                firstScene_ = kDefaultScene;
                break;
            }
        }
    }

    world_ = std::make_unique<World>();

    if (options_.isHeadless) {
        renderer_ = world_->AddSubsystem<NullRenderer>();
    } else if (const RendererFactory& factory = WindowRendererFactory()) {
        WindowOptions window;
        window.width = options_.width;
        window.height = options_.height;
        window.fullscreen = options_.isFullscreen;
        window.isEs = options_.isGles;
        std::unique_ptr<Renderer> renderer = factory(window);
        if (!renderer) {
            Log::Error("App", "cannot open the game window (see above); --headless runs without one");
            return false;
        }
        // A player's window draws smaller while frames are slow; the QA port's frames must not follow the wall clock.
        renderer->adaptsRenderScale = !options_.hasAutomation;
        renderer_ = renderer.get();
        world_->AddSubsystem(std::move(renderer));
        if (Window* opened = Window::Current()) ShowWindowIcon(*opened);
    } else {
        Log::Warning("App", "this build has no window yet; running headless in real time");
        renderer_ = world_->AddSubsystem<NullRenderer>();
    }

    // A run without a window is a run without sound, too.
    AudioSystem::SetSilent(renderer_->isHeadless());
    AudioSystem::Install(*world_);
    Gamepad::Start();   // controllers plugged in now, or later while the game runs
    InstallAdService(options_.ads);
    if (isDataDirHeldElsewhere) {
        Fail(DataDirLock::HeldElsewhereMessage(dataDir, Captions::Get("failure.dataDirHeld", DataDirLock::kHeldElsewherePattern)),
             DataDirLock::kExitCodeHeldElsewhere);
        return true;  // the run stops before its first frame; a window shows why
    }

    lifecycle_ = world_->AddSubsystem<AppLifecycle>(*world_, [this] { isQuitRequested_ = true; });
    if (Window* window = Window::Current()) {
        window->SetLifecycleSink([life = lifecycle_](const SDL_Event& event) { life->HandleEvent(event); });
    }

    if (options_.hasAutomation) {
        BuiltinCommands::Host host;
        host.world = world_.get();
        host.fps = options_.fps;
        host.quit = [this] { isQuitRequested_ = true; };
        host.isQuitting = [this] { return ShouldStop(); };
        BuiltinCommands::Install(Automation::Commands(), std::move(host));
        Automation::Register("screenshot", [this](const nlohmann::json& command) {
            const std::string& path = CommandArgs(command, {"path"}).String("path");
            if (renderer_->isHeadless()) {
                throw AutomationError("screenshot: a headless run draws no frames; start the game with a window");
            }
            if (lifecycle_->isAway()) {
                throw AutomationError("screenshot: the app is away and draws nothing; bring it back first");
            }
            if (!renderer_->SaveScreenshot(path)) throw AutomationError("screenshot: cannot write '" + path + "'");
            return nlohmann::json{{"path", path}};
        });
        AppCommands::Install(Automation::Commands(), *lifecycle_, [this] { PumpWindow(); });
    }
    RegisterUiCommands(*world_, options_.fps);

    if (const BootHook& hook = StoredBootHook()) {
        // The game's set-up failing (a missing configuration, say) ends the run here.
        try {
            hook(*this);
        } catch (const std::exception& e) {
            Log::Error("App", Str("boot failed: ", e.what()));
            return false;
        }
        // Fail from the hook: no scene is built, and the run stops before its first frame.
        if (!failMessage_.empty()) return true;
    }

    return LoadFirstScene();
}

bool Application::LoadFirstScene() {
    if (firstScene_.empty()) {
        Log::Info("App", "no first scene: starting with an empty world");
        return true;
    }
    // Built at once, not through Scenes::Load (which switches after a frame): the first frame
    // already runs in the first scene, and automation sees it before the first step.
    const std::string source = Str(Scenes::kFolder, firstScene_);
    const std::string_view extensions[] = {Scenes::kExtension};
    const std::optional<std::filesystem::path> file = Resources::Locate(source, extensions, "Scene");
    std::string bytes, error;
    nlohmann::json scene;
    if (!file) {
        error = "not found in the asset roots (--assets adds one)";
    } else if (Resources::ReadFile(*file, bytes, error) && SceneLoader::ParseScene(bytes, scene, error)) {
        world_->activeSceneName = firstScene_;
        SceneLoader::BuildNow(*world_, scene, source);
        Log::Info("App", Str("first scene '", firstScene_, "' loaded"));
        return true;
    }
    Log::Error("App", Str("cannot load the first scene '", firstScene_, "': ", error));
    return false;
}

bool Application::PumpWindow() {
    if (!renderer_) return true;
    if (renderer_->isHeadless()) {
        // No window to take the events: the app's life still comes through the queue.
        if (lifecycle_) lifecycle_->PumpEvents();
        return true;
    }
    return renderer_->PumpEvents();
}

void Application::SetFrameRate(int fps) {
    if (fps < 1 || fps > Options::kMaxFps) {
        Log::Error("App",
                   Str("SetFrameRate: ", fps, " frames per second is out of range; pass 1 to ", Options::kMaxFps));
        return;
    }
    if (current_) current_->chosenFps_ = fps;
}

int Application::frameRate() const {
    if (options_.isFpsGiven || options_.hasAutomation || chosenFps_ == 0) return options_.fps;
    return chosenFps_;
}

void Application::RunRealTime() {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now();
    long frames = 0;
    while (!ShouldStop()) {
        // Read every frame: the player may switch the rate in the settings.
        const double delta = 1.0 / frameRate();
        const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delta));
        if (!PumpWindow()) break;
        if (lifecycle_->isAway()) {
            // Nothing runs or draws for an unseen game: wait for the platform to bring it back.
            AppLifecycle::WaitForEvent(kAwayWaitMs);
            deadline = Clock::now();
            continue;
        }
        world_->Tick(delta);
        if (options_.frames && ++frames >= *options_.frames) break;
        deadline += frameTime;
        const auto now = Clock::now();
        if (now - deadline > std::chrono::milliseconds(250)) {
            deadline = now;  // far behind (a stall, a debugger): pace on from here, no burst to catch up
        } else {
            std::this_thread::sleep_until(deadline);
        }
    }
}

void Application::RunAutomation(AutomationPort& port) {
    AutomationCommands& commands = Automation::Commands();
    while (!ShouldStop()) {
        std::optional<AutomationPort::Input> input = port.Next(std::chrono::milliseconds(100));
        if (!input) {
            if (!PumpWindow()) break;
            continue;
        }
        std::optional<std::string> answer;
        switch (input->kind) {
        case AutomationPort::Input::Kind::End:
            Log::Info("App", "automation input closed: ending the run");
            return;
        case AutomationPort::Input::Kind::TooLong:
            answer = commands.RefuseLongLine(input->length);
            break;
        case AutomationPort::Input::Kind::Line:
            answer = commands.ExecuteLine(input->text);
            break;
        }
        if (answer && !port.Answer(*answer)) {
            Log::Error("App", "the automation reader is gone: ending the run");
            return;
        }
    }
}

void Application::Shutdown() {
    // Components may still save from OnDestroy, so the world goes before the last write.
    Resources::WaitForBackgroundWork();
    if (Window* window = Window::Current()) window->SetLifecycleSink({});
    lifecycle_ = nullptr;
    world_.reset();
    renderer_ = nullptr;
    Prefs::Save();
    if (!Prefs::WaitForWrites()) Log::Error("App", "the last preference write failed (see above)");
    Prefs::Close();
    // Commands hold the world of this run; the next run registers its own.
    Automation::Commands().Clear();
    AdService::Install(nullptr);
}

}  // namespace eng
