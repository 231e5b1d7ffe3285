#pragma once
// Game time runs scaled by the time scale and stops at 0; real time is unscaled and runs on
// through pauses. Both advance only when the world steps a frame, by the delta the caller
// gives it, so a test or an automation session advances them deterministically.

namespace eng {

class Clock {
public:
    // Starts a frame of `realDelta` seconds of real time.
    void BeginFrame(double realDelta);

    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : static_cast<float>(delta_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    long frameCount() const { return frameCount_; }

    // Fixed steps due this frame; called in a loop by the world.
    bool TakeFixedStep();
    void EndFixedSteps() { inFixedStep_ = false; }

    float fixedDeltaTime = 0.02f;   // game seconds per physics step
    float maximumDeltaTime = 0.3333f;  // a long frame counts as at most this much game time
    int maxFixedStepsPerFrame = 16;

private:
    double delta_ = 0, unscaledDelta_ = 0;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    int fixedStepsThisFrame_ = 0;
    float timeScale_ = 1.f;
    long frameCount_ = 0;
    bool inFixedStep_ = false;
};

// The clock of the current world, for code that reads time the way a game does.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();             // game seconds since start
    static float unscaledTime();     // real seconds since start
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static long frameCount();
};

}  // namespace eng
