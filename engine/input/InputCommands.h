#pragma once
// The automation commands that play the devices themselves: each one posts the events a phone's
// screen or a game controller would, into SDL's queue, and pumps them at once, so what follows
// takes the whole path a player's input takes (SDL → Input → the event system and the game).
// The events are seen from the next frame on.
//
//   {"cmd":"touch","id":N,"phase":"down"|"move"|"up","x":X,"y":Y}
//        finger N (0..9) of a touch screen at window pixel (X, Y), origin top-left; a point
//        off the window is allowed (a finger lifted outside it) → "id", "phase", "fingers"
//        (the port's fingers still down). The window's size, or the screen's without a window.
//   {"cmd":"pad","axis":"leftx"|"lefty"|"rightx"|"righty"|"lefttrigger"|"righttrigger","value":V}
//   {"cmd":"pad","button":NAME,"phase":"down"|"up"}     any SDL controller button name
//   {"cmd":"pad","connect":B}     plugs the port's controller in (true) or pulls it out (false)
//        The first axis or button plugs in one virtual controller, which SDL's controller
//        layer sees as a real one → "connected", "controllers" (connected in all). From then
//        on controllers are heard whether or not the window has the keyboard focus.
// A down for a finger already down, a move or up for one that is not, an unknown button or
// axis, or pulling out a controller that is not in, are refused and change nothing.

namespace eng {

class AutomationCommands;

class InputCommands {
public:
    static constexpr int kMaxFingers = 10;
    static constexpr long long kTouchDevice = 0x7461;   // the port's touch screen, as SDL's touch id

    // Registers (or replaces) "touch" and "pad".
    static void Install(AutomationCommands& commands);
};

}  // namespace eng
