#pragma once
// The player's fingers, keys and mouse as the current frame sees them. Events are queued as
// they arrive (from the window's event sink, or injected by tests and automation) and applied
// all at once when the frame begins, so every component reads the same state for a whole
// frame: "pressed this frame" holds from the start of the frame the press arrived in until
// the start of the next. The mouse's left button is finger 0 as well, so touch code works on
// the desktop. Main thread only.
//
// Axes: "Mouse X" and "Mouse Y" are the mouse's movement this frame in pixels × 0.1,
// "Mouse ScrollWheel" is 0.1 a notch (up positive), "Horizontal" and "Vertical" are −1, 0 or 1
// from the arrow keys (not WASD: A is the attack key).

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

union SDL_Event;

namespace eng {

class Input {
public:
    static constexpr float kMouseAxisScale = 0.1f;     // axis units per pixel
    static constexpr float kScrollAxisScale = 0.1f;    // axis units per wheel notch
    static constexpr int kMouseButtonCount = 3;        // 0 left, 1 right, 2 middle

    // ---- touches
    static int touchCount();
    // The touch at `index` (0 ≤ index < touchCount); an all-zero touch and a log line otherwise.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // The touch of that finger, or nullptr.
    static const Touch* FindTouch(int fingerId);

    // ---- keys
    static bool GetKey(KeyCode key);        // held
    static bool GetKeyDown(KeyCode key);    // pressed this frame
    static bool GetKeyUp(KeyCode key);      // released this frame
    static bool anyKey();

    // ---- mouse
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();       // screen pixels, lower-left origin
    static glm::vec2 mouseScrollDelta();    // wheel notches this frame
    // Whether the left mouse button acts as finger 0 (on by default).
    static bool isMouseTouch();
    static void SetMouseTouch(bool mouseIsTouch);

    // ---- axes
    // 0 (and one log line per name) for a name that is not an axis.
    static float GetAxis(std::string_view axisName);

    // ---- feeding
    // An SDL event from the window; window coordinates become screen pixels, a finger's
    // normalised position is scaled by the screen. Controllers' events go to Gamepad.
    static void HandleEvent(const SDL_Event& event);
    // Takes the fingers' and the controllers' events off SDL's queue and handles them, leaving
    // every other event where it is: a run without a window has no window pump to bring them.
    static void PumpSdlInputEvents();
    static void InjectKey(KeyCode key, bool isDown);
    // Began adds the finger, Moved moves it, Ended/Canceled lift it; Stationary does nothing.
    static void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void InjectMouseButton(int button, bool isDown, glm::vec2 position);
    static void InjectMouseMove(glm::vec2 position);
    static void InjectScroll(glm::vec2 notches);
    // Lifts every finger and releases every key and button (the window lost the focus).
    static void ReleaseAll();

    // ---- frame (the input subsystem calls these)
    // Applies the queued events; the previous frame's presses, releases and deltas are over.
    static void BeginFrame();
    // Forgets everything, queued events too (a new world starts with nothing held).
    static void Reset();
};

}  // namespace eng
