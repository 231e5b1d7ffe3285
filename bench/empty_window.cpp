// The GL driver's own memory: the game's window and context (same size, same context kind)
// with nothing of the game in it, cleared and shown for a number of frames, then the process's
// resident memory read from /proc/self/status. The game's own memory in a window is its
// resident memory less this figure (bench/memory_probe.py runs both).
//   SDL_VIDEODRIVER=offscreen build/bench/empty_window [--width W] [--height H] [--frames N]
// Prints one JSON line: {"vmRssKb":...,"vmHwmKb":...,"glRenderer":"...","frames":N}.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <SDL2/SDL.h>

#include "engine/window/Window.h"

namespace {

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':') {
            return std::atol(line.c_str() + length + 1);
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    eng::WindowOptions options;
    options.vsync = false;
    int frames = 120;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--width") options.width = value;
        else if (name == "--height") options.height = value;
        else if (name == "--frames") frames = value;
        else {
            std::fprintf(stderr, "empty_window: unknown option %s (--width, --height, --frames)\n", name.c_str());
            return 2;
        }
    }
    std::unique_ptr<eng::Window> window = eng::Window::Open(options);
    if (!window) {
        std::fprintf(stderr, "empty_window: no window (SDL_VIDEODRIVER=offscreen needs no display)\n");
        return 1;
    }
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    constexpr unsigned kColorAndDepth = 0x00004000u | 0x00000100u;
    for (int i = 0; i < frames; ++i) {
        window->PumpEvents();
        if (clearColor && clear) {
            clearColor(0.2f, 0.3f, 0.4f, 1.f);
            clear(kColorAndDepth);
        }
        window->SwapBuffers();
    }
    std::printf("{\"vmRssKb\":%ld,\"vmHwmKb\":%ld,\"glRenderer\":\"%s\",\"frames\":%d}\n", StatusKb("VmRSS"),
                StatusKb("VmHWM"), window->glRenderer().c_str(), frames);
    return 0;
}
