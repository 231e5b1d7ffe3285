/*
 * Opens an SDL window with an OpenGL context, passes its events on and shows finished frames.
 * Opening goes in steps, and the window becomes the current one only after the last of them, so a
 * failed step simply returns and the destructor undoes what was done so far. Size changes from
 * events or setters meet in one refresh, which reads the drawable size and hands it to Screen.
 * Suspending holds back only the swapping of frames; events keep flowing to both sinks.
 */
#include "engine/window/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/gl/GlApi.h"

namespace eng {
namespace {

// SDL reads these attributes when it creates the window and its context, so they must be set
// before both. The reset clears what an earlier try asked for.
void RequestContext(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (current_) {
        Log::Error("Window", "a window is already open; close it before opening another");
        return nullptr;
    }
    // The phone's frame loop keeps running while the app is away, so that it sees the events
    // of going away and coming back and saves in time; it draws nothing meanwhile.
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    // Fingers and the mouse are read each for itself: no finger is counted twice as a mouse,
    // and no mouse click turns into a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Window", Str("no video system: ", SDL_GetError(),
                                 " (set SDL_VIDEODRIVER=offscreen to draw without a display, or run --headless)"));
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Window> window(new Window());
    // Set at once, so that every early return below shuts the video system down again through the
    // destructor.
    window->ownsVideo_ = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Each side falls back by itself: 0x720 opens at the default width and a height of 720.
    const int width = options.width > 0 ? options.width : Screen::kDefaultWidth;
    const int height = options.height > 0 ? options.height : Screen::kDefaultHeight;

    // The phone only has ES; on the desktop, core first and ES as the fallback.
#if defined(__ANDROID__)
    const bool tries[] = {true};
#else
    // The wanted kind comes first: isEs false tries core, then ES; isEs true tries ES, then core.
    const bool tries[] = {options.isEs, !options.isEs};
#endif
    std::string failures;
    for (bool es : tries) {
        RequestContext(es);
        // Each try needs a new window, because the window's pixel format is chosen from the
        // attributes at its creation.
        window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           width, height, flags);
        if (!window->window_) {
            failures += Str(failures.empty() ? "" : "; ", "window: ", SDL_GetError());
            continue;
        }
        window->context_ = SDL_GL_CreateContext(window->window_);
        if (window->context_) {
            window->isEs_ = es;
            break;
        }
        failures += Str(failures.empty() ? "" : "; ", es ? "OpenGL ES 3.0" : "OpenGL 3.3 core", ": ", SDL_GetError());
        SDL_DestroyWindow(window->window_);
        // Cleared so that the destructor does not destroy the same window a second time when no
        // try succeeds.
        window->window_ = nullptr;
    }
    if (!window->context_) {
        Log::Error("Window", Str("cannot create a GL context (", failures, ")"));
        return nullptr;  // the destructor hands the video system back
    }
    // The context must be current before the GL functions are loaded and the driver's strings are
    // read.
    SDL_GL_MakeCurrent(window->window_, window->context_);

    std::string missing;
    if (!gl::Load(&SDL_GL_GetProcAddress, missing)) {
        Log::Error("Window", Str("the GL driver lacks ", missing));
        return nullptr;
    }
    // glGetString returns null on an error, and building a std::string from null is undefined;
    // such a value becomes empty text.
    auto text = [](GLenum name) {
        const GLubyte* s = gl::GetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    window->glVersion_ = text(GL_VERSION);
    window->glRenderer_ = text(GL_RENDERER);
    window->glslVersion_ = text(GL_SHADING_LANGUAGE_VERSION);
    window->isFullscreen_ = options.fullscreen;
    window->SetVsync(options.vsync);
    window->RefreshSize();
    // Registered last: a failed Open leaves current_ null, so the caller can open again with other
    // options.
    current_ = window.get();
    // Here the first try failed and the second worked, so failures holds the reason for the first
    // alone.
    if (window->isEs_ != options.isEs) {
        Log::Warning("Window", Str("asked for ", options.isEs ? "OpenGL ES 3.0" : "OpenGL 3.3 core", ", got the other (",
                                   failures, ")"));
    }
    // The driver's version strings already name the API ("OpenGL ES 3.2 Mesa ...", "OpenGL ES GLSL ES 3.20").
    Log::Info("Window", Str(window->width_, "x", window->height_, " on ", SDL_GetCurrentVideoDriver(), ", ",
                            window->isEs_ ? "ES context: " : "core context: ", window->glVersion_, ", shading language ",
                            window->glslVersion_, " (", window->glRenderer_, ")"));
    return window;
}

// Takes down in the reverse order of opening: context, window, video system. It also runs on a
// half-opened window, hence the checks; such a window was never current_, so that stays untouched.
Window::~Window() {
    if (current_ == this) current_ = nullptr;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Window", Str("cannot switch fullscreen: ", SDL_GetError()));
        return;
    }
    // Changed only after SDL has agreed, so isFullscreen() keeps the old mode after a failed
    // switch.
    isFullscreen_ = fullscreen;
    RefreshSize();
}

void Window::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Window", Str("SetSize: ", width, "x", height, " is no size; both must be positive"));
        return;
    }
    SDL_SetWindowSize(window_, width, height);
    RefreshSize();
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool Window::SetIcon(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        Log::Error("Window", Str("SetIcon: ", width, "x", height, " is no picture"));
        return false;
    }
    // The surface borrows the caller's pixels, so rgba must stay valid during this call and
    // freeing the surface leaves it alone. Rows are packed without padding: a picture 64 wide has
    // 256 bytes a row.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error("Window", Str("SetIcon: ", SDL_GetError()));
        return false;
    }
    SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
    hasIcon_ = true;
    return true;
}

unsigned Window::id() const { return SDL_GetWindowID(window_); }

void Window::SetVsync(bool vsync) {
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0) {
        // The offscreen driver and some X servers have no swap control: frames simply do not wait.
        if (vsync) Log::Info("Window", Str("no vsync here (", SDL_GetError(), "); frames are paced by the clock"));
        isVsync_ = false;
        return;
    }
    isVsync_ = vsync;
}

// A quit does not end the loop: the rest of the queue is still handed out. Nothing here clears the
// request, so later calls return false too.
bool Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            isCloseRequested_ = true;
        } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                     event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            // Done before the sinks run, so that they already see the new Screen size for this
            // event.
            RefreshSize();
        }
        if (lifecycleSink_ && IsLifecycleEvent(event)) lifecycleSink_(event);
        // Quit and resize events arrive here as well, as do the lifecycle ones. The check matters
        // because calling an empty std::function throws.
        if (sink_) sink_(event);
    }
    return !isCloseRequested_;
}

bool Window::IsLifecycleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_APP_TERMINATING:
    case SDL_APP_LOWMEMORY:
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

void Window::SwapBuffers() {
    if (isSuspended_) return;
    SDL_GL_SwapWindow(window_);
    ++framesShown_;
}

// With high DPI the drawable can be larger than the window: 1280x720 at double scale gives
// 2560x1440, and that is what Screen receives. The window's own size serves only when the drawable
// reports nothing.
void Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;  // minimised: keep the last size
    width_ = w;
    height_ = h;
    Screen::SetSize(w, h);
}

}  // namespace eng
