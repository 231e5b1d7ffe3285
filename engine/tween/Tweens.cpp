/*
 * Builds tween records from the caller's getters and setters and passes them through Start to the
 * current world's TweenSystem, which owns them from then on. Empty callables or a missing world
 * are logged and yield an empty Tween handle. The stop and query functions look the system up
 * without creating it, so with no world, or no tween started in it so far, they report false or 0.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/ShakeTween.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TypingTween.h"
#include "engine/tween/ValueTween.h"

namespace eng {
namespace {

// Common body of the To overloads: T is deduced from the function types, and the callables are
// checked here because ValueTween calls them later without testing them.
template <typename T>
Tween StartValue(Tweens::Getter<T> getter, Tweens::Setter<T> setter, const T& end, float duration) {
    if (!getter || !setter) {
        Log::Error("Tween", "To: a tween needs both a getter and a setter; pass callables for both");
        return {};
    }
    return Tweens::Start(std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), end), duration);
}

}  // namespace

// Sets the duration before Add, overwriting any the record carried; NaN and infinity become 0 just
// as negative values do. With a duration of 0, Advance finishes a finite tween on its first step.
Tween Tweens::Start(std::unique_ptr<TweenRecord> tween, float duration) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Tween", "no world is running; create the World before starting tweens");
        return {};
    }
    // Durations come out of arithmetic on distances and speeds; one that falls below 0 means "at once".
    tween->duration = std::isfinite(duration) && duration > 0.f ? duration : 0.f;
    return TweenSystem::Of(*world).Add(std::move(tween));
}

Tween Tweens::To(Getter<float> getter, Setter<float> setter, float end, float duration) {
    return StartValue(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(Getter<glm::vec2> getter, Setter<glm::vec2> setter, const glm::vec2& end, float duration) {
    return StartValue(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(Getter<glm::vec3> getter, Setter<glm::vec3> setter, const glm::vec3& end, float duration) {
    return StartValue(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(Getter<glm::vec4> getter, Setter<glm::vec4> setter, const glm::vec4& end, float duration) {
    return StartValue(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(Getter<glm::quat> getter, Setter<glm::quat> setter, const glm::quat& end, float duration) {
    return StartValue(std::move(getter), std::move(setter), end, duration);
}

// At linear ease and progress 0.25, a text of ten characters shows floor(2.5) = 2 of them.
Tween Tweens::Typing(Setter<std::string> setter, std::string fullText, float duration) {
    if (!setter) {
        Log::Error("Tween", "Typing: no setter; pass the callable that shows the text");
        return {};
    }
    auto tween = std::make_unique<TypingTween>(std::move(setter), std::move(fullText));
    tween->ease = Ease::Linear;  // characters at an even pace
    return Start(std::move(tween), duration);
}

Tween Tweens::Shake(Getter<glm::vec3> getter, Setter<glm::vec3> setter, float duration, const glm::vec3& strength,
                    int vibrato, float randomness, bool fadeOut) {
    if (!getter || !setter) {
        Log::Error("Tween", "Shake: a shake needs both a getter and a setter; pass callables for both");
        return {};
    }
    // The constructor receives the duration as passed; Start later stores its own value, never
    // below 0, in the record.
    auto tween = std::make_unique<ShakeTween>(std::move(getter), std::move(setter), duration, strength, vibrato,
                                              randomness, fadeOut);
    tween->ease = Ease::Linear;  // the swings come at an even pace
    return Start(std::move(tween), duration);
}

int Tweens::KillAll(const Object* target, bool complete) {
    TweenSystem* system = TweenSystem::Find(World::Current());
    return system ? system->KillAll(target, complete) : 0;
}

bool Tweens::Kill(std::uint64_t id, bool complete) {
    TweenSystem* system = TweenSystem::Find(World::Current());
    // Ended tweens have left live_, so a stale id yields nullptr and the call returns false
    // instead of touching a dead record.
    TweenRecord* tween = system ? system->Lookup(id) : nullptr;
    if (!tween) return false;
    system->Kill(*tween, complete);
    return true;
}

bool Tweens::IsTweening(const Object* target) {
    const TweenSystem* system = TweenSystem::Find(World::Current());
    return system && system->IsTweening(target);
}

std::size_t Tweens::ActiveCount() {
    const TweenSystem* system = TweenSystem::Find(World::Current());
    // Counts paused and delayed tweens too, since they stay in live_ until retired.
    return system ? system->activeCount() : 0;
}

}  // namespace eng
