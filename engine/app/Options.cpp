/*
 * Turns the command line into an Options value, or into one error message and no value. The
 * argc/argv form of Parse collects the arguments and hands them to the span form, which reads them
 * left to right and stops at the first error. Each option takes its text through the local helpers
 * flag or takeValue, and numbers then go through ParseWhole. Rules that involve two options are
 * checked after the loop, so the order on the command line does not matter to them.
 */
#include "engine/app/Options.h"

#include <charconv>
#include <limits>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kMaxFps = Options::kMaxFps;
constexpr int kMaxScreenSide = 16384;
constexpr long kMaxFrames = 1000000000L;

// Accepts text only when all of it is one number within min to max, and writes out only then, so a
// default already in out survives a failure. Leading spaces and '+' are refused because from_chars
// does not skip them.
template <typename T>
bool ParseWhole(std::string_view text, T min, T max, T& out) {
    if (text.empty()) return false;  // from_chars takes no sign but '-', and the range rejects that
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For "60x" the conversion succeeds but stops at the 'x', so the end check is what refuses it.
    // A number too big for T is reported through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (value < min || value > max) return false;
    out = value;
    return true;
}

// Gives, for instance, "--ads needs one of instant, off, sim, got 'on'".
std::string BadValue(std::string_view option, std::string_view wanted, std::string_view got) {
    return Str(option, " needs ", wanted, ", got '", got, "'");
}

}  // namespace

std::string_view AdsModeName(AdsMode mode) {
    switch (mode) {
    case AdsMode::Sim: return "sim";
    case AdsMode::Instant: return "instant";
    case AdsMode::Off: return "off";
    }
    // Reached only by a value outside the three cases. With no default label, compilers that check
    // switches can warn when a new mode is not handled.
    return "sim";
}

std::optional<Options> Options::Parse(int argc, const char* const* argv, std::string& error) {
    std::vector<std::string_view> args;
    // Starts at 1 to skip the program name. The views borrow argv's characters, so these must last
    // through the call; text that is kept is copied into strings and paths.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, error);
}

