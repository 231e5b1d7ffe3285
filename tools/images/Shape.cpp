/*
 * Builds shapes as a distance function paired with a bounding box, and point lists for their
 * outlines. Primitives compute the distance directly, while combinations wrap the functions of
 * their inputs in a new closure, so one query runs through the whole nest and its cost grows with
 * it. Closures hold their data by value and need nothing from the caller afterwards. The box has
 * to cover the region where the distance is negative, so a change to a formula needs a matching
 * change to its bounds.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/glm.hpp>

namespace img {
namespace {

Box Grow(Box b, float by) { return {b.min - glm::vec2(by), b.max + glm::vec2(by)}; }
Box Merge(Box a, Box b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }
// Boxes that do not meet give a min beyond the max, which stands for an empty box.
Box Overlap(Box a, Box b) { return {glm::max(a.min, b.min), glm::min(a.max, b.max)}; }

Box BoundsOf(const std::vector<glm::vec2>& points) {
    // Starts inside out so that the first point sets both corners; an empty list leaves it that
    // way.
    Box b{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (glm::vec2 p : points) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float* along = nullptr) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point on the segment: from (0, 0) to (10, 0), the point (12, 0)
    // gets t = 1 and distance 2. A segment of no length counts as the point a.
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    if (along) *along = t;
    return glm::length(p - (a + ab * t));
}

}  // namespace

Shape Circle(glm::vec2 centre, float radius) {
    return {[=](glm::vec2 p) { return glm::length(p - centre) - radius; }, Grow({centre, centre}, radius)};
}

Shape Ellipse(glm::vec2 centre, glm::vec2 radii) {
    // Scaled-circle distance, corrected by the gradient so the edge stays one pixel soft.
    return {[=](glm::vec2 p) {
                const glm::vec2 q = (p - centre) / radii;
                const float k0 = glm::length(q);
                const float k1 = glm::length(q / radii);
                // With radii (4, 2), a point 6 to the right of the centre has k0 = 1.5 and k1 =
                // 0.375, giving 1.5 * 0.5 / 0.375 = 2. The centre itself would divide by zero, so
                // it gets the depth to the nearer edge.
                return k1 > 0.f ? k0 * (k0 - 1.f) / k1 : -std::min(radii.x, radii.y);
            },
            {centre - radii, centre + radii}};
}

Shape RoundRect(glm::vec2 min, glm::vec2 max, float radius) {
    const glm::vec2 centre = (min + max) * 0.5f;
    // The core left after taking the corner radius off each side. The radius must not exceed half
    // the shorter side, or this goes negative.
    const glm::vec2 half = (max - min) * 0.5f - glm::vec2(radius);
    return {[=](glm::vec2 p) {
                const glm::vec2 d = glm::abs(p - centre) - half;
                // The first term measures outside the core and the second inside it. For a 10 x 10
                // square with radius 2 the centre has d = (-3, -3), giving 0 - 3 - 2 = -5.
                return glm::length(glm::max(d, glm::vec2(0.f))) + std::min(std::max(d.x, d.y), 0.f) - radius;
            },
            {min, max}};
}

Shape Ring(glm::vec2 centre, float radius, float width) {
    return {[=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - width * 0.5f; },
            Grow({centre, centre}, radius + width * 0.5f)};
}

Shape Capsule(glm::vec2 a, glm::vec2 b, float radius) {
    return {[=](glm::vec2 p) { return SegmentDistance(p, a, b) - radius; }, Grow(Merge({a, a}, {b, b}), radius)};
}

Shape Tapered(glm::vec2 a, glm::vec2 b, float ra, float rb) {
    return {[=](glm::vec2 p) {
                float t = 0.f;
                const float d = SegmentDistance(p, a, b, &t);
                // The radius is read at the nearest point of the axis, so the distance is
                // approximate beside a slanted flank.
                return d - (ra + (rb - ra) * t);
            },
            Grow(Merge({a, a}, {b, b}), std::max(ra, rb))};
}

Shape Polygon(std::vector<glm::vec2> points) {
    // Taken before the points are moved into the closure, which leaves the parameter without them.
    const Box bounds = BoundsOf(points);
    return {[pts = std::move(points)](glm::vec2 p) {
                float best = 1e9f;
                bool inside = false;
                // j trails i and starts at the last point, so the closing edge is included. With
                // no points the loop does not run and everything counts as far outside.
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const glm::vec2 a = pts[j], b = pts[i];
                    best = std::min(best, SegmentDistance(p, a, b));
                    // Counts the edges crossed on the way right from p; an odd count means inside.
                    // Testing one end with > on each side counts a shared corner once and skips
                    // level edges, so the division never sees a.y equal to b.y.
                    if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) {
                        inside = !inside;
                    }
                }
                return inside ? -best : best;
            },
            bounds};
}

Shape Stroke(std::vector<glm::vec2> points, float width) {
    const Box bounds = Grow(BoundsOf(points), width * 0.5f);
    return {[pts = std::move(points), half = width * 0.5f](glm::vec2 p) {
                float best = 1e9f;
                // Fewer than two points make no segment, so nothing is inside.
                for (std::size_t i = 1; i < pts.size(); ++i)
                    best = std::min(best, SegmentDistance(p, pts[i - 1], pts[i]));
                return best - half;
            },
            bounds};
}

Shape TaperedStroke(const std::vector<glm::vec2>& points, float startWidth, float endWidth) {
    // Running length up to each point, so the width follows distance and not point count. At
    // lengths 0, 30 and 40, widths 8 to 4 give 5 at the middle point. The list must not be empty.
    std::vector<float> along(points.size(), 0.f);
    for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    const float total = std::max(along.back(), 1e-4f);
    const Box bounds = Grow(BoundsOf(points), std::max(startWidth, endWidth) * 0.5f);
    return {[pts = points, along = std::move(along), total, startWidth, endWidth](glm::vec2 p) {
                float best = 1e9f;
                for (std::size_t i = 1; i < pts.size(); ++i) {
                    float t = 0.f;
                    const float d = SegmentDistance(p, pts[i - 1], pts[i], &t);
                    const float s = (along[i - 1] + (along[i] - along[i - 1]) * t) / total;
                    // The width comes off before the comparison, because a segment whose axis is
                    // farther away can still have the nearer edge if it is wider there.
                    best = std::min(best, d - (startWidth + (endWidth - startWidth) * s) * 0.5f);
                }
                return best;
            },
            bounds};
}

Shape Union(Shape a, Shape b) {
    const Box bounds = Merge(a.bounds, b.bounds);
    return {[a = std::move(a.distance), b = std::move(b.distance)](glm::vec2 p) { return std::min(a(p), b(p)); },
            bounds};
}

Shape Subtract(Shape from, Shape cut) {
    // Cutting can only remove area, so the first shape's box still covers the result.
    const Box bounds = from.bounds;
    return {[a = std::move(from.distance), b = std::move(cut.distance)](glm::vec2 p) { return std::max(a(p), -b(p)); },
            bounds};
}

Shape Intersect(Shape a, Shape b) {
    const Box bounds = Overlap(a.bounds, b.bounds);
    return {[a = std::move(a.distance), b = std::move(b.distance)](glm::vec2 p) { return std::max(a(p), b(p)); },
            bounds};
}

Shape Inflate(Shape s, float amount) {
    const Box bounds = Grow(s.bounds, amount);
    return {[d = std::move(s.distance), amount](glm::vec2 p) { return d(p) - amount; }, bounds};
}

Shape Rotate(Shape s, glm::vec2 pivot, float angle, float scale) {
    const float c = std::cos(angle), sn = std::sin(angle);
    auto forward = [=](glm::vec2 p) {
        const glm::vec2 q = p - pivot;
        return pivot + glm::vec2(c * q.x - sn * q.y, sn * q.x + c * q.y) * scale;
    };
    std::vector<glm::vec2> corners{
        s.bounds.min, {s.bounds.max.x, s.bounds.min.y}, s.bounds.max, {s.bounds.min.x, s.bounds.max.y}};
    // The box round the turned corners covers the turned shape, though often with room to spare.
    for (glm::vec2& corner : corners) corner = forward(corner);
    return {[d = std::move(s.distance), pivot, c, sn, scale](glm::vec2 p) {
                const glm::vec2 q = (p - pivot) / scale;
                // The point is taken back into the unturned shape, and the distance is multiplied
                // by `scale` to return to design units. At scale 2 a circle of radius 5 on the
                // pivot sees a point 12 away as 6 away: 1 * 2 = 2. The scale must be above zero.
                return d(pivot + glm::vec2(c * q.x + sn * q.y, -sn * q.x + c * q.y)) * scale;
            },
            BoundsOf(corners)};
}

Shape MirrorX(Shape s, float axis) {
    // Mirroring swaps left and right, so the new minimum comes from the old maximum: about 64, x
    // from 10 to 30 becomes 98 to 118.
    const Box bounds{{2.f * axis - s.bounds.max.x, s.bounds.min.y}, {2.f * axis - s.bounds.min.x, s.bounds.max.y}};
    return {[d = std::move(s.distance), axis](glm::vec2 p) { return d({2.f * axis - p.x, p.y}); }, bounds};
}

Shape Symmetric(Shape s, float axis) {
    // Passes a copy, since the original is still needed for the union.
    Shape mirror = MirrorX(s, axis);
    return Union(std::move(s), std::move(mirror));
}

std::vector<glm::vec2> QuadBezier(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, int steps) {
    return Sample([=](float t) { return (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2; }, steps);
}

std::vector<glm::vec2> CubicBezier(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, int steps) {
    return Sample(
        [=](float t) {
            const float u = 1 - t;
            return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        },
        steps);
}

std::vector<glm::vec2> Sample(const std::function<glm::vec2(float)>& curve, int steps) {
    std::vector<glm::vec2> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    // Both ends are included, giving steps + 1 points; `steps` must be at least 1.
    for (int i = 0; i <= steps; ++i) points.push_back(curve(static_cast<float>(i) / static_cast<float>(steps)));
    return points;
}

std::vector<glm::vec2> Star(glm::vec2 centre, int points, float outer, float inner, float angle) {
    std::vector<glm::vec2> out;
    const float pi = 3.14159265f;
    for (int i = 0; i < points * 2; ++i) {
        // Taking off a quarter turn puts the first tip at the smallest y when `angle` is 0. Tips
        // and notches alternate, so 4 points give 8 corners, 45 degrees apart.
        const float a = angle - pi * 0.5f + pi * static_cast<float>(i) / static_cast<float>(points);
        const float r = (i % 2 == 0) ? outer : inner;
        out.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    return out;
}

std::vector<glm::vec2> Mirrored(std::vector<glm::vec2> halfOutline, float axis) {
    const std::size_t n = halfOutline.size();
    // Appends the mirrored points last to first, so the outline carries on from where the half
    // ends. n is fixed beforehand because the list grows in the loop.
    for (std::size_t i = n; i-- > 0;) halfOutline.push_back({2.f * axis - halfOutline[i].x, halfOutline[i].y});
    return halfOutline;
}

}  // namespace img
