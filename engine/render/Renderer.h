#pragma once
// What the frame needs of whatever draws it. Headless runs use NullRenderer; the window
// renderer registers a factory, and the application asks for it when a window is wanted.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Subsystem.h"

namespace eng {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Tarsuvo";
};

class Renderer : public Subsystem {
public:
    virtual bool isHeadless() const = 0;
    // Takes the window's events for the frame; false once the player closed the window.
    virtual bool PumpEvents() { return true; }
    // Writes the last drawn frame as PNG; false (with a log line) when there is nothing to write.
    virtual bool SaveScreenshot(const std::string& path) = 0;
};

// Draws nothing; everything else of the frame runs as usual.
class NullRenderer final : public Renderer {
public:
    bool isHeadless() const override { return true; }
    bool SaveScreenshot(const std::string& path) override;
};

using RendererFactory = std::function<std::unique_ptr<Renderer>(const WindowOptions&)>;

// The window renderer's factory; empty while none is built in.
void SetWindowRendererFactory(RendererFactory factory);
const RendererFactory& WindowRendererFactory();

}  // namespace eng
