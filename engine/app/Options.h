#pragma once
// The command line of the game, parsed into one struct. Parse never exits or prints: it hands
// back the options or one message for the user, and the app decides what to do with it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AdsMode { Sim, Instant, Off };

struct Options {
    static constexpr int kMaxFps = 1000;

    // ---- how the game runs
    bool isHeadless = false;                 // no window: null renderer, silent audio
    bool hasAutomation = false;              // the QA port on stdin/stdout
    std::optional<std::uint64_t> seed;       // empty: seeded from the clock
    int fps = 60;                            // frames per second of game and real time [1, 1000]
    bool isFpsGiven = false;                 // --fps was on the command line: it wins over the player's choice
    std::optional<long> frames;              // headless only: quit after this many frames

    // ---- where things are
    std::filesystem::path dataDir;           // empty: DefaultDataDir()
    std::vector<std::filesystem::path> assetRoots;  // searched first, in command-line order
    std::string scene;                       // empty: LoadScene when the assets hold it

    // ---- window
    int width = 1280;                        // pixels [1, 16384]
    int height = 720;
    bool isFullscreen = false;
    bool isGles = false;                     // OpenGL ES 3.0, the phone's kind of context, on the desktop too

    // ---- services
    AdsMode ads = AdsMode::Sim;

    bool wantsHelp = false;
    bool wantsVersion = false;

    // Seconds of real time one frame stands for.
    double frameDelta() const { return 1.0 / fps; }

    // Parses the arguments after the program name. Returns nothing and sets `error` to one
    // line for the user when an option is unknown, misses its value or has a bad one.
    // Options take their value as the next argument or after '=' (--fps=30).
    static std::optional<Options> Parse(std::span<const std::string_view> args, std::string& error);
    static std::optional<Options> Parse(int argc, const char* const* argv, std::string& error);

    // The --version line: "tarsuvo 1.2.3".
    static std::string VersionLine();
    // The --help text.
    static std::string Usage(std::string_view program);
};

std::string_view AdsModeName(AdsMode mode);

}  // namespace eng
