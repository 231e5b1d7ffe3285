#pragma once
// Small vector helpers the leg creature shares. Nothing here divides by a zero length: a
// direction of a (nearly) zero vector is the zero vector, and an angle against one is 0.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Random.h"

namespace legmath {

inline constexpr float kTinyLength = 1e-6f;

inline glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > kTinyLength ? v / length : glm::vec3(0.f);
}

inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float k) { return a + (b - a) * k; }

inline float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Degrees between two directions; 0 when either has no length.
inline float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
    const float lengths = glm::length(a) * glm::length(b);
    if (lengths <= kTinyLength) return 0.f;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.f, 1.f)));
}

// A point inside the unit circle, uniformly.
inline glm::vec2 InsideUnitCircle() {
    const float angle = eng::Random::Value() * glm::two_pi<float>();
    const float radius = std::sqrt(eng::Random::Value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

// A point on the unit circle, uniformly.
inline glm::vec2 OnUnitCircle() {
    const float angle = eng::Random::Value() * glm::two_pi<float>();
    return {std::cos(angle), std::sin(angle)};
}

// A direction of unit length, uniformly.
inline glm::vec3 OnUnitSphere() {
    const float y = eng::Random::Range(-1.f, 1.f);
    const float ring = std::sqrt(std::max(0.f, 1.f - y * y));
    const glm::vec2 c = OnUnitCircle();
    return {c.x * ring, y, c.y * ring};
}

}  // namespace legmath
