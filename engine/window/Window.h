#pragma once
// The game's one window and its OpenGL context: OpenGL 3.3 core on the desktop, OpenGL ES 3.0
// on the phone. Resizes update eng::Screen; closing the window is reported by PumpEvents.
// Every other event (touches, mouse, keys, text) goes to the event sink, where input picks
// it up. Main thread only.
//
// Tests and machines without a display run on SDL's offscreen driver
// (SDL_VIDEODRIVER=offscreen): a real GL context with a readable framebuffer and no screen.

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

union SDL_Event;
struct SDL_Window;

namespace eng {

class Window {
public:
    using EventSink = std::function<void(const SDL_Event&)>;

    // Opens the window and makes its context current; nullptr (with a log line saying why)
    // when the video system or a GL context of the wanted kind is not available.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The open window, or nullptr.
    static Window* Current() { return current_; }

    // ---- size, in pixels of the drawable surface
    int width() const { return width_; }
    int height() const { return height_; }
    bool isFullscreen() const { return isFullscreen_; }
    void SetFullscreen(bool fullscreen);
    // Asks for a window of this size; the size takes effect (and Screen follows) once the
    // system has done it, at the latest by the next PumpEvents.
    void SetSize(int width, int height);
    void SetTitle(const std::string& title);
    // The picture the desktop shows for the window (title bar, task switcher): straight-alpha
    // RGBA8, top row first. False, with a log line, when SDL cannot take it.
    bool SetIcon(const unsigned char* rgba, int width, int height);
    bool hasIcon() const { return hasIcon_; }
    // SDL's id of the window, as its events carry it.
    unsigned id() const;

    // ---- context
    // True for an OpenGL ES context: shaders take the ES version line and precision qualifiers.
    bool isEs() const { return isEs_; }
    bool isVsync() const { return isVsync_; }
    void SetVsync(bool vsync);
    // The GL version the driver reports ("4.5 (Core Profile) Mesa 22.3.6").
    const std::string& glVersion() const { return glVersion_; }
    const std::string& glRenderer() const { return glRenderer_; }
    // The shading language the context compiles ("4.50", "OpenGL ES GLSL ES 3.20").
    const std::string& glslVersion() const { return glslVersion_; }

    // ---- events
    // Handles every pending event: quit and resize here, everything else handed to the sink.
    // False once the player has asked to close the window.
    bool PumpEvents();
    bool isCloseRequested() const { return isCloseRequested_; }
    // Input installs itself here; an empty sink drops the events.
    void SetEventSink(EventSink sink) { sink_ = std::move(sink); }
    // The events of the app's life (SDL_APP_*, and the window's focus, minimise and restore)
    // go here first, then to the event sink as well.
    void SetLifecycleSink(EventSink sink) { lifecycleSink_ = std::move(sink); }
    static bool IsLifecycleEvent(const SDL_Event& event);

    // ---- showing frames
    // While suspended (the app is away: on the phone its surface may be gone) nothing may be
    // drawn: the renderer skips its frames and SwapBuffers does nothing.
    void SetSuspended(bool suspended) { isSuspended_ = suspended; }
    bool isSuspended() const { return isSuspended_; }
    void SwapBuffers();
    // Frames swapped onto the window since it opened.
    long framesShown() const { return framesShown_; }

private:
    Window() = default;
    void RefreshSize();

    static inline Window* current_ = nullptr;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;         // SDL_GLContext
    EventSink sink_;
    EventSink lifecycleSink_;
    int width_ = 0;
    int height_ = 0;
    bool isEs_ = false;
    bool isVsync_ = false;
    bool isFullscreen_ = false;
    bool isCloseRequested_ = false;
    bool isSuspended_ = false;
    bool hasIcon_ = false;
    long framesShown_ = 0;
    bool ownsVideo_ = false;          // this window initialised SDL's video system
    std::string glVersion_;
    std::string glRenderer_;
    std::string glslVersion_;
};

}  // namespace eng
