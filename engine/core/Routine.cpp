/*
 * Builds the wait records that a routine leaves in its promise when it awaits. Timed waits carry
 * an absolute deadline, the current clock value plus the duration, while Until carries a condition
 * to poll.
 */
#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace eng {
namespace {

RoutineWait TimedWait(WaitKind kind, double until) {
    RoutineWait w;
    w.kind = kind;
    w.until = until;
    // Without a current world the frame stays 0, and the clock helpers below also read 0.
    if (World* world = World::Current()) w.frame = world->clock().frameCount();
    return w;
}

double GameNow() { return World::Current() ? World::Current()->clock().time() : 0.0; }
double RealNow() { return World::Current() ? World::Current()->clock().unscaledTime() : 0.0; }

}  // namespace

detail::WaitAwaiter WaitGame(float seconds) { return {TimedWait(WaitKind::GameSeconds, GameNow() + seconds)}; }
detail::WaitAwaiter WaitReal(float seconds) { return {TimedWait(WaitKind::RealSeconds, RealNow() + seconds)}; }
detail::WaitAwaiter NextFrame() { return {TimedWait(WaitKind::NextFrame, 0)}; }
detail::WaitAwaiter EndOfFrame() { return {TimedWait(WaitKind::EndOfFrame, 0)}; }

detail::WaitAwaiter Until(std::shared_ptr<const AsyncOperation> operation) {
    RoutineWait w = TimedWait(WaitKind::Until, 0);
    // A null operation counts as done. The captured pointer shares ownership, so the operation
    // lives at least as long as the wait.
    w.condition = [op = std::move(operation)] { return !op || op->isDone(); };
    return {std::move(w)};
}

detail::WaitAwaiter Until(std::function<bool()> predicate) {
    RoutineWait w = TimedWait(WaitKind::Until, 0);
    w.condition = std::move(predicate);
    return {std::move(w)};
}

}  // namespace eng
