/*
 * Turns a point into a position t along a gradient and looks that up in a list of colour stops;
 * only the solid paint skips the lookup. Each paint's closure owns its data, so it does not depend
 * on the arguments it was built from.
 */
#include "Paint.h"

#include <algorithm>
#include <utility>

#include <glm/glm.hpp>

namespace img {
namespace {

// The list must hold at least one stop, in rising order of `at`.
Color Sample(const std::vector<Stop>& stops, float t) {
    if (t <= stops.front().at) return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const float span = std::max(stops[i].at - stops[i - 1].at, 1e-6f);
            return Mix(stops[i - 1].color, stops[i].color, (t - stops[i - 1].at) / span);
        }
    }
    return stops.back().color;
}

}  // namespace

Paint Solid(Color c) {
    return {[c](glm::vec2) { return c; }};
}

Paint Linear(glm::vec2 from, glm::vec2 to, std::vector<Stop> stops) {
    const glm::vec2 axis = to - from;
    // The floor covers `from` equal to `to`: the dot product is then 0 and the first colour fills
    // everything.
    const float len2 = std::max(glm::dot(axis, axis), 1e-6f);
    return {[=, stops = std::move(stops)](glm::vec2 p) { return Sample(stops, glm::dot(p - from, axis) / len2); }};
}

Paint Linear(glm::vec2 from, glm::vec2 to, Color c0, Color c1) { return Linear(from, to, {{0.f, c0}, {1.f, c1}}); }

Paint Radial(glm::vec2 centre, float radius, std::vector<Stop> stops) {
    return {[=, stops = std::move(stops)](glm::vec2 p) { return Sample(stops, glm::length(p - centre) / radius); }};
}

Paint Radial(glm::vec2 centre, float radius, Color inner, Color outer) {
    return Radial(centre, radius, {{0.f, inner}, {1.f, outer}});
}

Paint Bevel(Shape shape, float depth, std::vector<Stop> stops) {
    return {[d = std::move(shape.distance), depth, stops = std::move(stops)](glm::vec2 p) {
        // Distances are negative inside, hence the minus: 3 units in with a depth of 6 gives t =
        // 0.5.
        return Sample(stops, -d(p) / depth);
    }};
}

}  // namespace img
