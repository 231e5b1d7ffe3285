#include "engine/input/Haptics.h"

#include <algorithm>

#include <SDL.h>

namespace eng {

namespace {

struct Device {
    SDL_Haptic* haptic = nullptr;
    bool hasTried = false;
};

Device& TheDevice() {
    static Device device;
    return device;
}

// Opens the first device that can rumble, once, and only in a windowed run: a headless run
// has no video subsystem and must not touch the hardware.
SDL_Haptic* OpenDevice() {
    Device& device = TheDevice();
    if (device.hasTried) return device.haptic;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    device.hasTried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            device.haptic = haptic;
            break;
        }
        SDL_HapticClose(haptic);
    }
    return device.haptic;
}

}  // namespace

void Haptics::Vibrate(float seconds, float strength) {
    SDL_Haptic* haptic = OpenDevice();
    if (!haptic || seconds <= 0.f) return;
    const auto ms = static_cast<Uint32>(seconds * 1000.f);
    SDL_HapticRumblePlay(haptic, std::clamp(strength, 0.f, 1.f), ms);
}

bool Haptics::IsAvailable() { return TheDevice().haptic != nullptr; }

}  // namespace eng
