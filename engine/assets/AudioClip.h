#pragma once
// A sound: "Sound/bgm" is Sound/bgm.wav, uncompressed PCM (8 or 16 bit, mono or stereo, any
// rate). The file's bytes are kept whole: the audio backend hands them to the mixer as they are,
// and plays a clip already in the sound device's format straight from its samples (pcm()).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace eng {

class AudioClip final : public Asset {
public:
    std::vector<std::uint8_t> bytes;   // the whole WAV file
    int channels = 0;                  // 1 or 2
    int frequency = 0;                 // samples per second per channel
    int bitsPerSample = 0;             // 8 or 16
    std::size_t samples = 0;           // sample frames (one value per channel each)
    float length = 0.f;                // seconds
    std::size_t dataOffset = 0;        // where the samples start in `bytes`
    std::size_t dataSize = 0;          // bytes of whole sample frames from there

    // The samples as stored (16-bit ones little-endian and signed, 8-bit ones unsigned).
    std::span<const std::uint8_t> pcm() const {
        return dataOffset + dataSize <= bytes.size() ? std::span<const std::uint8_t>(bytes).subspan(dataOffset, dataSize)
                                                     : std::span<const std::uint8_t>();
    }

    // Parses a WAV file; nullptr with `error` set when it is not one we can play.
    static std::shared_ptr<AudioClip> FromWav(std::string bytes, std::string& error);

    static const AssetKind& Kind();
};

}  // namespace eng
