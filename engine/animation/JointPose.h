#pragma once
// The local pose of one joint, and the blend of two poses: positions and scales lerp,
// rotations slerp along the shorter arc.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

struct JointPose {
    // Which parts of a pose a clip or state animates (bits of a mask).
    static constexpr std::uint8_t kPosition = 1, kRotation = 2, kScale = 4;

    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};

    // `weight` 0 gives `from`, 1 gives `to`.
    static JointPose Blend(const JointPose& from, const JointPose& to, float weight) {
        JointPose out;
        out.position = from.position + (to.position - from.position) * weight;
        out.scale = from.scale + (to.scale - from.scale) * weight;
        out.rotation = Slerp(from.rotation, to.rotation, weight);
        return out;
    }

    static glm::quat Slerp(const glm::quat& a, glm::quat b, float t) {
        if (glm::dot(a, b) < 0.f) b = -b;  // q and -q are the same turn: take the short way
        return glm::normalize(glm::slerp(a, b, t));
    }
};

}  // namespace eng
