/*
 * Steps the tweens of one world once per frame and ends them through Retire, which marks the
 * record dead and removes its id from live_. AfterUpdate runs Step on the records, then erases the
 * dead ones from tweens_, which owns them. Callbacks may call Add, Lookup and Kill meanwhile,
 * since a retired record stays in memory until that sweep. Callbacks run inside a try block, and
 * an exception ends its tween through Fail.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRecord.h"

namespace eng {
namespace {

// Holds its own reference while it runs: the callback may replace itself on its tween.
void Call(const TweenRecord::Callback& callback) {
    if (!callback) return;
    const TweenRecord::Callback keep = callback;
    (*keep)();
}

}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) {}

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Of(World& world) {
    if (auto* system = world.GetSubsystem<TweenSystem>()) return *system;
    return *world.AddSubsystem<TweenSystem>(world);
}

TweenSystem* TweenSystem::Find(const World* world) { return world ? world->GetSubsystem<TweenSystem>() : nullptr; }

Tween TweenSystem::Add(std::unique_ptr<TweenRecord> tween) {
    tween->id = nextId_++;
    tween->createdFrame = world_.clock().frameCount();
    // live_ holds raw pointers to records owned by tweens_; growing the vector moves the
    // unique_ptrs, not the records, so these pointers stay valid.
    live_[tween->id] = tween.get();
    const Tween handle(tween->id);
    tweens_.push_back(std::move(tween));
    return handle;
}

TweenRecord* TweenSystem::Lookup(std::uint64_t id) const {
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : it->second;
}

void TweenSystem::Retire(TweenRecord& tween) {
    // A repeated call does nothing, so Fail may follow when a callback throws after the tween was
    // already retired.
    if (tween.isDead) return;
    tween.isDead = true;
    live_.erase(tween.id);
}

void TweenSystem::Fail(TweenRecord& tween, const char* what) {
    Log::Error("Tween", Str("a callback of a ", tween.valueName(), " tween failed: ", what, "; the tween ends"));
    Retire(tween);
}

bool TweenSystem::IsTargetGone(const TweenRecord& tween) {
    return !tween.target.IsNull() && !ObjectTable::Resolve(tween.target);
}

bool TweenSystem::Belongs(const TweenRecord& tween, const Object* target) {
    if (tween.target.IsNull()) return false;
    if (tween.target == target->id()) return true;
    // A GameObject also claims tweens whose target is one of its components; any other object
    // matches by its own id alone.
    if (!dynamic_cast<const GameObject*>(target)) return false;
    const auto* component = dynamic_cast<const Component*>(ObjectTable::Resolve(tween.target));
    return component && component->gameObject() == target;
}

void TweenSystem::Kill(TweenRecord& tween, bool complete) {
    if (tween.isDead) return;
    if (IsTargetGone(tween)) {
        Retire(tween);  // nothing left to write to, nor anyone to tell
        return;
    }
    try {
        if (complete) {
            if (!tween.isStarted) {
                // Write needs the start value and the end may depend on it, so a tween still in
                // its delay reads it before the jump.
                tween.Begin();
                tween.isStarted = true;
            }
            tween.JumpToEnd();
            tween.Write(tween.EasedProgress());
            // Retiring before the callbacks makes a Kill of the same tween from inside them return
            // at once, so neither callback runs twice.
            Retire(tween);
            Call(tween.onComplete);
        } else {
            Retire(tween);
        }
        Call(tween.onKill);
    } catch (const std::exception& e) {
        Fail(tween, e.what());
    } catch (...) {
        Fail(tween, "unknown exception");
    }
}

int TweenSystem::KillAll(const Object* target, bool complete) {
    if (!target) return 0;
    // Ids first: the callbacks of one may start or kill others.
    std::vector<std::uint64_t> ids;
    for (const auto& tween : tweens_) {
        if (!tween->isDead && Belongs(*tween, target)) ids.push_back(tween->id);
    }
    int killed = 0;
    for (std::uint64_t id : ids) {
        // An id whose tween was ended by an earlier callback is no longer found and isn't counted.
        if (TweenRecord* tween = Lookup(id)) {
            Kill(*tween, complete);
            ++killed;
        }
    }
    return killed;
}

bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& tween) { return !tween->isDead && Belongs(*tween, target); });
}

void TweenSystem::AfterUpdate() {
    // A nested call from a callback would sweep records that the outer loop is still using.
    if (isUpdating_) return;
    isUpdating_ = true;
    const Clock& clock = world_.clock();
    const float gameDelta = clock.deltaTime();
    const float realDelta = clock.unscaledDeltaTime();
    const long frame = clock.frameCount();
    // Tweens started by callbacks are appended; they wait for the next frame anyway.
    const std::size_t count = tweens_.size();
    // Indexing survives a callback's Add, which may reallocate tweens_ and would invalidate
    // iterators.
    for (std::size_t i = 0; i < count; ++i) Step(*tweens_[i], gameDelta, realDelta, frame);
    std::erase_if(tweens_, [](const auto& tween) { return tween->isDead; });
    isUpdating_ = false;
}

void TweenSystem::Step(TweenRecord& tween, float gameDelta, float realDelta, long frame) {
    if (tween.isDead || tween.createdFrame == frame) return;
    if (IsTargetGone(tween)) {
        Retire(tween);
        return;
    }
    if (tween.isPaused) return;
    double delta = tween.isRealTime ? realDelta : gameDelta;
    try {
        if (!tween.isStarted) {
            tween.delayElapsed += delta;
            if (tween.delayElapsed + TweenRecord::kEndTolerance < tween.delay) return;
            // Time beyond the delay goes into the first run: a delay of 0.5 with 0.53 elapsed
            // plays 0.03 s.
            delta = std::max(0.0, tween.delayElapsed - tween.delay);
            tween.Begin();
            tween.isStarted = true;
        }
        // Compared again after onUpdate: a RestartRun during the callback bumps revision, so the
        // old isOver no longer counts and the tween lives on.
        const unsigned revision = tween.revision;
        const bool isOver = tween.Advance(delta);
        tween.Write(tween.EasedProgress());
        Call(tween.onUpdate);
        // The callback may have killed the tween or sent it somewhere new.
        if (tween.isDead || tween.revision != revision || !isOver) return;
        Retire(tween);
        Call(tween.onComplete);
        Call(tween.onKill);
    } catch (const std::exception& e) {
        Fail(tween, e.what());
    } catch (...) {
        Fail(tween, "unknown exception");
    }
}

}  // namespace eng
