/*
 * Reduces rectangles and quads to two triangles and hands them to the subclass through
 * DrawTriangles, so subclasses implement only that one drawing primitive.
 */
#include "engine/render/Draw2D.h"

#include "engine/render/Texture.h"

namespace eng {

void Draw2D::DrawQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec4& color,
                      TextureRef texture) {
    const Vertex2D vertices[4] = {
        {corners[0], uvs[0], color}, {corners[1], uvs[1], color}, {corners[2], uvs[2], color}, {corners[3], uvs[3], color}};
    // Both triangles share the diagonal from corner 0 to corner 2, so four vertices suffice.
    static constexpr std::uint32_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(vertices, kIndices, texture);
}

void Draw2D::DrawRect(const Rect& rect, const glm::vec4& color, TextureRef texture, const Rect& uvRect) {
    const glm::vec2 corners[4] = {
        {rect.x, rect.y}, {rect.x, rect.y + rect.height}, {rect.x + rect.width, rect.y + rect.height}, {rect.x + rect.width, rect.y}};
    // Pixels kept in memory run top row first: the picture's bottom is at v = 1.
    const bool isTopFirst = texture.sprite || (texture.texture && !texture.texture->isRenderTarget());
    // The flip lets callers measure from the picture's bottom. A uvRect with y 0 and height 0.25
    // becomes v 1 to 0.75 in top-first pixels, which is still the lowest quarter.
    const auto v = [isTopFirst](float y) { return isTopFirst ? 1.f - y : y; };
    const float u0 = uvRect.x, u1 = uvRect.x + uvRect.width;
    const float v0 = v(uvRect.y), v1 = v(uvRect.y + uvRect.height);
    const glm::vec2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    DrawQuad(corners, uvs, color, texture);
}

}  // namespace eng
