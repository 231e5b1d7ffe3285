#pragma once
// Pieces the icons share: their canvases, the round badge, blades, smooth outlines, sparkles and the dark soft
// outline that keeps an icon readable over the bright 3D world.

#include <vector>

#include <glm/vec2.hpp>

#include "Canvas.h"

namespace img {

constexpr float kPi = 3.14159265f;
constexpr float kDesign = 128.f;  // every icon is drawn on a 128-unit square
constexpr glm::vec2 kCentre{64.f, 64.f};

// A transparent square of `pixels` pixels, drawn in 128 design units.
Canvas NewIcon(int pixels);
// The art over a dark outline `outlinePixels` thick and a faint shadow that fades beyond it.
Canvas WithOutline(const Canvas& art, float outlinePixels);
// Lays `symbol` over `onto` with a thin dark edge, so a symbol stands off its badge.
void Stamp(Canvas& onto, const Canvas& symbol, float edgePixels);
// The round backing of the buff icons: a shaded disc, a bright rim and a gloss.
void Badge(Canvas& canvas, Color light, Color dark, Color rim);
// A soft highlight across the upper part of `area`.
void Gloss(Canvas& canvas, const Shape& area, glm::vec2 centre, glm::vec2 radii, float opacity);
// Four-pointed twinkle of light.
void Sparkle(Canvas& canvas, glm::vec2 at, float size, Color color);

// A closed Catmull-Rom curve through `points`.
std::vector<glm::vec2> SmoothClosed(const std::vector<glm::vec2>& points, int stepsPerSpan = 8);
// A curve swollen in the middle and pointed at both ends (or only at the far end when `bluntStart`): slashes,
// feathers, horns, tusks, petals.
Shape Blade(const std::vector<glm::vec2>& spine, float maxWidth, bool bluntStart = false);
std::vector<glm::vec2> Transformed(std::vector<glm::vec2> points, glm::vec2 pivot, float angle, float scale = 1.f);
std::vector<glm::vec2> Offset(std::vector<glm::vec2> points, glm::vec2 by);

}  // namespace img
