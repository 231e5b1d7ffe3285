// The real game's frame in a window, as a player's minute of play draws it: the application boots
// the shipped content (loading scene, start screen, a new game of the first kind) at a fixed seed
// under the QA port's clocks, and then a script plays one frame at a time: it walks a fixed route
// with the joystick, turns the camera with a finger, bites the monsters it spawns around the
// creature, evolves into the next kind (as the HUD's evolve button does), and opens and closes
// the full map. Every frame is World::Tick at 60 frames a second followed by glFinish, so a frame
// ends when its pixels are done; the game's clocks only move with the frames, never with the
// wall clock, so two runs draw the same frames.
//
//   game_frame_bench [--size 1280x720] [--seconds 60] [--seed 17] [--shots DIR] [--no-empty-window]
//                    [--render-scale S] [--adapt]
//
// --render-scale draws the 3D picture at that fraction of the window (0.5..1, the UI at full
// size); --adapt lets the renderer lower it while frames are slow, as a player's game does (the
// frames played stay the same, only the picture's size follows the wall clock).
//
// Printed: the wall time per frame (median, p95, p99, max, share of frames within 16.7 ms and
// 33.3 ms); the main thread's CPU time per frame split by phase (medians and means), and the CPU
// time of all the process's threads (on a busy machine the steadier measure of work); draw calls,
// renderers, triangles and vertices per frame; the peak resident memory of the run, and the
// resident memory of an empty window of the same size and context in a child process (what the
// GL driver holds of its own). --shots writes screenshots of a few fixed frames into DIR, to
// compare the pictures of two builds. Exit code 1 when the game did not get into play.
// Run on software GL without a display: SDL_VIDEODRIVER=offscreen build/bench/game_frame_bench

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/Options.h"
#include "engine/assets/LoadWorker.h"
#include "engine/assets/Resources.h"
#include "engine/automation/Automation.h"
#include "engine/automation/AutomationCommands.h"
#include "engine/core/Log.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/core/DataManager.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameLifecycle.h"
#include "game/core/GameManager.h"
#include "game/framework/SingletonResets.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/SaveFailureNotice.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Wall = std::chrono::steady_clock;

constexpr int kFps = 60;
constexpr double kFrame = 1.0 / kFps;
constexpr int kCameraFinger = 3;   // a finger of its own, apart from the joystick's pointer

double CpuUs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Microseconds of CPU time every thread of the process has used: the GL driver's workers too.
double ProcessCpuUs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Ms(Wall::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}
double Mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// Kilobytes of /proc/self/status's `key` (VmRSS, VmHWM); 0 when it cannot be read.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':') {
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
        }
    }
    return 0;
}

// The resident memory of a window of this size with the game's GL context and programs that
// draws a few empty frames, measured in a child process so that nothing of it stays in ours.
long EmptyWindowKb(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) return 0;
    const pid_t child = ::fork();
    if (child < 0) return 0;
    if (child == 0) {
        ::close(fds[0]);
        eng::Log::SetEcho(false);
        long kb = 0;
        {
            eng::World world;
            eng::WindowOptions options;
            options.width = width;
            options.height = height;
            if (std::unique_ptr<eng::GlRenderer> renderer = eng::GlRenderer::Create(options)) {
                for (int i = 0; i < 10; ++i) {
                    renderer->Render();
                    renderer->Finish();
                }
                kb = StatusKb("VmRSS");
            }
        }
        [[maybe_unused]] const ssize_t written = ::write(fds[1], &kb, sizeof kb);
        ::_exit(0);
    }
    ::close(fds[1]);
    long kb = 0;
    if (::read(fds[0], &kb, sizeof kb) != static_cast<ssize_t>(sizeof kb)) kb = 0;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return kb;
}

// Marks the points of a frame the world's subsystem phases pass: one probe runs first in each
// phase it watches, one last, so the CPU time between them is the phase's.
struct FrameMarks {
    double animateStart = 0, animateEnd = 0;   // the animators' phase
    double renderStart = 0, drawStart = 0;     // the Render phase, and the window renderer's turn in it
};

