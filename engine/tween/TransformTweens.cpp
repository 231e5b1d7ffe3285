/*
 * Builds tweens that move, scale, shake or turn a transform. Most shortcuts check the pointer,
 * then give Targeted a getter, a setter and a fixed end value; the shake and DoLookAt go to Tweens
 * by their own routes because their path or end is not a plain value. A null transform is logged
 * and yields an empty handle, on which further chained calls do nothing.
 */
#include "engine/tween/TransformTweens.h"

#include <memory>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/ValueTween.h"

namespace eng {
namespace {

// The getters and setters hold the raw transform: the tween system resolves the target's handle
// before every call and ends the tween once the transform is gone.
bool Check(const Transform* transform, const char* shortcut) {
    if (transform) return true;
    Log::Error("Tween", Str(shortcut, ": no transform; pass the transform of a live object"));
    return false;
}

// T is the tween's value type, and a later ChangeEndValue must pass the same one: DoMoveY runs on
// float, DoMove on vec3. SetTarget returns a reference to the temporary handle, so the result is
// returned by value, which copies the id in time.
template <typename T>
Tween Targeted(Transform* t, Tweens::Getter<T> getter, Tweens::Setter<T> setter, const T& end, float duration) {
    return Tweens::To(std::move(getter), std::move(setter), end, duration).SetTarget(t);
}

// `axis` indexes the vector: 0 is x, 1 is y, 2 is z. `shortcut` is only the caller's name for the
// log.
Tween ScaleAxis(Transform* t, int axis, float end, float duration, const char* shortcut) {
    if (!Check(t, shortcut)) return {};
    return Targeted<float>(
        t, [t, axis] { return t->localScale()[axis]; },
        [t, axis](const float& v) {
            // Reading the whole scale on each write lets DoScaleX and DoScaleY run on one
            // transform together without undoing each other.
            glm::vec3 s = t->localScale();
            s[axis] = v;
            t->SetLocalScale(s);
        },
        end, duration);
}

}  // namespace

// ---- position

Tween DoMove(Transform* t, const glm::vec3& end, float duration) {
    if (!Check(t, "DoMove")) return {};
    return Targeted<glm::vec3>(
        t, [t] { return t->position(); }, [t](const glm::vec3& p) { t->SetPosition(p); }, end, duration);
}

Tween DoLocalMove(Transform* t, const glm::vec3& end, float duration) {
    if (!Check(t, "DoLocalMove")) return {};
    return Targeted<glm::vec3>(
        t, [t] { return t->localPosition(); }, [t](const glm::vec3& p) { t->SetLocalPosition(p); }, end, duration);
}

Tween DoMoveY(Transform* t, float endY, float duration) {
    if (!Check(t, "DoMoveY")) return {};
    return Targeted<float>(
        t, [t] { return t->position().y; },
        [t](const float& y) {
            // The position is read again on each write: at (3, 1, 5) a y of 2 writes (3, 2, 5),
            // even if x and z have moved since the start.
            glm::vec3 p = t->position();
            p.y = y;
            t->SetPosition(p);
        },
        endY, duration);
}

Tween DoLocalMoveY(Transform* t, float endY, float duration) {
    if (!Check(t, "DoLocalMoveY")) return {};
    return Targeted<float>(
        t, [t] { return t->localPosition().y; },
        [t](const float& y) {
            glm::vec3 p = t->localPosition();
            p.y = y;
            t->SetLocalPosition(p);
        },
        endY, duration);
}

// ---- scale

Tween DoScale(Transform* t, const glm::vec3& end, float duration) {
    if (!Check(t, "DoScale")) return {};
    return Targeted<glm::vec3>(
        t, [t] { return t->localScale(); }, [t](const glm::vec3& s) { t->SetLocalScale(s); }, end, duration);
}

// The tween still runs on vec3, so a later ChangeEndValue needs a vec3, not a float. The null
// check is left to the other overload.
Tween DoScale(Transform* t, float uniformEnd, float duration) { return DoScale(t, glm::vec3(uniformEnd), duration); }

Tween DoScaleX(Transform* t, float endX, float duration) { return ScaleAxis(t, 0, endX, duration, "DoScaleX"); }
Tween DoScaleY(Transform* t, float endY, float duration) { return ScaleAxis(t, 1, endY, duration, "DoScaleY"); }
Tween DoScaleZ(Transform* t, float endZ, float duration) { return ScaleAxis(t, 2, endZ, duration, "DoScaleZ"); }

// Equal strength on the axes does not make the shake uniform, because each offset has a random
// direction: (0.6, 0, 0.8) at strength 0.5 changes the scale by (0.3, 0, 0.4) before any fading.
Tween DoShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DoShakeScale(t, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween DoShakeScale(Transform* t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                   bool fadeOut) {
    if (!Check(t, "DoShakeScale")) return {};
    return Tweens::Shake([t] { return t->localScale(); }, [t](const glm::vec3& s) { t->SetLocalScale(s); }, duration,
                         strength, vibrato, randomness, fadeOut)
        .SetTarget(t);
}

// ---- rotation

Tween DoRotate(Transform* t, const glm::vec3& eulerEnd, float duration) {
    // The angles become a quaternion once, at this call. A full turn is therefore lost: (0, 360,
    // 0) is the same rotation as (0, 0, 0). A later ChangeEndValue must pass a quaternion, not
    // angles.
    if (!Check(t, "DoRotate")) return {};
    return Targeted<glm::quat>(
        t, [t] { return t->rotation(); }, [t](const glm::quat& q) { t->SetRotation(q); }, Transform::Euler(eulerEnd),
        duration);
}

Tween DoLocalRotate(Transform* t, const glm::vec3& eulerEnd, float duration) {
    if (!Check(t, "DoLocalRotate")) return {};
    return Targeted<glm::quat>(
        t, [t] { return t->localRotation(); }, [t](const glm::quat& q) { t->SetLocalRotation(q); },
        Transform::Euler(eulerEnd), duration);
}

Tween DoLookAt(Transform* t, const glm::vec3& worldPoint, float duration, const glm::vec3& up) {
    if (!Check(t, "DoLookAt")) return {};
    // The identity quaternion (w comes first) only fills the end value until endAtStart supplies
    // the real one.
    auto tween = std::make_unique<ValueTween<glm::quat>>([t] { return t->rotation(); },
                                                         [t](const glm::quat& q) { t->SetRotation(q); },
                                                         glm::quat(1.f, 0.f, 0.f, 0.f));
    // Runs after this function has returned, so the point and up vector are captured by copy. The
    // point is fixed: the tween does not follow an object that moves away from it.
    tween->endAtStart = [t, worldPoint, up](const glm::quat& start) {
        const glm::vec3 direction = worldPoint - t->position();
        // Standing on the point: there is nothing to face, so the tween holds still.
        if (glm::length(direction) < 1e-6f) return start;
        return Transform::LookRotation(direction, up);
    };
    // endAtStart has to be set before this line, since the move leaves `tween` empty.
    return Tweens::Start(std::move(tween), duration).SetTarget(t);
}

}  // namespace eng
