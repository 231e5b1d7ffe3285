// The real game, headless, as a playing bot drives it through the QA port: the application boots
// the shipped content (loading screen, start screen), the bot taps "newGameBtn" and "startBtn"
// as a player would, and then plays for the benchmark's argument in seconds of game time: every
// quarter of a second it steps the game and asks for the "player", the "enemies", the "state"
// and the open "views", and every few seconds it turns the joystick to a new heading, so
// the creature roams the map among the spawn loop's and the spawn areas' monsters. A level-up's
// cards are tapped through (the first card, then the summary's close button) as a player would.
//   BM_HeadlessPlay/S   S = seconds of game time played after the start: 120, and 600 for a
//                       longer game with more of the spawn areas awake
// Each frame is one World::Tick at 60 frames a second, timed one by one in the main thread's CPU
// time, so that other work on a shared core does not count (the loader's worker is waited for
// outside the timing, as "step" does). Reported:
//   frame_median_us, frame_p95_us, frame_mean_us   the CPU cost of one frame
//   enemies_us, player_us                          the median CPU cost of each query, answer
//                                                  text included
//   game_s_per_wall_s, game_s_per_cpu_s            game seconds played per wall second and per
//                                                  second of the main thread's CPU time, frames
//                                                  and every command of the bot together
//   monsters                                       enemy objects in the world at the end
//   level_ups                                      level-ups tapped through on the way
//   player_alive                                   1 when the creature lived through the run
// The creature's health is raised after the start and after each level-up so that the run
// measures play, not the result screen; nothing else of the game is touched. Run it pinned to one core:
//   taskset -c 6 build/bench/headless_play_bench

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <time.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/app/Options.h"
#include "engine/assets/Resources.h"
#include "engine/automation/Automation.h"
#include "engine/automation/AutomationCommands.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/DataManager.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameLifecycle.h"
#include "game/framework/SingletonResets.h"
#include "game/ui/SaveFailureNotice.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Wall = std::chrono::steady_clock;

constexpr int kFps = 60;
constexpr double kFrame = 1.0 / kFps;
constexpr int kFramesPerDecision = 15;      // the bot decides every quarter of a second
constexpr int kDecisionsPerHeading = 12;    // and turns every three seconds
constexpr std::uint64_t kSeed = 17;