class Probe final : public eng::Subsystem {
public:
    enum class Where { First, BeforeDraw, Last };
    Probe(FrameMarks& marks, Where where) : marks_(marks), where_(where) {
        order = where == Where::First ? INT_MIN : where == Where::BeforeDraw ? 999 : INT_MAX;
    }
    void Animate() override {
        if (where_ == Where::First) marks_.animateStart = CpuUs();
        if (where_ == Where::Last) marks_.animateEnd = CpuUs();
    }
    void Render() override {
        if (where_ == Where::First) marks_.renderStart = CpuUs();
        if (where_ == Where::BeforeDraw) marks_.drawStart = CpuUs();
    }

private:
    FrameMarks& marks_;
    Where where_;
};

struct FrameRecord {
    double wallMs;
    double simulationUs, animationUs, cullingUs, uiUs, submitUs, swapUs, totalCpuUs;
    double processCpuUs;   // every thread's, the driver's workers included
    eng::FrameStats stats;
};

// One game of the game binary's code in this process, in a window, driven frame by frame.
class WindowedGame {
public:
    WindowedGame(int width, int height, std::uint64_t seed, float renderScale, bool adapts) {
        eng::Log::SetEcho(false);
        dataDir_ = fs::temp_directory_path() / ("tarsuvo-frame-bench-" + std::to_string(::getpid()));
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);

        eng::Options options;
        options.hasAutomation = true;
        options.seed = seed;
        options.fps = kFps;
        options.width = width;
        options.height = height;
        options.dataDir = dataDir_;
        options.ads = eng::AdsMode::Instant;
        eng::Application::SetBootHook([](eng::Application& app) {
            GameLifecycle::Install(app.lifecycle());
            SaveFailureNotice::GetInstance();
            if (app.options().hasAutomation) GameAutomation::Register();
        });
        // As the game binary under --automation: a load takes the same frames on any machine.
        eng::LoadWorker::SetFrameLocked(true);
        app_ = std::make_unique<eng::Application>(std::move(options));
        isRunning_ = app_->Start();
        if (!isRunning_) return;
        renderer_ = app_->world().GetSubsystem<eng::GlRenderer>();
        isRunning_ = renderer_ != nullptr;
        if (!isRunning_) return;
        renderer_->measuresPhases = true;
        renderer_->renderScale = renderScale;
        renderer_->adaptsRenderScale = adapts;
        app_->world().AddSubsystem<Probe>(marks_, Probe::Where::First);
        app_->world().AddSubsystem<Probe>(marks_, Probe::Where::BeforeDraw);
        app_->world().AddSubsystem<Probe>(marks_, Probe::Where::Last);
    }
    ~WindowedGame() {
        app_.reset();
        eng::Application::SetBootHook({});
        SingletonResets::ResetAllForTests();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    bool isRunning() const { return isRunning_; }
    eng::GlRenderer& renderer() { return *renderer_; }

    json Ask(const json& command) {
        const std::optional<std::string> line = eng::Automation::Commands().ExecuteLine(command.dump());
        return line ? json::parse(*line) : json();
    }
    bool Ok(const json& command) { return Ask(command).value("ok", false); }
    bool IsOpen(const std::string& view) {
        const json views = Ask({{"cmd", "views"}})["views"];
        return views.is_array() && std::find(views.begin(), views.end(), view) != views.end();
    }

    // One frame, timed: the world's tick, then the GPU's work finished.
    void Frame() {
        eng::Resources::WaitForBackgroundWork();   // the loader's worker is not the frame's work
        const Wall::time_point wall0 = Wall::now();
        const double process0 = ProcessCpuUs();
        const double cpu0 = CpuUs();
        app_->world().Tick(kFrame);
        const double ticked = CpuUs();
        renderer_->Finish();
        const double cpu1 = CpuUs();
        const Wall::time_point wall1 = Wall::now();
        const double process1 = ProcessCpuUs();

        FrameRecord r{};
        r.wallMs = Ms(wall1 - wall0);
        r.stats = renderer_->lastFrameStats();
        const eng::FrameStats& s = r.stats;
        // The renderer draws between drawStart and the end of its Render; the rest of the Render
        // phase before it is the UI's draw list.
        r.animationUs = (marks_.animateEnd - marks_.animateStart) + s.geometryUs;
        r.cullingUs = s.collectUs - s.geometryUs;
        r.uiUs = (marks_.drawStart - marks_.renderStart) + s.overlayUs;
        r.submitUs = s.submitUs;
        r.swapUs = s.presentUs + (cpu1 - ticked);
        r.totalCpuUs = cpu1 - cpu0;
        r.processCpuUs = process1 - process0;
        r.simulationUs = r.totalCpuUs - r.animationUs - r.cullingUs - r.uiUs - r.submitUs - r.swapUs;
        if (isRecording) frames.push_back(r);
        ++frameIndex;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Runs frames until the view is open (or closed); false after `limit` frames.
    bool FramesUntil(const std::string& view, bool open, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (IsOpen(view) == open) return true;
            Frame();
        }
        return IsOpen(view) == open;
    }
    // Taps the button once a dialog takes it; false after `limit` frames.
    bool TapWithin(const std::string& name, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (Ok({{"cmd", "tap"}, {"name", name}})) return true;
            Frame();
        }
        return false;
    }

    bool isRecording = false;
    long frameIndex = 0;
    std::vector<FrameRecord> frames;

