/*
 * Gathers overlay triangles in memory and sends them to OpenGL in batches. Begin sets the GL state
 * and opens the frame, DrawTriangles appends to the current batch, and End sends the rest. A batch
 * has one texture and one scissor rectangle, so a change of either calls Flush first, while the
 * old state still holds. Build has to succeed before the first Begin, and SetResources has to be
 * called before triangles are drawn.
 */
#include "engine/render/gl/GlDraw2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/ShaderSources.h"

namespace eng::gl {

GlDraw2D::~GlDraw2D() = default;

bool GlDraw2D::Build(bool isEs, std::string& error) {
    if (!program_.Build("Overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, isEs, error)) return false;
    program_.Use();
    Uniform1i(program_.Location("uTexture"), 0);
    screenSizeLocation_ = program_.Location("uScreenSize");
    GenVertexArrays(1, &vao_);
    GenBuffers(1, &vbo_);
    GenBuffers(1, &ebo_);
    BindVertexArray(vao_);
    BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The element buffer binding is stored in the vertex array object, so it must be made while
    // vao_ is bound. Flush relies on this and binds only the array buffer again.
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    constexpr GLsizei stride = sizeof(Vertex2D);
    EnableVertexAttribArray(0);
    VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    EnableVertexAttribArray(1);
    VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    EnableVertexAttribArray(2);
    VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    BindVertexArray(0);
    return true;
}

void GlDraw2D::Release() {
    if (vao_) DeleteVertexArrays(1, &vao_);
    if (vbo_) DeleteBuffers(1, &vbo_);
    if (ebo_) DeleteBuffers(1, &ebo_);
    vao_ = vbo_ = ebo_ = 0;
}

void GlDraw2D::Begin(int width, int height) {
    width_ = width;
    height_ = height;
    drawCalls_ = 0;
    clips_.clear();
    vertices_.clear();
    indices_.clear();
    batchTexture_ = 0;
    isDrawing_ = true;
    Disable(GL_DEPTH_TEST);
    DepthMask(GL_FALSE);
    Disable(GL_CULL_FACE);
    Enable(GL_BLEND);
    // Colour blends by source alpha, while alpha adds up as coverage: 0.5 drawn over 0.5 gives 0.5
    // + 0.5 * 0.5 = 0.75.
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Disable(GL_SCISSOR_TEST);
    Viewport(0, 0, width, height);
    program_.Use();
    Uniform2f(screenSizeLocation_, static_cast<float>(width), static_cast<float>(height));
    ActiveTexture(GL_TEXTURE0);
}

void GlDraw2D::End() {
    Flush();
    Disable(GL_SCISSOR_TEST);
    isDrawing_ = false;
}

void GlDraw2D::DrawTriangles(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices,
                             TextureRef texture) {
    if (!isDrawing_) {
        Log::Error("Draw2D", "DrawTriangles outside an overlay: draw from the callback given to Renderer::AddOverlay");
        return;
    }
    if (vertices.empty() || indices.size() < 3) return;
    GLuint name = resources_->White();
    if (texture.texture) name = resources_->Texture(*texture.texture);
    else if (texture.sprite) name = resources_->Texture(*texture.sprite);
    // Pending triangles belong to the previous texture, so they go out before batchTexture_
    // changes.
    if (name != batchTexture_ && !indices_.empty()) Flush();
    batchTexture_ = name;
    // Callers count indices from zero within their own vertices. With 4 vertices already gathered,
    // their index 2 becomes 6 in the shared buffer.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (std::uint32_t i : indices) {
        if (i >= vertices.size()) continue;   // a bad index would read past this call's vertices
        indices_.push_back(base + i);
    }
}

void GlDraw2D::PushClip(const Rect& rect) {
    Flush();
    Rect clip = rect;
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        const float x0 = std::max(clip.x, outer.x), y0 = std::max(clip.y, outer.y);
        const float x1 = std::min(clip.x + clip.width, outer.x + outer.width);
        const float y1 = std::min(clip.y + clip.height, outer.y + outer.height);
        // Nested clips can only shrink. Inside {0, 0, 100, 50}, pushing {80, 40, 40, 40} gives
        // {80, 40, 20, 10}; rectangles that do not overlap give zero size instead of a negative
        // one, which Scissor would reject.
        clip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    clips_.push_back(clip);
    ApplyClip();
}

void GlDraw2D::PopClip() {
    if (clips_.empty()) {
        Log::Error("Draw2D", "PopClip without a PushClip: pair every PushClip with one PopClip");
        return;
    }
    Flush();
    clips_.pop_back();
    ApplyClip();
}

void GlDraw2D::ApplyClip() {
    if (clips_.empty()) {
        Disable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& c = clips_.back();
    Enable(GL_SCISSOR_TEST);
    // Rounds outwards so that partly covered pixels stay: x 10.4 with width 5.2 becomes 10 to 16,
    // a width of 6.
    const auto x = static_cast<GLint>(std::floor(c.x)), y = static_cast<GLint>(std::floor(c.y));
    Scissor(x, y, static_cast<GLsizei>(std::ceil(c.x + c.width)) - x, static_cast<GLsizei>(std::ceil(c.y + c.height)) - y);
}

void GlDraw2D::Flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    BindVertexArray(vao_);
    BindBuffer(GL_ARRAY_BUFFER, vbo_);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex2D)), vertices_.data(),
               GL_STREAM_DRAW);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
               indices_.data(), GL_STREAM_DRAW);
    BindTexture(GL_TEXTURE_2D, batchTexture_);
    DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

}  // namespace eng::gl
