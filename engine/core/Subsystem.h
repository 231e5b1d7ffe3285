#pragma once
// A piece of the platform that the world steps with the frame: input, physics, navigation,
// animation, UI, tweens, audio, rendering. Each overrides the phases it needs; the world calls
// them in the order of `order` (then of registration) at these points of a frame:
//
//   BeginFrame  → [Start] → FixedUpdate* + FixedStep* → Update → AfterUpdate
//   → routines and delayed calls → Animate → LateUpdate → AfterLateUpdate → Render
//   → end-of-frame routines → EndFrame → destroys swept, scene switches

namespace eng {

class World;

class Subsystem {
public:
    virtual ~Subsystem() = default;

    virtual void BeginFrame() {}
    virtual void FixedStep(float /*fixedDelta*/) {}
    virtual void AfterUpdate() {}
    virtual void Animate() {}
    virtual void AfterLateUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Every object of the old scene has been destroyed; the new one is not built yet.
    virtual void OnSceneUnloaded() {}

    int order = 0;
};

}  // namespace eng
