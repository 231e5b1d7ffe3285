#pragma once
// The game's run from start to quit: owns the world, sets the screen size, opens the
// preference store, sets the asset roots, loads the first scene, then runs frames.
//
//   headless                 real time: one world.Tick(1/fps) per frame, paced by the clock
//                            (fps: --fps when given, else the player's choice, SetFrameRate)
//   --automation             the clocks advance only through the port's "step" command;
//                            no frame runs between commands
//
// The run ends on Quit(), on the port's "quit" or the end of its input, on SIGINT/SIGTERM, on
// the system ending the app, on closing the window, or after --frames; each way finishes the
// current frame or command, destroys the world, waits for the last preference write and
// returns exit code 0. While the app is away (AppLifecycle) the real-time loop runs no frame
// and waits on events; under --automation "step" still runs frames, on real time only. A boot
// hook that throws, or a first scene that cannot be loaded, ends it before the first frame
// with exit code 1; a data folder that another copy of the game holds (DataDirLock), with
// exit code 3.
// Main thread only.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Options.h"
#include "engine/prefs/DataDirLock.h"

namespace eng {

class AppLifecycle;
class AutomationPort;
class Renderer;
class World;

class Application {
public:
    // Called once the world exists and before the first scene loads: the game registers its
    // subsystems and automation commands here. A hook that throws ends the run with exit
    // code 1 and its message on standard error.
    using BootHook = std::function<void(Application&)>;
    // Called once the asset folders are known and before anything can show a word (a second
    // copy's message included): the game installs its captions here.
    using CaptionsHook = std::function<void()>;

    explicit Application(Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static void SetBootHook(BootHook hook);
    static void SetCaptionsHook(CaptionsHook hook);
    static Application* Current() { return current_; }

    // Runs until the game ends; returns the process's exit code.
    int Run();
    // Boots as Run does (seed, store, asset roots, world, boot hook, first scene) and runs no
    // loop: a driver in the same process then steps the game through Automation::Commands(),
    // as the benchmarks of the whole game do. False when the run cannot start. The destructor
    // ends the run as Run's end would.
    bool Start();
    // Ends the run once the current frame or command is done (its answer still goes out).
    static void Quit();
    // Ends the run because the game cannot go on (its configuration is unreadable, say): the
    // message goes to standard error at once, the run stops like Quit and exits with
    // `exitCode`; in a window the message stays on screen (FailureScreen) until the player
    // closes it or presses a key, except under --automation, which ends at once. The first
    // failure wins. Without a running application it only logs.
    static void Fail(const std::string& message, int exitCode = 1);
    const std::string& failMessage() const { return failMessage_; }

    // From the boot hook until the run ends.
    World& world() { return *world_; }
    // The app's life on the platform: the game listens here for going away and coming back.
    AppLifecycle& lifecycle() { return *lifecycle_; }
    const Options& options() const { return options_; }
    // Where resources are searched, first to last: --assets folders, then the game's own.
    const std::vector<std::filesystem::path>& assetRoots() const { return assetRoots_; }
    std::uint64_t seed() const { return seed_; }
    // The scene the run starts with; empty for an empty world.
    const std::string& firstScene() const { return firstScene_; }
    bool isQuitRequested() const { return isQuitRequested_; }

    // ---- frame pacing
    // The player's frame rate for runs paced by the clock (the settings' 30 / 60), from the
    // next frame on. --fps on the command line wins over it, and under --automation the clocks
    // follow "step" at --fps alone, so a stepped run comes out the same whatever was chosen.
    // Without a running application it does nothing.
    static void SetFrameRate(int fps);
    // Frames per second the real-time loop runs at now: one frame is 1/frameRate() s.
    int frameRate() const;

private:
    bool Boot();
    bool LoadFirstScene();
    void RunRealTime();
    void RunAutomation(AutomationPort& port);
    void Shutdown();
    bool ShouldStop() const;
    bool PumpWindow();

    static inline Application* current_ = nullptr;

    Options options_;
    std::vector<std::filesystem::path> assetRoots_;
    std::string firstScene_;
    std::uint64_t seed_ = 0;
    DataDirLock dataDirLock_;            // held for the application's life
    std::unique_ptr<World> world_;
    AppLifecycle* lifecycle_ = nullptr;  // a subsystem of world_
    Renderer* renderer_ = nullptr;       // a subsystem of world_
    std::atomic<bool> isQuitRequested_ = false;
    std::string failMessage_;
    int failExitCode_ = 0;
    int chosenFps_ = 0;                  // SetFrameRate's, 0 before any
};

}  // namespace eng
