#pragma once
// Starting and stopping tweens on the current world. A tween reads its start value through the
// getter when it starts (after its delay), then writes every frame through the setter until the
// end value is reached; durations are seconds of game time unless SetUpdate(true) says real
// time. Negative durations count as 0: the end value is written at the first update.
//
//   Tweens::To([this] { return fill; }, [this](float f) { SetFill(f); }, 1.f, 3.f)
//       .OnComplete([this] { Done(); });
//
// Shortcuts for engine types (DoMove, DoScale, ...) live beside the types' own tweens, e.g.
// TransformTweens.h; a new one is a getter and a setter passed to To, plus SetTarget.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/Tween.h"

namespace eng {

class Object;
class TweenRecord;

class Tweens {
public:
    template <typename T> using Getter = std::function<T()>;
    template <typename T> using Setter = std::function<void(const T&)>;

    // ---- value tweens (rotations turn along the shorter arc)
    static Tween To(Getter<float> getter, Setter<float> setter, float end, float duration);
    static Tween To(Getter<glm::vec2> getter, Setter<glm::vec2> setter, const glm::vec2& end, float duration);
    static Tween To(Getter<glm::vec3> getter, Setter<glm::vec3> setter, const glm::vec3& end, float duration);
    static Tween To(Getter<glm::vec4> getter, Setter<glm::vec4> setter, const glm::vec4& end, float duration);
    static Tween To(Getter<glm::quat> getter, Setter<glm::quat> setter, const glm::quat& end, float duration);

    // Types `fullText` in, starting from the empty text, one character (code point) at a time;
    // the setter is called whenever one more shows. Eased linearly unless SetEase says otherwise.
    static Tween Typing(Setter<std::string> setter, std::string fullText, float duration);

    // Jitters a value around its start and ends exactly on it (see ShakeTween.h for the
    // parameters). Eased linearly unless SetEase says otherwise.
    static Tween Shake(Getter<glm::vec3> getter, Setter<glm::vec3> setter, float duration, const glm::vec3& strength,
                       int vibrato = 10, float randomness = 90.f, bool fadeOut = true);

    // Starts a tween record built by a shortcut of its own kind; `duration` is one run.
    static Tween Start(std::unique_ptr<TweenRecord> tween, float duration);

    // ---- stopping
    // Kills every tween of `target` (and, for a scene object, of its components); with
    // `complete` each jumps to its end and calls OnComplete. Returns how many were running.
    static int KillAll(const Object* target, bool complete = false);
    // Kills one tween by id; false when it had already ended.
    static bool Kill(std::uint64_t id, bool complete = false);

    // ---- queries
    static bool IsTweening(const Object* target);
    static std::size_t ActiveCount();
};

}  // namespace eng
