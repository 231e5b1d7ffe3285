#pragma once
// The overlays' Draw2D on OpenGL: vertices gather in one buffer and go out in one draw call
// per run of the same texture and clip rectangle. Private to the renderer.

#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/render/gl/GlProgram.h"

namespace eng::gl {

class GlResources;

class GlDraw2D final : public Draw2D {
public:
    ~GlDraw2D() override;

    bool Build(bool isEs, std::string& error);
    // Starts a frame of overlays on the bound framebuffer of this size.
    void Begin(int width, int height);
    // Sends what is left; the draw calls of the frame stay readable until the next Begin.
    void End();
    void Release();
    void ReleaseProgram() { program_.Release(); }

    void SetResources(GlResources* resources) { resources_ = resources; }

    int width() const override { return width_; }
    int height() const override { return height_; }
    void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices,
                       TextureRef texture) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;
    int drawCalls() const override { return drawCalls_; }

private:
    void Flush();
    void ApplyClip();

    GlProgram program_;
    GLint screenSizeLocation_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    GlResources* resources_ = nullptr;
    std::vector<Vertex2D> vertices_;
    std::vector<std::uint32_t> indices_;
    GLuint batchTexture_ = 0;
    std::vector<Rect> clips_;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
    bool isDrawing_ = false;
};

}  // namespace eng::gl