private:
    fs::path dataDir_;
    std::unique_ptr<eng::Application> app_;
    eng::GlRenderer* renderer_ = nullptr;
    FrameMarks marks_;
    bool isRunning_ = false;
};

void RaiseHealth() {
    PlayerData& me = DataManager::GetInstance().gameData.playerData;
    me.maxHP = 10000000;
    me.HP = me.maxHP;
}

json PlayerPosition(WindowedGame& game) {
    const json answer = game.Ask({{"cmd", "player"}});
    return answer.contains("player") ? answer["player"].value("position", json::array({0, 0, 0})) : json::array({0, 0, 0});
}

// A ring of monsters of the creature's own table row around it.
void SpawnAround(WindowedGame& game, int count, float radius) {
    const json at = PlayerPosition(game);
    const double x = at[0].get<double>(), z = at[2].get<double>();
    for (int i = 0; i < count; ++i) {
        const double a = 6.2831853 * i / count;
        game.Ask({{"cmd", "spawn"}, {"kind", 0}, {"x", x + radius * std::cos(a)}, {"z", z + radius * std::sin(a)}});
    }
}

// The scripted minute. Each second of play is one step of the route; the frames in between run
// one by one. Returns false when the game left play and did not come back.
bool PlayScript(WindowedGame& game, int seconds, int width, int height, const std::string& shots) {
    // The route: a heading for the joystick every five seconds, walking or running.
    static constexpr double kHeadings[] = {0.0, 1.2, 2.6, 3.9, 5.1, 0.7, 2.0, 3.3, 4.5, 5.8, 1.6, 3.0};
    const int total = seconds * kFps;
    const glm::vec2 fingerStart(static_cast<float>(width) * 0.7f, static_cast<float>(height) * 0.55f);
    bool isFingerDown = false;
    bool hasEvolved = false;
    int levelUps = 0;
    const long firstFrame = game.frameIndex;
    static constexpr long kShotFrames[] = {5 * kFps, 18 * kFps, 27 * kFps, 43 * kFps, 55 * kFps};

    for (int f = 0; f < total; ++f) {
        const int second = f / kFps;
        const int inSecond = f % kFps;
        if (inSecond == 0) {
            if (second % 5 == 0) {
                const double h = kHeadings[(second / 5) % std::size(kHeadings)];
                game.Ask({{"cmd", "joystick"}, {"x", std::cos(h)}, {"y", std::sin(h)}});
                game.Ask({{"cmd", "key"}, {"key", "LeftShift"}, {"action", "down"}});
                game.Ask({{"cmd", "key"}, {"key", "LeftShift"}, {"action", "up"}});
            }
            if (second % 10 == 2) SpawnAround(game, 4, 6.f);
            if (second % 3 == 0) RaiseHealth();
            if (second == 20 && !hasEvolved) {
                // As the HUD's evolve button does once the last segment of a kind is full.
                if (PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) player->Upgrade();
                hasEvolved = true;
            }
            if (second == 40) game.Ok({{"cmd", "tap"}, {"name", "Map"}});
            if (second == 44) game.Ok({{"cmd", "tap"}, {"name", "closeBtn"}});
            // A level-up's cards: the first card and the summary, as the player taps through.
            if (game.IsOpen("BuffView")) {
                game.Frames(kFps * 6 / 5);
                if (!game.TapWithin("card_1", kFps * 3) || !game.FramesUntil("UpgradeView", true, kFps * 3) ||
                    !game.TapWithin("closeBtn", kFps * 3) || !game.FramesUntil("UpgradeView", false, kFps * 3)) {
                    std::fprintf(stderr, "game_frame_bench: a level-up's cards did not take the taps\n");
                    return false;
                }
                ++levelUps;
                RaiseHealth();
            }
        }
        // A bite twice a second.
        if (inSecond % 30 == 0) game.Ask({{"cmd", "key"}, {"key", "A"}, {"action", "down"}});
        if (inSecond % 30 == 2) game.Ask({{"cmd", "key"}, {"key", "A"}, {"action", "up"}});
        // The camera: a slow sideways drag through the middle of every other five seconds.
        const bool wantsFinger = (second / 5) % 2 == 1 && inSecond < 50;
        if (wantsFinger && !isFingerDown) {
            eng::Input::InjectTouch(kCameraFinger, eng::TouchPhase::Began, fingerStart);
            isFingerDown = true;
        } else if (wantsFinger) {
            const float t = static_cast<float>(inSecond) / 50.f;
            eng::Input::InjectTouch(kCameraFinger, eng::TouchPhase::Moved,
                                    fingerStart + glm::vec2(-0.3f * static_cast<float>(width) * t, 0.02f * static_cast<float>(height) * t));
        } else if (isFingerDown) {
            eng::Input::InjectTouch(kCameraFinger, eng::TouchPhase::Ended, fingerStart);
            isFingerDown = false;
        }
        game.Frame();
        if (!shots.empty()) {
            for (long at : kShotFrames) {
                if (f == at) game.renderer().SaveScreenshot(shots + "/frame_" + std::to_string(at) + ".png");
            }
        }
    }
    std::fprintf(stdout, "played %ld frames (%d scripted), %d level-ups, evolved %s\n", game.frameIndex - firstFrame,
                 total, levelUps, hasEvolved ? "yes" : "no");
    return true;
}

