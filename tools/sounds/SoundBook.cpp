/*
 * Maps each sound name to the function that renders it, and derives pitch-shifted variants of
 * three of those sounds. A caller walks the span from SoundBook() and calls an entry's `make`, so
 * nothing is synthesised until then. The variant functions render their base sound afresh, then
 * resample both channels by a shared factor, which moves pitch and duration together.
 */
#include "tools/sounds/SoundBook.h"

#include <algorithm>
#include <cmath>

#include "game/core/PathData.h"
#include "game/framework/SoundManagerPitches.h"

namespace synth {

namespace {

// The buffer played `factor` times as fast: higher and shorter above 1, by linear interpolation.
Buffer Resampled(const Buffer& in, float factor) {
    // An empty channel stays empty, so a mono sound's missing right side survives; it also keeps
    // `in.size() - 1` below from wrapping round.
    if (in.empty()) return in;
    // Ten samples at factor 1.5 give 6 (6.67 truncated); the floor of 1 stops a tiny buffer from
    // vanishing.
    const std::size_t length = std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(in.size()) / factor));
    Buffer out(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double at = static_cast<double>(i) * factor;
        const std::size_t j = std::min(static_cast<std::size_t>(at), in.size() - 1);
        // At factor 0.5 the last of 20 outputs reads position 9.5 of 10 samples; the clamp makes
        // `k` equal `j`, so the final sample is held.
        const std::size_t k = std::min(j + 1, in.size() - 1);
        const double t = at - static_cast<double>(j);
        // At factor 1.5, output 3 reads position 4.5, the mean of samples 4 and 5.
        out[i] = static_cast<float>(in[j] * (1.0 - t) + in[k] * t);
    }
    return out;
}

Sound Repitched(Sound sound, float factor) {
    return {Resampled(sound.left, factor), Resampled(sound.right, factor)};
}

Sound MakePunchHigh() { return Repitched(MakePunch(), sound_pitches::kHighFactor); }
Sound MakePunchLow() { return Repitched(MakePunch(), sound_pitches::kLowFactor); }
Sound MakeHandWhooshHigh() { return Repitched(MakeHandWhoosh(), sound_pitches::kHighFactor); }
Sound MakeHandWhooshLow() { return Repitched(MakeHandWhoosh(), sound_pitches::kLowFactor); }
Sound MakeBiteHigh() { return Repitched(MakeBite(), sound_pitches::kHighFactor); }
Sound MakeBiteLow() { return Repitched(MakeBite(), sound_pitches::kLowFactor); }

}  // namespace

std::span<const Recipe> SoundBook() {
    // Static because the returned span only points at the array, which must outlive the call.
    static const Recipe kRecipes[] = {
        {PathData::Sound_BGM, &MakeTheme},
        {PathData::Sound_Eat, &MakeCrunch},
        {PathData::Sound_Click, &MakeClick},
        {PathData::Sound_GunFire, &MakeGunFire},
        {PathData::Sound_FireFire, &MakeFlameLoop},
        {PathData::Sound_UpLevel, &MakeLevelUp},
        {PathData::Sound_Warning, &MakeWarning},
        {PathData::Sound_OpenDoor, &MakeDoorRumble},
        {PathData::Sound_Atk_fist, &MakePunch},
        {PathData::Sound_Hand, &MakeHandWhoosh},
        {PathData::Sound_Win, &MakeWin},
        {PathData::Sound_Fail, &MakeFail},
        {PathData::Sound_Coin, &MakeCoin},
        {PathData::Sound_AddSpeed, &MakeSpeedUp},
        {PathData::Sound_ZEat, &MakeBite},
        {PathData::Sound_TunShi, &MakeGulp},
        {PathData::Sound_EatProp, &MakePropPickUp},
        {PathData::Sound_Light, &MakeLightSwell},
        {PathData::Sound_LightOver, &MakeLightRelease},
        {PathData::Sound_GetAward, &MakeAward},
        {"randomSound_1", &MakeBirds},
        {"randomSound_2", &MakeWindAndCall},
        // The blow sounds again at a higher and a lower pitch (SoundManagerPitches.h).
        {"atk_fist_hi", &MakePunchHigh},
        {"atk_fist_lo", &MakePunchLow},
        {"weapon-dragoff_hi", &MakeHandWhooshHigh},
        {"weapon-dragoff_lo", &MakeHandWhooshLow},
        {"Z_Eat_hi", &MakeBiteHigh},
        {"Z_Eat_lo", &MakeBiteLow},
    };
    return kRecipes;
}

}  // namespace synth
