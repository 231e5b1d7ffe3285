#pragma once
// One finger on the screen, as the frame sees it. Positions are screen pixels with the
// origin at the lower-left corner (x right, y up), like UI world positions.

#include <glm/vec2.hpp>

namespace eng {

enum class TouchPhase {
    Began,        // touched down this frame
    Moved,        // moved since the last frame
    Stationary,   // held without moving
    Ended,        // lifted this frame; gone next frame
    Canceled,     // taken away by the system (focus lost); gone next frame
};

struct Touch {
    int fingerId = 0;                  // small and stable while the finger is down; the mouse is 0
    glm::vec2 position{0.f};
    glm::vec2 deltaPosition{0.f};      // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 startPosition{0.f};      // where it touched down
    bool isNew = false;                // touched down this frame (phase may already be Moved or Ended)
};

}  // namespace eng