void PrintRow(const char* name, const std::vector<double>& values, double scale, const char* unit) {
    std::printf("  %-22s median %8.2f  p95 %8.2f  mean %8.2f %s\n", name, Percentile(values, 0.5) * scale,
                Percentile(values, 0.95) * scale, Mean(values) * scale, unit);
}

void Report(const std::vector<FrameRecord>& frames, long emptyKb) {
    std::vector<double> scale, process, wall, sim, anim, cull, ui, submit, swap, total, calls, renderers, blobs, blobUs, tris, verts;
    for (const FrameRecord& r : frames) {
        wall.push_back(r.wallMs);
        process.push_back(r.processCpuUs);
        scale.push_back(r.stats.renderScale);
        sim.push_back(r.simulationUs);
        anim.push_back(r.animationUs);
        cull.push_back(r.cullingUs);
        ui.push_back(r.uiUs);
        submit.push_back(r.submitUs);
        blobUs.push_back(r.stats.blobShadowUs);
        swap.push_back(r.swapUs);
        total.push_back(r.totalCpuUs);
        calls.push_back(r.stats.drawCalls);
        renderers.push_back(r.stats.renderersDrawn);
        blobs.push_back(r.stats.blobShadows);
        tris.push_back(static_cast<double>(r.stats.triangles));
        verts.push_back(static_cast<double>(r.stats.vertices));
    }
    const auto share = [&wall](double limit) {
        return wall.empty() ? 0.0
                            : 100.0 * static_cast<double>(std::count_if(wall.begin(), wall.end(), [limit](double w) { return w <= limit; })) /
                                  static_cast<double>(wall.size());
    };
    std::printf("frames %zu\n", frames.size());
    std::printf("frame wall ms: median %.2f  p95 %.2f  p99 %.2f  max %.2f  <=16.7ms %.1f%%  <=33.3ms %.1f%%\n",
                Percentile(wall, 0.5), Percentile(wall, 0.95), Percentile(wall, 0.99), Percentile(wall, 1.0), share(16.7),
                share(33.3));
    std::printf("main thread CPU per frame (ms):\n");
    PrintRow("simulation", sim, 1e-3, "ms");
    PrintRow("animation+skinning", anim, 1e-3, "ms");
    PrintRow("culling+sorting", cull, 1e-3, "ms");
    PrintRow("UI", ui, 1e-3, "ms");
    PrintRow("GL submission", submit, 1e-3, "ms");
    PrintRow("  of which blob shadows", blobUs, 1e-3, "ms");
    PrintRow("swap/wait", swap, 1e-3, "ms");
    PrintRow("total", total, 1e-3, "ms");
    PrintRow("all threads", process, 1e-3, "ms");
    std::printf("per frame:\n");
    PrintRow("draw calls", calls, 1.0, "");
    PrintRow("renderers drawn", renderers, 1.0, "");
    PrintRow("blob shadows", blobs, 1.0, "");
    PrintRow("triangles (k)", tris, 1e-3, "");
    PrintRow("vertices (k)", verts, 1e-3, "");
    PrintRow("render scale", scale, 1.0, "");
    std::printf("peak resident %.1f MB; an empty window's own %.1f MB\n", static_cast<double>(StatusKb("VmHWM")) / 1024.0,
                static_cast<double>(emptyKb) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720, seconds = 60;
    std::uint64_t seed = 17;
    std::string shots;
    bool measuresEmptyWindow = true;
    float renderScale = 1.f;
    bool adapts = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
            ++i;
        } else if (arg == "--seconds" && hasValue && (seconds = std::atoi(argv[i + 1])) > 0) {
            ++i;
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--shots" && hasValue) {
            shots = argv[++i];
        } else if (arg == "--render-scale" && hasValue) {
            renderScale = std::clamp(static_cast<float>(std::atof(argv[++i])), 0.5f, 1.f);
        } else if (arg == "--adapt") {
            adapts = true;
        } else if (arg == "--no-empty-window") {
            measuresEmptyWindow = false;
        } else {
            std::fprintf(stderr, "usage: %s [--size WxH] [--seconds N] [--seed N] [--shots DIR] [--no-empty-window] [--render-scale S] [--adapt]\n", argv[0]);
            return 2;
        }
    }
    // Before any window of ours: the child must not inherit a GL context.
    const long emptyKb = measuresEmptyWindow ? EmptyWindowKb(width, height) : 0;

    WindowedGame game(width, height, seed, renderScale, adapts);
    if (!game.isRunning()) {
        std::fprintf(stderr, "game_frame_bench: the game did not start in a window (is there a display, or SDL_VIDEODRIVER=offscreen?)\n");
        return 1;
    }
    // The player's way in, untimed: the loading scene, the start screen, a new game of the first kind.
    if (!game.FramesUntil("StartView", true, kFps * 20) || !game.TapWithin("newGameBtn", kFps * 3) ||
        !game.FramesUntil("ChoseView", true, kFps * 3) || !game.TapWithin("startBtn", kFps * 3) ||
        !game.FramesUntil("GameView", true, kFps * 3) || game.Ask({{"cmd", "state"}}).value("gameState", "") != "Play") {
        std::fprintf(stderr, "game_frame_bench: the game did not reach play through its start screens\n");
        return 1;
    }
    RaiseHealth();
    game.Frames(kFps);   // the scene settles: first uploads, first spawns
    std::printf("game_frame_bench %dx%d seed %llu, %d s of play\n", width, height, static_cast<unsigned long long>(seed),
                seconds);
    game.isRecording = true;
    if (!PlayScript(game, seconds, width, height, shots)) return 1;
    Report(game.frames, emptyKb);
    return 0;
}
