/*
 * Cuts convex polygons to the current clip, splits them into triangles and gathers these in shared
 * vertex and index arrays. A polygon on the same texture as the one before grows the last batch;
 * another texture opens a new one. A batch's vertices and indices lie in one unbroken run, so only
 * the last batch may ever grow. Append joins a finished list to this one under the same rule, and
 * Draw hands out each batch's run.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace eng {

UiPolygon::UiPolygon(std::span<const UiVertex> corners) {
    for (const UiVertex& v : corners) {
        if (count_ == kMaxVertices) break;
        vertices_[static_cast<std::size_t>(count_++)] = v;
    }
}

void UiPolygon::ClipHalfPlane(glm::vec2 normal, float offset) {
    if (count_ == 0) return;
    std::array<UiVertex, kMaxVertices> out;
    int n = 0;
    auto emit = [&](const UiVertex& v) {
        if (n < kMaxVertices) out[static_cast<std::size_t>(n++)] = v;
    };
    // Walks the edges a→b, closing from the last corner to the first. An inside corner is kept,
    // and an edge that changes sides adds its crossing point; a corner exactly on the line counts
    // as inside.
    for (int i = 0; i < count_; ++i) {
        const UiVertex& a = vertices_[static_cast<std::size_t>(i)];
        const UiVertex& b = vertices_[static_cast<std::size_t>((i + 1) % count_)];
        const float da = glm::dot(normal, a.position) - offset;
        const float db = glm::dot(normal, b.position) - offset;
        if (da >= 0) emit(a);
        if ((da >= 0) != (db >= 0)) {
            // The signs differ here, so the divisor is never zero. With da = 3 and db = -1, t is
            // 0.75.
            const float t = da / (da - db);
            emit(UiVertex{a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
                          a.color + (b.color - a.color) * t});
        }
    }
    std::copy_n(out.begin(), n, vertices_.begin());
    count_ = n;
}

void UiPolygon::ClipRect(const Rect& r) {
    ClipHalfPlane({1, 0}, r.x);
    // An upper bound is the negated lower bound: with x = 10 and width = 20, x ≤ 30 becomes -x ≥
    // -30.
    ClipHalfPlane({-1, 0}, -(r.x + r.width));
    ClipHalfPlane({0, 1}, r.y);
    ClipHalfPlane({0, -1}, -(r.y + r.height));
}

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clip_.reset();
}

void UiDrawList::AddPolygon(TextureRef texture, const std::shared_ptr<const void>& keepAlive, UiPolygon& polygon) {
    if (polygon.empty()) return;
    bool isVisible = false;
    for (const UiVertex& v : polygon.vertices()) isVisible = isVisible || v.color.a > 0.f;
    if (!isVisible) return;
    if (clip_) {
        polygon.ClipRect(*clip_);
        if (polygon.empty()) return;
    }
    // Only the last batch is compared, since joining an earlier one would change the drawing
    // order.
    if (batches_.empty() || batches_.back().texture != texture) {
        UiBatch batch;
        batch.texture = texture;
        batch.keepAlive = keepAlive;
        batch.firstVertex = static_cast<std::uint32_t>(vertices_.size());
        batch.firstIndex = static_cast<std::uint32_t>(indices_.size());
        batches_.push_back(std::move(batch));
    }
    UiBatch& batch = batches_.back();
    const std::uint32_t base = batch.vertexCount;
    for (const UiVertex& v : polygon.vertices()) vertices_.push_back(v);
    // A fan around the first corner, which works because the polygon is convex: four corners at
    // base 8 give 8, 9, 10 and 8, 10, 11.
    for (int i = 1; i + 1 < polygon.size(); ++i) {
        indices_.push_back(base);
        indices_.push_back(base + static_cast<std::uint32_t>(i));
        indices_.push_back(base + static_cast<std::uint32_t>(i + 1));
    }
    batch.vertexCount = static_cast<std::uint32_t>(vertices_.size()) - batch.firstVertex;
    batch.indexCount = static_cast<std::uint32_t>(indices_.size()) - batch.firstIndex;
}

// The other list's triangles come in as they are; this list's clip does not cut them.
void UiDrawList::Append(const UiDrawList& other) {
    if (other.batches_.empty()) return;
    const auto vertexBase = static_cast<std::uint32_t>(vertices_.size());
    const auto indexBase = static_cast<std::uint32_t>(indices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    indices_.insert(indices_.end(), other.indices_.begin(), other.indices_.end());
    std::size_t from = 0;
    if (!batches_.empty() && batches_.back().texture == other.batches_.front().texture) {
        // Its indices counted from its own first vertex; now from this batch's.
        UiBatch& joined = batches_.back();
        const UiBatch& first = other.batches_.front();
        const std::uint32_t shift = joined.vertexCount;
        for (std::uint32_t i = 0; i < first.indexCount; ++i) indices_[indexBase + first.firstIndex + i] += shift;
        joined.vertexCount += first.vertexCount;
        joined.indexCount += first.indexCount;
        from = 1;
    }
    // These batches only move within the arrays. Their indices count from their own first vertex
    // and stay valid.
    for (std::size_t b = from; b < other.batches_.size(); ++b) {
        UiBatch batch = other.batches_[b];
        batch.firstVertex += vertexBase;
        batch.firstIndex += indexBase;
        batches_.push_back(std::move(batch));
    }
}

void UiDrawList::Draw(Draw2D& draw) const {
    for (const UiBatch& batch : batches_) {
        draw.DrawTriangles(std::span<const UiVertex>(vertices_).subspan(batch.firstVertex, batch.vertexCount),
                           std::span<const std::uint32_t>(indices_).subspan(batch.firstIndex, batch.indexCount), batch.texture);
    }
}

}  // namespace eng
