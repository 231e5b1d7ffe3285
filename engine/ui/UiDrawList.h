#pragma once
// The UI of one frame as triangles in screen pixels (origin lower-left), in drawing order,
// cut into batches that share a texture: what the UI overlay hands the renderer's 2D drawer
// after the 3D scene, one draw call a batch. Every shape goes in as a convex polygon and is
// clipped on the CPU (to a scroll view's viewport, to the part of an image its fill shows),
// so batches never break for a clip.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/RectTransform.h"
#include "engine/render/Draw2D.h"

namespace eng {

// Position in screen pixels, uv as Draw2D reads it, straight-alpha colour.
using UiVertex = Vertex2D;

struct UiBatch {
    TextureRef texture;
    std::shared_ptr<const void> keepAlive;   // the texture or sprite, until the frame is drawn
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;            // indices count from the batch's first vertex
};

// A convex polygon being cut: at most kMaxVertices corners (a quad cut by a fill's two
// planes and a mask's four has at most ten).
class UiPolygon {
public:
    static constexpr int kMaxVertices = 16;

    UiPolygon() = default;
    explicit UiPolygon(std::span<const UiVertex> corners);

    int size() const { return count_; }
    bool empty() const { return count_ < 3; }
    const UiVertex& operator[](int i) const { return vertices_[static_cast<std::size_t>(i)]; }
    UiVertex& operator[](int i) { return vertices_[static_cast<std::size_t>(i)]; }
    std::span<const UiVertex> vertices() const { return {vertices_.data(), static_cast<std::size_t>(count_)}; }

    // Keeps the part where dot(normal, position) ≥ offset, interpolating uv and colour.
    void ClipHalfPlane(glm::vec2 normal, float offset);
    void ClipRect(const Rect& rect);

private:
    std::array<UiVertex, kMaxVertices> vertices_;
    int count_ = 0;
};

class UiDrawList {
public:
    void Clear();

    // Everything added from now on is cut to `clip` (screen pixels), or not cut.
    void SetClip(std::optional<Rect> clip) { clip_ = clip; }
    const std::optional<Rect>& clip() const { return clip_; }

    // `keepAlive` owns what `texture` points at (it may be empty for something that outlives
    // the frame). The polygon is cut to the clip where it lies.
    void AddPolygon(TextureRef texture, const std::shared_ptr<const void>& keepAlive, UiPolygon& polygon);
    // Adds another list's triangles after these, as if its polygons were added here one by one
    // (a first batch on this list's last texture joins that batch).
    void Append(const UiDrawList& other);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    // One draw call per batch.
    int drawCallCount() const { return static_cast<int>(batches_.size()); }
    bool empty() const { return batches_.empty(); }
    std::size_t triangleCount() const { return indices_.size() / 3; }

    // Hands every batch to the renderer's 2D drawer.
    void Draw(Draw2D& draw) const;

private:
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiBatch> batches_;
    std::optional<Rect> clip_;
};

}  // namespace eng