double Micros(Wall::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Microseconds of CPU time this thread has used.
double ThreadCpuMicros() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// One run of the game binary's code in this process, driven through its command table.
class HeadlessGame {
public:
    HeadlessGame() {
        eng::Log::SetEcho(false);
        dataDir_ = fs::temp_directory_path() / ("tarsuvo-play-bench-" + std::to_string(::getpid()));
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);

        eng::Options options;
        options.isHeadless = true;
        options.hasAutomation = true;
        options.seed = kSeed;
        options.fps = kFps;
        options.dataDir = dataDir_;
        options.ads = eng::AdsMode::Instant;
        // The same boot as the game binary's.
        eng::Application::SetBootHook([](eng::Application& app) {
            GameLifecycle::Install(app.lifecycle());
            SaveFailureNotice::GetInstance();
            if (app.options().hasAutomation) GameAutomation::Register();
        });
        app_ = std::make_unique<eng::Application>(std::move(options));
        isRunning_ = app_->Start();
    }
    ~HeadlessGame() {
        app_.reset();
        eng::Application::SetBootHook({});
        // The game binary runs one game a process; the next game here starts from fresh managers.
        SingletonResets::ResetAllForTests();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool isRunning() const { return isRunning_; }

    json Ask(const json& command) {
        const std::optional<std::string> line = eng::Automation::Commands().ExecuteLine(command.dump());
        return line ? json::parse(*line) : json();
    }
    bool Ok(const json& command) { return Ask(command).value("ok", false); }
    void Step(double seconds) { Ask({{"cmd", "step"}, {"seconds", seconds}}); }

    bool IsOpen(const std::string& view) {
        const json views = Ask({{"cmd", "views"}})["views"];
        return views.is_array() && std::find(views.begin(), views.end(), view) != views.end();
    }
    bool WaitOpen(const std::string& view, double seconds) {
        for (double t = 0.0; t < seconds; t += 0.1) {
            if (IsOpen(view)) return true;
            Step(0.1);
        }
        return IsOpen(view);
    }
    // A dialog takes taps only once it has opened: tries for a few seconds.
    bool Tap(const std::string& name) {
        for (int i = 0; i < 40; ++i) {
            if (Ok({{"cmd", "tap"}, {"name", name}})) return true;
            Step(0.1);
        }
        return false;
    }

    // The player's way in: the start screen, a new game, the selection's first kind, start.
    bool StartNewGame() {
        if (!WaitOpen("StartView", 5.0) || !Tap("newGameBtn") || !WaitOpen("ChoseView", 3.0) || !Tap("startBtn") ||
            !WaitOpen("GameView", 3.0)) {
            return false;
        }
        return Ask({{"cmd", "state"}}).value("gameState", "") == "Play";
    }

    // A level-up's three cards, then its summary, as the player taps through them.
    bool TakeFirstCard() {
        Step(1.2);  // a card takes a tap only once all three have turned over
        return Tap("card_1") && WaitOpen("UpgradeView", 3.0) && Tap("closeBtn") && WaitClosed("UpgradeView", 3.0);
    }
    bool WaitClosed(const std::string& view, double seconds) {
        for (double t = 0.0; t < seconds; t += 0.1) {
            if (!IsOpen(view)) return true;
            Step(0.1);
        }
        return !IsOpen(view);
    }

    // One frame as "step" runs it, timed without the wait for the loader.
    double TimedFrame() {
        eng::Resources::WaitForBackgroundWork();
        const double t0 = ThreadCpuMicros();
        app_->world().Tick(kFrame);
        return ThreadCpuMicros() - t0;
    }
    // A command's cost, answer text included.
    double TimedAsk(const json& command, json* answer = nullptr) {
        const std::string text = command.dump();
        const double t0 = ThreadCpuMicros();
        const std::optional<std::string> line = eng::Automation::Commands().ExecuteLine(text);
        const double us = ThreadCpuMicros() - t0;
        if (answer && line) *answer = json::parse(*line);
        return us;
    }
    double gameTime() { return app_->world().clock().time(); }

private:
    fs::path dataDir_;
    std::unique_ptr<eng::Application> app_;
    bool isRunning_ = false;
};

void BM_HeadlessPlay(benchmark::State& state) {
    const double playSeconds = static_cast<double>(state.range(0));
    HeadlessGame game;
    if (!game.isRunning() || !game.StartNewGame()) {
        state.SkipWithError("the game did not reach play through its start screens");
        return;
    }
    // A level-up sets the creature's health anew, so it is raised again after each.
    const auto raiseHealth = [] {
        PlayerData& me = DataManager::GetInstance().gameData.playerData;
        me.maxHP = 10000000;
        me.HP = me.maxHP;
    };
    raiseHealth();

    std::vector<double> frames, enemies, player;
    std::size_t monsters = 0;
    bool isAlive = true;
    int levelUps = 0;
    double wallUs = 0.0;
    double cpuUs = 0.0;
    double gameSeconds = 0.0;
    for (auto _ : state) {
        const double gameStart = game.gameTime();
        const Wall::time_point wallStart = Wall::now();
        const double cpuStart = ThreadCpuMicros();
        int decisions = 0;
        while (game.gameTime() - gameStart < playSeconds) {
            if (decisions % kDecisionsPerHeading == 0) {
                const double heading = 2.399963 * (decisions / kDecisionsPerHeading);  // the golden angle
                game.TimedAsk({{"cmd", "joystick"}, {"x", std::cos(heading)}, {"y", std::sin(heading)}});
            }
            ++decisions;
            for (int f = 0; f < kFramesPerDecision; ++f) frames.push_back(game.TimedFrame());
            json answer;
            player.push_back(game.TimedAsk({{"cmd", "player"}}, &answer));
            isAlive = isAlive && answer["player"].is_object() && answer["player"].value("state", "") != "Die";
            enemies.push_back(game.TimedAsk({{"cmd", "enemies"}}, &answer));
            monsters = answer["enemies"].size();
            game.TimedAsk({{"cmd", "state"}});
            game.TimedAsk({{"cmd", "views"}}, &answer);
            const json& views = answer["views"];
            if (std::find(views.begin(), views.end(), "BuffView") != views.end()) {
                if (!game.TakeFirstCard()) {
                    state.SkipWithError("a level-up's cards or summary did not take the bot's taps");
                    return;
                }
                ++levelUps;
                raiseHealth();
            }
            if (!isAlive) break;
        }
        wallUs = Micros(Wall::now() - wallStart);
        cpuUs = ThreadCpuMicros() - cpuStart;
        gameSeconds = game.gameTime() - gameStart;
        state.SetIterationTime(wallUs / 1e6);
    }

    double sum = 0.0;
    for (double f : frames) sum += f;
    state.counters["frame_median_us"] = Percentile(frames, 0.5);
    state.counters["frame_p95_us"] = Percentile(frames, 0.95);
    state.counters["frame_mean_us"] = frames.empty() ? 0.0 : sum / static_cast<double>(frames.size());
    state.counters["enemies_us"] = Percentile(enemies, 0.5);
    state.counters["player_us"] = Percentile(player, 0.5);
    state.counters["game_s_per_wall_s"] = wallUs > 0.0 ? gameSeconds / (wallUs / 1e6) : 0.0;
    state.counters["game_s_per_cpu_s"] = cpuUs > 0.0 ? gameSeconds / (cpuUs / 1e6) : 0.0;
    state.counters["game_s"] = gameSeconds;
    state.counters["monsters"] = static_cast<double>(monsters);
    state.counters["level_ups"] = levelUps;
    state.counters["player_alive"] = isAlive ? 1.0 : 0.0;
}

BENCHMARK(BM_HeadlessPlay)->Arg(120)->Arg(600)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