// On success error is left empty; on nullopt it holds the message. A repeated option overwrites
// its earlier value, except --assets, which adds a folder each time.
std::optional<Options> Options::Parse(std::span<const std::string_view> args, std::string& error) {
    Options o;
    error.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A bare "--" is refused as well, since it has no name after the dashes.
        if (!arg.starts_with("--") || arg.size() == 2) {
            error = Str("unexpected argument '", arg, "' (options start with --)");
            return std::nullopt;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=' only, so "--data-dir=/a=b" keeps "/a=b" as its value.
        if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }

        // Even "--headless=" is refused: inlineValue is then present though empty.
        auto flag = [&](bool& field) {
            if (inlineValue) {
                error = Str(name, " takes no value");
                return false;
            }
            field = true;
            return true;
        };
        // The value of an option: after '=' or the next argument. A missing value is an error
        // even when the next argument looks like an option, so "--scene --headless" is caught.
        std::string_view value;
        // Moving i past a separate value keeps the loop from reading it as an option. A value that
        // itself starts with "--" has to be written after '='. One dash is let through, so "--fps
        // -5" gets as far as the range check and is refused there.
        auto takeValue = [&]() {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                value = args[++i];
            } else {
                error = Str(name, " needs a value");
                return false;
            }
            if (value.empty()) {
                error = Str(name, " needs a value");
                return false;
            }
            return true;
        };

        bool ok = true;
        if (name == "--headless") {
            ok = flag(o.isHeadless);
        } else if (name == "--automation") {
            ok = flag(o.hasAutomation);
        } else if (name == "--fullscreen") {
            ok = flag(o.isFullscreen);
        } else if (name == "--gles") {
            ok = flag(o.isGles);
        } else if (name == "--help") {
            ok = flag(o.wantsHelp);
        } else if (name == "--version") {
            ok = flag(o.wantsVersion);
        } else if (name == "--seed") {
            std::uint64_t seed = 0;
            ok = takeValue();
            // T is spelled out because the literal 0 is an int and would clash with the 64-bit
            // limit when the type is deduced.
            if (ok && !ParseWhole<std::uint64_t>(value, 0, std::numeric_limits<std::uint64_t>::max(), seed)) {
                error = BadValue(name, "a whole number from 0 to 18446744073709551615", value);
                ok = false;
            }
            if (ok) o.seed = seed;
        } else if (name == "--fps") {
            ok = takeValue();
            if (ok && !ParseWhole(value, 1, kMaxFps, o.fps)) {
                error = BadValue(name, Str("a whole number from 1 to ", kMaxFps), value);
                ok = false;
            }
            // Tells "--fps 60" apart from the same number left as the default; a given rate wins
            // over the player's choice.
            o.isFpsGiven = ok;
        } else if (name == "--width" || name == "--height") {
            // Binds to the chosen field, so both options share one range check and the message
            // still names the one typed.
            int& side = name == "--width" ? o.width : o.height;
            ok = takeValue();
            if (ok && !ParseWhole(value, 1, kMaxScreenSide, side)) {
                error = BadValue(name, Str("a whole number of pixels from 1 to ", kMaxScreenSide), value);
                ok = false;
            }
        } else if (name == "--frames") {
            long frames = 0;
            ok = takeValue();
            // The lower bound of 1 means a given count always tests as true in the checks after
            // the loop.
            if (ok && !ParseWhole(value, 1L, kMaxFrames, frames)) {
                error = BadValue(name, Str("a whole number from 1 to ", kMaxFrames), value);
                ok = false;
            }
            if (ok) o.frames = frames;
        } else if (name == "--data-dir") {
            ok = takeValue();
            if (ok) o.dataDir = std::filesystem::path(value);
        } else if (name == "--assets") {
            ok = takeValue();
            // Appending keeps the command line's order, which is also the order of searching.
            if (ok) o.assetRoots.emplace_back(value);
        } else if (name == "--scene") {
            ok = takeValue();
            if (ok) o.scene = std::string(value);
        } else if (name == "--ads") {
            ok = takeValue();
            if (ok) {
                // The match is exact and case matters: "Sim" is an error.
                if (value == "sim") o.ads = AdsMode::Sim;
                else if (value == "instant") o.ads = AdsMode::Instant;
                else if (value == "off") o.ads = AdsMode::Off;
                else {
                    error = BadValue(name, "one of instant, off, sim", value);
                    ok = false;
                }
            }
        } else {
            error = Str("unknown option '", name, "'");
            ok = false;
        }
        if (!ok) return std::nullopt;
    }

    // Must stay ahead of the paired checks: "--help --frames 5" returns here, though --frames
    // without --headless would otherwise be refused. An error found inside the loop has already
    // ended the parse.
    if (o.wantsHelp || o.wantsVersion) return o;  // they answer whatever else is on the line
    if (o.frames && !o.isHeadless) {
        error = "--frames works only with --headless";
        return std::nullopt;
    }
    // Only headless runs get this far with a frame count, since the check above has turned away
    // the others.
    if (o.frames && o.hasAutomation) {
        error = "--frames cannot be used with --automation: there the clock advances only through 'step'";
        return std::nullopt;
    }
    return o;
}

// The defaults are written out as plain text, so a default changed in Options has to be changed
// here by hand too.
std::string Options::Usage(std::string_view program) {
    return Str("Usage: ", program, " [options]\n",
               "\n",
               "  --headless          run without a window (null renderer, silent audio)\n",
               "  --automation        answer JSON commands on stdin, one line each, on stdout;\n",
               "                      the clocks advance only through {\"cmd\":\"step\",\"seconds\":S}\n",
               "  --seed N            seed of the random generator (default: from the clock)\n",
               "  --fps N             frames per second; each frame is 1/N s (default 60, or the\n",
               "                      player's 30 / 60 from the settings; --automation steps at N)\n",
               "  --frames N          headless only: quit after N frames\n",
               "  --data-dir DIR      folder of the preference store (default: $XDG_DATA_HOME/tarsuvo)\n",
               "  --assets DIR        search DIR for resources before the built-in folders (repeatable)\n",
               "  --scene NAME        first scene (default: LoadScene when the assets have it)\n",
               "  --width W           screen width in pixels (default 1280)\n",
               "  --height H          screen height in pixels (default 720)\n",
               "  --fullscreen        fill the screen\n",
               "  --gles              draw with OpenGL ES 3.0, as the phone does (default: OpenGL 3.3 core)\n",
               "  --ads MODE          adverts: sim (shown, default), instant (granted at once), off\n",
               "  --version           print the version and stop\n",
               "  --help              show this text\n");
}

// Unlike Usage, this adds no line break at the end; whoever prints it supplies one.
std::string Options::VersionLine() { return Str("tarsuvo ", TARSUVO_VERSION); }

}  // namespace eng
