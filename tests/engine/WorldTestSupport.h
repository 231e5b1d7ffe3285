#pragma once
// Shared bits of the engine tests: a fresh world per test and a component that writes down
// every hook it receives.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng::test {

inline std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

class Recorder : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override {
        if (recordFixedUpdate) Note("FixedUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const char* hook) { HookLog().push_back(name() + "." + hook); }

    bool recordFixedUpdate = false;  // off by default: steps depend on the frame deltas
};

class WorldTest : public ::testing::Test {
protected:
    WorldTest() { HookLog().clear(); }
    void Frame(double dt = 1.0 / 60.0) { world.Tick(dt); }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world.Tick(dt);
    }
    // The hooks recorded so far, then forgets them.
    std::vector<std::string> TakeHooks() {
        std::vector<std::string> out;
        out.swap(HookLog());
        return out;
    }

    World world;
};

}  // namespace eng::test
