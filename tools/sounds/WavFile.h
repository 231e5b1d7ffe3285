#pragma once
// Writes 16-bit PCM WAV files, mono or stereo, at the synthesiser's rate.

#include <filesystem>
#include <string>

#include "tools/sounds/SynthKit.h"

namespace synth {

// False with `error` set when the file cannot be written. Samples are clamped to [-1, 1].
bool WriteMonoWav(const std::filesystem::path& file, const Buffer& samples, std::string& error);
// Both channels must have the same length.
bool WriteStereoWav(const std::filesystem::path& file, const Buffer& left, const Buffer& right, std::string& error);

}  // namespace synth
