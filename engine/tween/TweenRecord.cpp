/*
 * Moves a tween's clock through its runs and turns the position into the progress handed to the
 * subclass's Write. Advance changes run, runTime and isFinished, and EasedProgress reads them, so
 * it belongs after the clock has moved. A finished clock stays finished until RestartRun clears
 * the flag.
 */
#include "engine/tween/TweenRecord.h"

#include <algorithm>
#include <cmath>

namespace eng {
bool TweenRecord::ChangeEnd(const std::type_info&, const void*, bool) { return false; }

bool TweenRecord::Advance(double seconds) {
    if (isFinished) return true;
    if (duration <= 0.f) {
        // A run that takes no time: a finite tween is over at once; an endless one sits at its end.
        if (loops < 0) return false;
        run = loops - 1;
        isFinished = true;
        return true;
    }
    runTime += std::max(0.0, seconds);
    if (runTime + kEndTolerance < duration) return false;
    // Several short runs can end in one step: with duration 0.5, a runTime of 1.1 gives ended = 2,
    // so run grows by 2 and 0.1 s carries over.
    const double ended = std::floor((runTime + kEndTolerance) / duration);
    if (loops >= 0 && run + ended >= loops) {
        run = loops - 1;
        runTime = duration;
        isFinished = true;
        return true;
    }
    run += static_cast<int>(ended);
    runTime = std::max(0.0, runTime - ended * duration);
    return false;
}

float TweenRecord::EasedProgress() const {
    const double p = duration <= 0.f ? 1.0 : std::clamp(runTime / duration, 0.0, 1.0);
    const bool isBackward = loopType == LoopType::Yoyo && ((run + (isYoyoFlipped ? 1 : 0)) % 2 == 1);
    return EaseValue(ease, static_cast<float>(isBackward ? 1.0 - p : p));
}

void TweenRecord::JumpToEnd() {
    // For an unflipped Yoyo with loops = 2 the last run is 1, a backward one, so the tween ends on
    // its start value.
    if (loops >= 0) run = loops - 1;
    runTime = duration;
    isFinished = true;
}

void TweenRecord::RestartRun(float newDuration) {
    ++revision;
    if (!isStarted) {
        if (newDuration >= 0.f) duration = newDuration;
        return;
    }
    const double left = std::max(0.0, static_cast<double>(duration) - runTime);
    duration = newDuration >= 0.f ? newDuration : static_cast<float>(left);
    runTime = 0;
    isFinished = false;
    // The remaining motion always heads for the new end.
    if (loopType == LoopType::Yoyo) isYoyoFlipped = run % 2 == 1;
}

}  // namespace eng
