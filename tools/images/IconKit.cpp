/*
 * Composes shared icon parts from Canvas, Shape and Paint. Parts go down from back to front, so
 * the order of the Fill and Draw calls decides what covers what. Gloss prepares its light on a
 * scratch canvas with the target's size and scale before laying it over the target. The point-list
 * helpers work on bare outlines, which a caller then turns into a Shape.
 */
#include "IconKit.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace img {

// The scale is pixels per design unit: 256 pixels give 256 / 128 = 2.
Canvas NewIcon(int pixels) { return Canvas(pixels, pixels, static_cast<float>(pixels) / kDesign); }

Canvas WithOutline(const Canvas& art, float outlinePixels) {
    Canvas out(art.width(), art.height(), art.scale());
    // With `outlinePixels` = 3 the shadow grows by 4.5 and is blurred by 4, against 3 and 1 for
    // the outline, so it shows past the outline that is drawn over it.
    out.Draw(art.Silhouette(outlinePixels + 1.5f, Hex(0x000000, 0.45f)).Blurred(outlinePixels + 1.f));
    out.Draw(art.Silhouette(outlinePixels, Hex(0x140c1e, 0.92f)).Blurred(1.f));
    out.Draw(art);
    return out;
}

void Stamp(Canvas& onto, const Canvas& symbol, float edgePixels) {
    onto.Draw(symbol.Silhouette(edgePixels, Hex(0x120a18, 0.7f)).Blurred(1.f));
    onto.Draw(symbol);
}

void Badge(Canvas& canvas, Color light, Color dark, Color rim) {
    canvas.Fill(Circle(kCentre, 56.f),
                Radial({50.f, 42.f}, 78.f, {{0.f, light}, {0.55f, Mix(light, dark, 0.6f)}, {1.f, dark}}));
    // The band covers radii 51 to 56 and so ends flush with the disc; the dark line after it
    // covers 49.25 to 50.75, just inside the rim.
    canvas.Fill(Ring(kCentre, 53.5f, 5.f), Linear({30.f, 10.f}, {100.f, 120.f}, rim, Mix(rim, dark, 0.55f)));
    canvas.Fill(Ring(kCentre, 50.f, 1.5f), Hex(0x000000, 0.25f));
    Gloss(canvas, Circle(kCentre, 50.f), {58.f, 34.f}, {36.f, 20.f}, 0.22f);
}

void Gloss(Canvas& canvas, const Shape& area, glm::vec2 centre, glm::vec2 radii, float opacity) {
    Canvas shine(canvas.width(), canvas.height(), canvas.scale());
    shine.Fill(Ellipse(centre, radii), Radial(centre - glm::vec2(0.f, radii.y * 0.3f), std::max(radii.x, radii.y),
                                              Hex(0xffffff, 1.f), Hex(0xffffff, 0.f)));
    // Clipping the scratch canvas confines the light to `area` without touching the art already on
    // `canvas`.
    shine.Clip(area);
    canvas.Draw(shine, opacity, Blend::Add);
}

void Sparkle(Canvas& canvas, glm::vec2 at, float size, Color color) {
    canvas.Fill(Circle(at, size * 0.9f), Radial(at, size * 0.9f, WithAlpha(color, 0.6f), WithAlpha(color, 0.f)), 1.f,
                Blend::Add);
    canvas.Fill(Polygon(Star(at, 4, size, size * 0.22f)), color, 1.f, Blend::Add);
}

std::vector<glm::vec2> SmoothClosed(const std::vector<glm::vec2>& points, int stepsPerSpan) {
    std::vector<glm::vec2> out;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Indices wrap round to close the curve; adding n before taking 1 away keeps the unsigned
        // index from going below zero at i = 0.
        const glm::vec2 p0 = points[(i + n - 1) % n], p1 = points[i], p2 = points[(i + 1) % n],
                        p3 = points[(i + 2) % n];
        // t starts at 0, which is p1 itself, and stops short of 1 because the next span starts
        // there. So 6 points at 8 steps give 48 points with no repeats.
        for (int s = 0; s < stepsPerSpan; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(stepsPerSpan);
            const float t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                                  (3.f * p1 - p0 - 3.f * p2 + p3) * t3));
        }
    }
    return out;
}

Shape Blade(const std::vector<glm::vec2>& spine, float maxWidth, bool bluntStart) {
    std::vector<glm::vec2> left, right;
    const std::size_t n = spine.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The direction comes from the neighbours on both sides, or from one side at the ends. The
        // spine needs at least two points, and those neighbours must differ, or there is no
        // direction to normalise.
        const glm::vec2 along = spine[std::min(i + 1, n - 1)] - spine[i > 0 ? i - 1 : 0];
        const glm::vec2 normal = glm::normalize(glm::vec2(-along.y, along.x));
        const float s = static_cast<float>(i) / static_cast<float>(n - 1);
        const float profile = bluntStart ? std::pow(1.f - s, 0.9f) : std::sin(kPi * s);
        // sin(kPi) can land slightly below zero in float; the floor keeps the two sides from
        // swapping at the tip.
        const float half = maxWidth * 0.5f * std::max(profile, 0.f);
        left.push_back(spine[i] + normal * half);
        right.push_back(spine[i] - normal * half);
    }
    // The right side is walked backwards so that the outline goes out along one side and returns
    // along the other instead of crossing itself.
    std::reverse(right.begin(), right.end());
    left.insert(left.end(), right.begin(), right.end());
    return Polygon(std::move(left));
}

std::vector<glm::vec2> Transformed(std::vector<glm::vec2> points, glm::vec2 pivot, float angle, float scale) {
    const float c = std::cos(angle), s = std::sin(angle);
    for (glm::vec2& p : points) {
        // Scaling and turning both happen relative to the pivot, which stays put: about (0, 0), a
        // quarter turn at scale 2 takes (1, 0) to (0, 2).
        const glm::vec2 q = (p - pivot) * scale;
        p = pivot + glm::vec2(c * q.x - s * q.y, s * q.x + c * q.y);
    }
    return points;
}

std::vector<glm::vec2> Offset(std::vector<glm::vec2> points, glm::vec2 by) {
    for (glm::vec2& p : points) p += by;
    return points;
}

}  // namespace img
