/*
 * Turns the real seconds of a frame into scaled game time and hands that out in fixed steps.
 * BeginFrame fills an accumulator, then TakeFixedStep is called until it returns false; after a
 * true return the clock reports fixed-step time. The static getters read the current world's
 * clock, or defaults when there is none.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace eng {

void Clock::BeginFrame(double realDelta) {
    realDelta = std::max(0.0, realDelta);
    unscaledDelta_ = realDelta;
    unscaledTime_ += realDelta;
    // The cap comes before the scale: a 2 s hitch at scale 2 adds 0.6666 s of game time.
    delta_ = std::min(realDelta, static_cast<double>(maximumDeltaTime)) * timeScale_;
    time_ += delta_;
    fixedAccumulator_ += delta_;
    fixedStepsThisFrame_ = 0;
    ++frameCount_;
}

bool Clock::TakeFixedStep() {
    // A tiny tolerance keeps 0.02 s frames from drifting a step late through rounding.
    constexpr double kEpsilon = 1e-7;
    if (fixedAccumulator_ + kEpsilon < fixedDeltaTime) {
        inFixedStep_ = false;
        return false;
    }
    if (fixedStepsThisFrame_ >= maxFixedStepsPerFrame) {
        // Too far behind: drop the backlog instead of spiralling.
        fixedAccumulator_ = 0;
        inFixedStep_ = false;
        return false;
    }
    // The remainder carries over: a 0.05 s frame takes two 0.02 s steps and leaves 0.01 s.
    fixedAccumulator_ -= fixedDeltaTime;
    fixedTime_ += fixedDeltaTime;
    ++fixedStepsThisFrame_;
    inFixedStep_ = true;
    return true;
}

namespace {
Clock* CurrentClock() {
    World* world = World::Current();
    return world ? &world->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() { auto* c = CurrentClock(); return c ? c->deltaTime() : 0.f; }
float Time::unscaledDeltaTime() { auto* c = CurrentClock(); return c ? c->unscaledDeltaTime() : 0.f; }
float Time::time() { auto* c = CurrentClock(); return c ? static_cast<float>(c->time()) : 0.f; }
float Time::unscaledTime() { auto* c = CurrentClock(); return c ? static_cast<float>(c->unscaledTime()) : 0.f; }
float Time::realtimeSinceStartup() { return unscaledTime(); }
float Time::timeScale() { auto* c = CurrentClock(); return c ? c->timeScale() : 1.f; }
void Time::SetTimeScale(float scale) { if (auto* c = CurrentClock()) c->SetTimeScale(scale); }
float Time::fixedDeltaTime() { auto* c = CurrentClock(); return c ? c->fixedDeltaTime : 0.02f; }
long Time::frameCount() { auto* c = CurrentClock(); return c ? c->frameCount() : 0; }

}  // namespace eng
