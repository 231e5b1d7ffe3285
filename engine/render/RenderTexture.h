#pragma once
// A texture a camera draws into (Camera::targetTexture), shown elsewhere like any texture: the
// selection screen's picture of the chosen creature is one. Colour RGBA8 with a depth buffer.
// The GPU holds the pixels; the renderer can read them back (GlRenderer::ReadTexture).
// Loaded by path from "X.rt.json" ({"width":512,"height":512}), so that a scene's camera
// and the UI image showing its picture name the same one.

#include <memory>

#include "engine/render/Texture.h"

namespace eng {

class RenderTexture final : public Texture {
public:
    // nullptr (logged) for a size below 1×1.
    static std::shared_ptr<RenderTexture> Create(int width, int height, std::string name = {});

    RenderTexture(int width, int height) : Texture(1, 1, TextureFormat::Rgba8) {
        width_ = width;
        height_ = height;
    }

    // The next frame draws at the new size (the old contents are gone).
    void Resize(int width, int height);
    bool isRenderTarget() const override { return true; }

    static const AssetKind& Kind();
};

}  // namespace eng
