#pragma once
// The automation commands that touch the UI as a player would, through the event system:
//   {"cmd":"tap","name":N}             click the first active, interactable button or toggle
//                                      named N: a press and release at its middle → "position"
//   {"cmd":"toggle","name":N,"value":B}  click the toggle named N if it is not B yet → "isOn", "changed"
//   {"cmd":"drag","dx":X,"dy":Y}       one finger down at the screen's middle (or "x","y"),
//                                      moved by (X, Y) pixels over "frames" frames (6, at most
//                                      600), lifted; start and end on the screen; the frames
//                                      run inside the command → "target", "frames"
//   {"cmd":"joystick","x":X,"y":Y}     hold the virtual joystick at that push (−1..1 each) until
//                                      the next joystick command; 0,0 lets go → "thumbDistance"
//   {"cmd":"key","key":K,"action":"down"|"up"}   a key, seen from the next frame on
//   {"cmd":"text","name":N}            → "text" of the first active Text named N, or of the
//                                      first Text under the first active object named N
//   {"cmd":"focus"}                    → "screen" the focus ring is on and the "focused" control's
//                                      name (null for either when there is none)
// A blocked event system (switched off, or none in the scene) refuses tap, toggle, drag and
// joystick; refused commands change nothing.

#include <functional>

namespace eng {

class AutomationCommands;
class World;

class UiCommands {
public:
    // Pointer ids of the commands' virtual pointers, far from any finger's.
    static constexpr int kTapPointerId = 1000;
    static constexpr int kJoystickPointerId = 1001;
    static constexpr int kDragFingerId = 0;   // a finger of Input, as a player's first finger
    static constexpr int kDefaultDragFrames = 6;
    static constexpr int kMaxDragFrames = 600;

    struct Host {
        World* world = nullptr;
        int fps = 60;                          // frames a second for the frames drag runs
        std::function<bool()> isQuitting;      // a drag stops early once this is true
    };

    // Registers (or replaces) the seven commands; `host.world` must outlive them.
    static void Install(AutomationCommands& commands, Host host);
};

// The app's start-up for the UI: the input and UI systems on the world, and the commands
// above in the automation table.
void RegisterUiCommands(World& world, int fps);

}  // namespace eng
