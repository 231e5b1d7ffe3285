#include "engine/tween/ShakeTween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"

namespace eng {
namespace {

glm::vec3 RandomDirection() {
    for (;;) {
        const glm::vec3 v = Random::InsideUnitSphere();
        const float len = glm::length(v);
        if (len > 1e-3f) return v / len;
    }
}

// The reverse of `previous`, turned about a random axis by up to `maxDegrees`: a shake swings
// back and forth rather than wandering off to one side.
glm::vec3 NextDirection(const glm::vec3& previous, float maxDegrees) {
    const glm::vec3 back = -previous;
    glm::vec3 axis;
    do {
        axis = glm::cross(back, RandomDirection());
    } while (glm::length(axis) < 1e-3f);
    const float angle = glm::radians(Random::Range(-maxDegrees, maxDegrees));
    return glm::normalize(glm::angleAxis(angle, glm::normalize(axis)) * back);
}

}  // namespace

ShakeTween::ShakeTween(Getter getter, Setter setter, float shakeDuration, const glm::vec3& strength, int vibrato,
                       float randomness, bool fadeOut)
    : getter_(std::move(getter)), setter_(std::move(setter)) {
    const int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * shakeDuration));
    const float maxDegrees = std::clamp(randomness, 0.f, 180.f);
    points_.reserve(static_cast<std::size_t>(count));
    glm::vec3 direction = RandomDirection();
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) direction = NextDirection(direction, maxDegrees);
        const float fade = fadeOut ? static_cast<float>(count - 1 - i) / static_cast<float>(count - 1) : 1.f;
        points_.push_back(direction * strength * fade);
    }
    points_.emplace_back(0.f);
}

void ShakeTween::Begin() { start_ = getter_(); }

void ShakeTween::Write(float eased) { setter_(start_ + OffsetAt(eased)); }

glm::vec3 ShakeTween::OffsetAt(float progress) const {
    // An overshooting curve would push the path past its last point; the shake stays on it.
    progress = std::clamp(progress, 0.f, 1.f);
    if (progress >= 1.f) return glm::vec3(0.f);
    const float along = progress * static_cast<float>(points_.size());
    const auto segment = std::min(static_cast<std::size_t>(along), points_.size() - 1);
    const float f = along - static_cast<float>(segment);
    const glm::vec3 from = segment == 0 ? glm::vec3(0.f) : points_[segment - 1];
    return from * (1.f - f) + points_[segment] * f;
}

}  // namespace eng
