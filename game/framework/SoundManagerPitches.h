#pragma once
// The blow sounds the sound generator also makes at a higher and a lower pitch, as
// "<name>_hi" and "<name>_lo": the mixer cannot change a clip's pitch, so a bite varies by
// playing one of the three recordings in turn. Plain data, shared by the generator.

#include <string_view>

namespace sound_pitches {

inline constexpr std::string_view kVariedSounds[] = {"atk_fist", "weapon-dragoff", "Z_Eat"};
inline constexpr std::string_view kHighSuffix = "_hi";
inline constexpr std::string_view kLowSuffix = "_lo";
inline constexpr float kHighFactor = 1.08f;   // played this much faster: higher and shorter
inline constexpr float kLowFactor = 0.93f;

constexpr bool IsVaried(std::string_view name) {
    for (std::string_view varied : kVariedSounds) {
        if (varied == name) return true;
    }
    return false;
}

}  // namespace sound_pitches
