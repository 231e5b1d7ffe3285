/*
 * Keeps the overlay list sorted as it is filled, so a renderer can draw it front to back without
 * sorting each frame, and holds the one process-wide factory for the window renderer.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {
namespace {
// A function-local static exists from the first call, so a factory can be registered during static
// initialisation, whatever order the source files start in.
RendererFactory& Factory() {
    static RendererFactory factory;
    return factory;
}
}  // namespace

int Renderer::AddOverlay(int order, OverlayCallback draw) {
    const int id = nextOverlayId_++;
    // Stable: overlays of the same order draw in the order they were added.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int o, const Overlay& overlay) { return o < overlay.order; });
    // Adding order 5 to a list of 0, 5, 10 lands between the 5 and the 10.
    overlays_.insert(at, Overlay{id, order, std::move(draw)});
    return id;
}

void Renderer::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](const Overlay& overlay) { return overlay.id == id; });
}

bool NullRenderer::SaveScreenshot(const std::string& path) {
    Log::Error("Renderer", Str("screenshot '", path, "': a headless run draws no frames; run with a window"));
    return false;
}

void SetWindowRendererFactory(RendererFactory factory) { Factory() = std::move(factory); }

const RendererFactory& WindowRendererFactory() { return Factory(); }

}  // namespace eng
