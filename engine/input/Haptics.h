#pragma once
// A short buzz of the device, for hits the player should feel. Phones expose their vibrator to
// SDL as a haptic device; a desktop usually has none, and a headless run never opens one, so
// there the call does nothing.
//   eng::Haptics::Vibrate(0.08f);

namespace eng {

class Haptics {
public:
    static void Vibrate(float seconds, float strength = 0.6f);
    // True once a device that can rumble has been opened.
    static bool IsAvailable();
};

}  // namespace eng
