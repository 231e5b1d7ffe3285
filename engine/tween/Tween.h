#pragma once
// The handle of a running tween: a small value holding the tween's id. Every call is safe at
// any time: once the tween has ended (completed, killed, or its target destroyed) it does
// nothing and the queries read "not active". Setters chain:
//
//   DoScale(view, 0.f, 0.25f).SetUpdate(true).OnComplete([this] { ... });
//
// A tween made during a frame first moves in the next frame; a tween made between frames
// moves in the next one. Its start value is read when its delay is over.

#include <cstdint>
#include <functional>
#include <typeinfo>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace eng {

class Object;
class TweenRecord;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::uint64_t id) : id_(id) {}

    std::uint64_t id() const { return id_; }

    // ---- settings
    Tween& SetEase(Ease ease);
    // Seconds (of the tween's own time, game or real) before it starts; only before it started.
    Tween& SetDelay(float seconds);
    // Real time runs on through a time scale of 0 (UI while paused); game time, the default, stops.
    Tween& SetUpdate(bool isRealTime);
    // `count` runs in all (-1: forever); the delay comes only before the first.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // The scene object the tween drives: the tween ends silently once it is destroyed, and
    // Tweens::KillAll(target) finds it. The Do... shortcuts set it themselves.
    Tween& SetTarget(const Object* target);

    // ---- callbacks, called on the main thread inside the tween update
    // After every value the tween writes (also the last one).
    Tween& OnUpdate(std::function<void()> callback);
    // Once, when the last run ends or the tween is killed with `complete`.
    Tween& OnComplete(std::function<void()> callback);
    // Once, when the tween ends by completing or being killed (not when its target went away).
    Tween& OnKill(std::function<void()> callback);

    // ---- control
    // Ends the tween where it is; with `complete` it first jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    Tween& Pause();
    Tween& Play();
    // Heads for `newEnd` from where the value is now, over `newDuration` seconds (negative: the
    // time left of the current run), easing afresh. The motion carries on from the value the tween
    // wrote last; `snapStartValue` reads the property instead, for a value something else moved
    // meanwhile. The type must be the tween's own value type.
    Tween& ChangeEndValue(float newEnd, float newDuration = -1.f, bool snapStartValue = false);
    Tween& ChangeEndValue(const glm::vec2& newEnd, float newDuration = -1.f, bool snapStartValue = false);
    Tween& ChangeEndValue(const glm::vec3& newEnd, float newDuration = -1.f, bool snapStartValue = false);
    Tween& ChangeEndValue(const glm::vec4& newEnd, float newDuration = -1.f, bool snapStartValue = false);
    Tween& ChangeEndValue(const glm::quat& newEnd, float newDuration = -1.f, bool snapStartValue = false);

    // ---- state
    // Not yet ended: waiting out its delay, running or paused.
    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds into the current run (the delay not counted), and seconds of one run.
    float elapsed() const;
    float duration() const;
    int completedLoops() const;

    friend bool operator==(const Tween& a, const Tween& b) = default;

private:
    TweenRecord* Record() const;
    Tween& ChangeEnd(const std::type_info& type, const char* typeName, const void* newEnd, float newDuration,
                     bool snapStartValue);

    std::uint64_t id_ = 0;  // 0: no tween
};

}  // namespace eng
