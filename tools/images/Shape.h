#pragma once
// A filled region as a signed distance in design units (negative inside) plus the box it lives in, so a fill
// only visits the pixels it can touch. Distances need only be exact near the edge: that is where the
// anti-aliasing reads them.

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

namespace img {

struct Box {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};
};

class Shape {
public:
    std::function<float(glm::vec2)> distance;
    Box bounds;
};

// ---- primitives
Shape Circle(glm::vec2 centre, float radius);
Shape Ellipse(glm::vec2 centre, glm::vec2 radii);
Shape RoundRect(glm::vec2 min, glm::vec2 max, float radius);
Shape Ring(glm::vec2 centre, float radius, float width);
Shape Capsule(glm::vec2 a, glm::vec2 b, float radius);
// A capsule whose radius runs from `ra` at `a` to `rb` at `b` (claws, horns, tusks, tails).
Shape Tapered(glm::vec2 a, glm::vec2 b, float ra, float rb);
// Closed polygon, either winding, even-odd filled.
Shape Polygon(std::vector<glm::vec2> points);
// An open polyline of constant width.
Shape Stroke(std::vector<glm::vec2> points, float width);
// A polyline whose width runs from `startWidth` to `endWidth` along its length.
Shape TaperedStroke(const std::vector<glm::vec2>& points, float startWidth, float endWidth);

// ---- combinations
Shape Union(Shape a, Shape b);
Shape Subtract(Shape from, Shape cut);
Shape Intersect(Shape a, Shape b);
Shape Inflate(Shape s, float amount);
// Turns `s` by `angle` radians about `pivot`, then scales it by `scale` about `pivot`.
Shape Rotate(Shape s, glm::vec2 pivot, float angle, float scale = 1.f);
// Mirrors `s` across the vertical line x = axis (symmetric faces are drawn as one half).
Shape MirrorX(Shape s, float axis);
// `s` and its mirror image.
Shape Symmetric(Shape s, float axis);

// ---- point lists
std::vector<glm::vec2> QuadBezier(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, int steps = 24);
std::vector<glm::vec2> CubicBezier(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, int steps = 32);
std::vector<glm::vec2> Sample(const std::function<glm::vec2(float)>& curve,
                              int steps);  // t in 0..1
std::vector<glm::vec2> Star(glm::vec2 centre, int points, float outer, float inner, float angle = 0.f);
std::vector<glm::vec2> Mirrored(std::vector<glm::vec2> halfOutline,
                                float axis);  // closes a left half

}  // namespace img
