#pragma once
// Finds the fingers the camera and the HUD follow among the current frame's touches.

#include <memory>

#include "engine/input/Touch.h"

class InputUtils {
public:
    // Created on first use, kept for the life of the process.
    static InputUtils& Instance();
    static void ResetForTests();

    // The last touch of the current list; an all-zero touch when no finger is down.
    eng::Touch GetNewestTouch() const;
    // The first current touch of that finger; an all-zero touch and a log line when none.
    eng::Touch FindTouchInID(int touchID) const;

private:
    static inline std::unique_ptr<InputUtils> instance;
};
