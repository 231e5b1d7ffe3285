#pragma once

namespace eng {

// How a looping tween begins its next run.
enum class LoopType {
    Restart,  // jumps back to the start value and runs again
    Yoyo,     // runs back from the end to the start, then forward again, ...
};

}  // namespace eng
