/*
 * Carries out the calls on a tween handle by finding the tween's record and changing it. The
 * handle holds only an id, so each call looks the record up again through the current world's
 * TweenSystem and does nothing, or returns a zero or false, when there is none. Most setters just
 * store a value in the record; Kill goes through the system, and the ChangeEndValue overloads meet
 * in ChangeEnd.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenSystem.h"

namespace eng {
namespace {

// An empty function becomes null, so passing one removes the callback set before. Setting a
// callback replaces the previous one; they do not add up.
TweenRecord::Callback Share(std::function<void()> callback) {
    if (!callback) return nullptr;
    return std::make_shared<const std::function<void()>>(std::move(callback));
}

}  // namespace

// The pointer is meant for the current call only. Do not store it, as the record can end between
// two calls.
TweenRecord* Tween::Record() const {
    if (id_ == 0) return nullptr;
    TweenSystem* system = TweenSystem::Find(World::Current());
    return system ? system->Lookup(id_) : nullptr;
}

// ---- settings

Tween& Tween::SetEase(Ease ease) {
    if (TweenRecord* r = Record()) r->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    TweenRecord* r = Record();
    if (!r) return *this;
    if (r->isStarted) {
        Log::Warning("Tween", "SetDelay: the tween has already started; set the delay right where the tween is made");
        return *this;
    }
    // Negative and NaN delays both fail the comparison and become 0.
    r->delay = seconds > 0.f ? seconds : 0.f;
    return *this;
}

Tween& Tween::SetUpdate(bool isRealTime) {
    if (TweenRecord* r = Record()) r->isRealTime = isRealTime;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenRecord* r = Record()) {
        // Any negative count means forever and 0 counts as one run: -5 gives -1, 0 gives 1, 3
        // gives 3.
        r->loops = count < 0 ? -1 : std::max(1, count);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    // Keeps the id rather than the pointer, so a destroyed target can be noticed; null clears the
    // target.
    if (TweenRecord* r = Record()) r->target = target ? target->id() : ObjectId{};
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenRecord* r = Record()) r->onUpdate = Share(std::move(callback));
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenRecord* r = Record()) r->onComplete = Share(std::move(callback));
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (TweenRecord* r = Record()) r->onKill = Share(std::move(callback));
    return *this;
}

// ---- control

void Tween::Kill(bool complete) {
    // Find needs no null check here, because Record has just found the same system. Do not use `r`
    // after this call.
    if (TweenRecord* r = Record()) TweenSystem::Find(World::Current())->Kill(*r, complete);
}

Tween& Tween::Pause() {
    if (TweenRecord* r = Record()) r->isPaused = true;
    return *this;
}

Tween& Tween::Play() {
    if (TweenRecord* r = Record()) r->isPaused = false;
    return *this;
}

// `newEnd` has lost its type, so `type` must describe exactly what it points to. The run is
// restarted only after the record accepts the type; on a mismatch its timing is left alone.
Tween& Tween::ChangeEnd(const std::type_info& type, const char* typeName, const void* newEnd, float newDuration,
                        bool snapStartValue) {
    TweenRecord* r = Record();
    if (!r) return *this;
    if (!r->ChangeEnd(type, newEnd, snapStartValue)) {
        Log::Error("Tween", Str("ChangeEndValue: this tween drives a ", r->valueName(), ", not a ", typeName,
                                "; pass an end value of the tween's own type"));
        return *this;
    }
    r->RestartRun(newDuration);
    return *this;
}

Tween& Tween::ChangeEndValue(float newEnd, float newDuration, bool snapStartValue) {
    return ChangeEnd(typeid(float), "float", &newEnd, newDuration, snapStartValue);
}
Tween& Tween::ChangeEndValue(const glm::vec2& newEnd, float newDuration, bool snapStartValue) {
    return ChangeEnd(typeid(glm::vec2), "vec2", &newEnd, newDuration, snapStartValue);
}
Tween& Tween::ChangeEndValue(const glm::vec3& newEnd, float newDuration, bool snapStartValue) {
    return ChangeEnd(typeid(glm::vec3), "vec3", &newEnd, newDuration, snapStartValue);
}
Tween& Tween::ChangeEndValue(const glm::vec4& newEnd, float newDuration, bool snapStartValue) {
    return ChangeEnd(typeid(glm::vec4), "vec4", &newEnd, newDuration, snapStartValue);
}
Tween& Tween::ChangeEndValue(const glm::quat& newEnd, float newDuration, bool snapStartValue) {
    return ChangeEnd(typeid(glm::quat), "quat", &newEnd, newDuration, snapStartValue);
}

// ---- state

bool Tween::IsActive() const { return Record() != nullptr; }

// Also true while the delay is still running, since only the pause flag is checked.
bool Tween::IsPlaying() const {
    const TweenRecord* r = Record();
    return r && !r->isPaused;
}

// 0 can mean just started or already ended; IsActive tells them apart.
float Tween::elapsed() const {
    const TweenRecord* r = Record();
    return r ? static_cast<float>(r->runTime) : 0.f;
}

float Tween::duration() const {
    const TweenRecord* r = Record();
    return r ? r->duration : 0.f;
}

// Falls back to 0 once the tween has ended, so read it before then.
int Tween::completedLoops() const {
    const TweenRecord* r = Record();
    return r ? r->completedLoops() : 0;
}

}  // namespace eng
