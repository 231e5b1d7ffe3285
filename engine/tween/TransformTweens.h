#pragma once
// Tween shortcuts for transforms. Each makes the transform the tween's target: the tween ends
// silently once the transform's object is destroyed, and Tweens::KillAll finds it through the
// transform or through its object. Durations are seconds of game time unless the handle's
// SetUpdate(true) says real time; angles are degrees.

#include <glm/vec3.hpp>

#include "engine/tween/Tween.h"

namespace eng {

class Transform;

// ---- position
Tween DoMove(Transform* transform, const glm::vec3& end, float duration);
Tween DoLocalMove(Transform* transform, const glm::vec3& end, float duration);
// One axis only; the other two keep whatever they are while the tween runs.
Tween DoMoveY(Transform* transform, float endY, float duration);
Tween DoLocalMoveY(Transform* transform, float endY, float duration);

// ---- scale (local)
Tween DoScale(Transform* transform, const glm::vec3& end, float duration);
Tween DoScale(Transform* transform, float uniformEnd, float duration);
Tween DoScaleX(Transform* transform, float endX, float duration);
Tween DoScaleY(Transform* transform, float endY, float duration);
Tween DoScaleZ(Transform* transform, float endZ, float duration);
// Jitters the scale around the scale it has when the shake starts and ends exactly on it.
// `strength`: largest change on each axis; `vibrato`: swings per second; `randomness`: degrees
// (0..180) by which each swing may turn from straight back; `fadeOut`: the swings die down.
// Draws from eng::Random, so a seeded run shakes the same way.
Tween DoShakeScale(Transform* transform, float duration, float strength, int vibrato = 10, float randomness = 90.f,
                   bool fadeOut = true);
Tween DoShakeScale(Transform* transform, float duration, const glm::vec3& strength, int vibrato = 10,
                   float randomness = 90.f, bool fadeOut = true);

// ---- rotation, along the shorter arc to the rotation of these Euler angles
Tween DoRotate(Transform* transform, const glm::vec3& eulerEnd, float duration);
Tween DoLocalRotate(Transform* transform, const glm::vec3& eulerEnd, float duration);
// Turns to face `worldPoint`, worked out from where the transform is when the tween starts.
Tween DoLookAt(Transform* transform, const glm::vec3& worldPoint, float duration,
               const glm::vec3& up = glm::vec3(0.f, 1.f, 0.f));

}  // namespace eng
