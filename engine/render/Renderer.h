#pragma once
// What the frame needs of whatever draws it. Headless runs use NullRenderer; the window
// renderer registers a factory, and the application asks for it when a window is wanted.
//
// A frame draws, in its Render phase: every camera with a target texture, then every camera
// on the screen (each by its depth), then the overlays (the UI canvas) by their order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace eng {

class Draw2D;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool isEs = false;             // ask for OpenGL ES 3.0 first (the phone always does)
    std::string title = "Tarsuvo";
};

// What the last frame cost the GPU driver.
struct FrameStats {
    int drawCalls = 0;             // every draw call: 3D, sky, outlines, overlays
    int overlayDrawCalls = 0;      // of which the overlays'
    int cameras = 0;               // cameras drawn
    int renderersDrawn = 0;        // after culling
    int blobShadows = 0;           // ground shadows drawn (all in one draw call per camera)
    long triangles = 0;
    long vertices = 0;             // vertices sent into the vertex stage (per instance)
    float renderScale = 1.f;       // the 3D picture's size over the window's (the UI is always full size)

    // The main thread's CPU time of the frame's drawing, in microseconds; filled only while
    // the renderer's measuresPhases is on (a benchmark's split of the frame).
    double collectUs = 0.0;        // culling, sorting and the renderers' geometry
    double geometryUs = 0.0;       // of which the renderers' GetDrawData (skinning, lines, particles)
    double submitUs = 0.0;         // the cameras' GL calls: clears, batches, sky, outlines
    double blobShadowUs = 0.0;     // of which laying out and drawing the blob shadows
    double overlayUs = 0.0;        // the overlays (the UI's draw list into GL)
    double presentUs = 0.0;        // the copy to the window and the swap
};

// An image read back from the GPU: RGBA8, top row first.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

class Renderer : public Subsystem {
public:
    using OverlayCallback = std::function<void(Draw2D&)>;

    Renderer() { order = 1000; }   // after the other subsystems' Render work

    virtual bool isHeadless() const = 0;
    // Takes the window's events for the frame; false once the player closed the window.
    virtual bool PumpEvents() { return true; }
    // Writes the last drawn frame as PNG; false (with a log line) when there is nothing to write.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    // The last drawn frame; false when there is none (headless).
    virtual bool ReadFrame(FrameImage& out) {
        out = {};
        return false;
    }
    virtual FrameStats lastFrameStats() const { return {}; }
    // Times the phases of each frame's drawing into lastFrameStats() (a few clock reads a frame).
    bool measuresPhases = false;
    // The cameras that draw to the screen draw at this fraction of the window's size, and the
    // picture is scaled up to it before the UI is drawn over it at full size [Limits: 0.5..1].
    float renderScale = 1.f;
    // Lowers the scale below renderScale, a step at a time, while frames take too long (the
    // measured wall time between frames), and raises it back when there is room. Off, the
    // picture is always drawn at renderScale: runs whose frames must not depend on the wall
    // clock (the QA port) leave it off.
    bool adaptsRenderScale = false;

    // ---- overlays: drawn after every camera, lowest order first, into the screen
    // Returns an id for RemoveOverlay. The callback runs only in windowed frames.
    int AddOverlay(int order, OverlayCallback draw);
    void RemoveOverlay(int id);

protected:
    struct Overlay {
        int id;
        int order;
        OverlayCallback draw;
    };
    // In drawing order.
    const std::vector<Overlay>& overlays() const { return overlays_; }

private:
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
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
