#pragma once
// One tween as the tween system holds it: its settings, its clock and its callbacks. What it
// drives (a value between two ends, a shake, typed-in text) is the subclass's business; the
// record only says how far along the current run is, through the easing curve.

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace eng {

class TweenRecord {
public:
    // Shared so that a callback can replace itself (or its tween's other callbacks) while it runs.
    using Callback = std::shared_ptr<const std::function<void()>>;

    // Frame deltas arrive as floats; summed up they can land a hair short of a run's end.
    static constexpr double kEndTolerance = 1e-5;

    virtual ~TweenRecord() = default;

    // ---- settings
    std::uint64_t id = 0;
    ObjectId target;                     // null: the tween drives no scene object
    Ease ease = kDefaultEase;
    float delay = 0.f;                   // seconds before the start value is read
    float duration = 0.f;                // seconds of one run
    int loops = 1;                       // runs in all; -1 runs forever
    LoopType loopType = LoopType::Restart;
    bool isRealTime = false;             // real time runs on through a time scale of 0
    Callback onUpdate, onComplete, onKill;

    // ---- state
    long createdFrame = 0;               // the frame it was made in; it first updates in the next one
    double delayElapsed = 0;
    double runTime = 0;                  // seconds into the current run
    int run = 0;                         // index of the current run
    bool isStarted = false;              // the delay is over and the start value was read
    bool isFinished = false;             // the last run reached its end
    bool isPaused = false;
    bool isDead = false;                 // killed or completed; swept after the update
    bool isYoyoFlipped = false;          // a changed end value turned a backward run forward
    unsigned revision = 0;               // bumped by every change of the motion

    // ---- the driven value
    // Reads the start value; called once, when the delay is over.
    virtual void Begin() = 0;
    // Writes the value at `eased` progress from the start (0) to the end (1) of a forward run.
    virtual void Write(float eased) = 0;
    // Replaces the end value (`end` points at a value of `type`), continuing from the value
    // last written, or from the property's own value with `snapStart`. False for a type the
    // tween does not drive.
    virtual bool ChangeEnd(const std::type_info& type, const void* end, bool snapStart);
    // What the tween drives, for misuse messages ("float", "vec3", "shake", "text").
    virtual const char* valueName() const = 0;

    // ---- clock
    // Plays `seconds` more of the runs; true when the last run has just ended.
    bool Advance(double seconds);
    // The eased progress of the current run, backward runs of a yoyo counted from the end.
    float EasedProgress() const;
    // Puts the clock at the end of the last run (of the current one, for a tween that loops forever).
    void JumpToEnd();
    // After ChangeEnd: a fresh forward run of `newDuration` seconds (negative: what was left of
    // the current run).
    void RestartRun(float newDuration);
    int completedLoops() const { return run + (isFinished ? 1 : 0); }
};

}  // namespace eng
