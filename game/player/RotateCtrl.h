#pragma once
// Turns its object to face a target on the ground plane, a bounded angle per call, for scene
// wiring that wants a creature or a prop to swing round smoothly:
//   rotateCtrl->RotateToTarget(enemy->transform(), 0.1f);   // once per step, 0.1 rad per call

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Transform;
}
class PlayerCtrl;

class RotateCtrl : public eng::Component {
public:
    eng::Ref<PlayerCtrl> playerCtrl;   // the controller on the same object, if any; not otherwise used

    void Awake() override;

    // Turns the forward direction towards `node` (height ignored) by at most `speed` radians.
    void RotateToTarget(const eng::Transform* node, float speed);

    // `current` turned towards `target` by at most maxRadiansDelta, its length moved towards
    // the target's by at most maxMagnitudeDelta. A zero vector on either side moves straight.
    static glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                                   float maxMagnitudeDelta);
};
