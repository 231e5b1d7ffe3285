#pragma once
// Screen-space drawing for overlays (the UI canvas): textured, tinted quads and triangle
// lists in pixels, origin at the lower left, y up, batched into as few draw calls as the
// texture and clip changes allow. Alpha-blended (straight alpha), no depth. Valid only
// inside an overlay callback.
//
// Texture coordinates are the texture's own, 0..1: for pixels kept in memory (sprites,
// textures, the glyph atlas) (0, 0) is the top-left corner, rows as stored; for a render
// texture, which the GPU drew bottom row first, (0, 0) is the bottom-left corner.
//
//   renderer->AddOverlay(100, [this](eng::Draw2D& draw) {
//       draw.PushClip(viewport);
//       draw.DrawRect({10, 10, 200, 40}, {0, 0, 0, 0.5f});            // a flat panel
//       draw.DrawRect(iconRect, glm::vec4(1.f), iconSprite.get());   // a sprite
//       draw.PopClip();
//   });

#include <cstdint>
#include <memory>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/RectTransform.h"

namespace eng {

class Sprite;
class Texture;

// What a 2D draw samples: a sprite, a texture (a glyph atlas, a render texture), or nothing
// (plain colour).
struct TextureRef {
    const Sprite* sprite = nullptr;
    const Texture* texture = nullptr;

    TextureRef() = default;
    TextureRef(const Sprite* s) : sprite(s) {}
    TextureRef(const Texture* t) : texture(t) {}
    TextureRef(const std::shared_ptr<Sprite>& s) : sprite(s.get()) {}
    TextureRef(const std::shared_ptr<Texture>& t) : texture(t.get()) {}
    bool isEmpty() const { return !sprite && !texture; }
    friend bool operator==(const TextureRef&, const TextureRef&) = default;
};

struct Vertex2D {
    glm::vec2 position{0.f};   // screen pixels
    glm::vec2 uv{0.f};
    glm::vec4 color{1.f};      // multiplies the texture
};

class Draw2D {
public:
    virtual ~Draw2D() = default;

    // The size of the target in pixels (the screen's).
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Triangles of `vertices` by `indices` (three per triangle; any winding).
    virtual void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices,
                               TextureRef texture) = 0;

    // Corners lower-left, upper-left, upper-right, lower-right, with their texture coordinates.
    void DrawQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec4& color, TextureRef texture);
    // An upright rectangle showing the part `uvRect` of the picture, in fractions of the
    // picture as one sees it: (0, 0) its lower-left corner, whatever the texture's row order.
    void DrawRect(const Rect& rect, const glm::vec4& color, TextureRef texture = {},
                  const Rect& uvRect = Rect{0.f, 0.f, 1.f, 1.f});

    // Nothing outside the rectangle is drawn until the matching PopClip; clips nest by
    // intersection.
    virtual void PushClip(const Rect& rect) = 0;
    virtual void PopClip() = 0;

    // Draw calls this drawer has issued in the current frame.
    virtual int drawCalls() const = 0;
};

}  // namespace eng
