#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

namespace eng {
namespace {
RendererFactory& Factory() {
    static RendererFactory factory;
    return factory;
}
}  // namespace

bool NullRenderer::SaveScreenshot(const std::string& path) {
    Log::Error("Renderer", Str("screenshot '", path, "': a headless run draws no frames; run with a window"));
    return false;
}

void SetWindowRendererFactory(RendererFactory factory) { Factory() = std::move(factory); }

const RendererFactory& WindowRendererFactory() { return Factory(); }

}  // namespace eng
