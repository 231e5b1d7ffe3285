// The WAV reader behind Resources::Load<AudioClip>, on any bytes a sound file could hold. A
// clip it accepts must describe the bytes it keeps: a format the mixer plays, and no more
// sample frames than the data holds.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/AudioClip.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarsuvo_fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::shared_ptr<eng::Asset> asset =
        eng::AudioClip::Kind().decode("Sound/FuzzInput", std::string(tarsuvo_fuzz::Bytes(data, size)), error);
    if (!asset) {
        FUZZ_CHECK(!error.empty(), "a refused sound says nothing of why");
        return 0;
    }
    const auto& clip = static_cast<const eng::AudioClip&>(*asset);
    FUZZ_CHECK(clip.channels == 1 || clip.channels == 2, "accepted a channel count the mixer does not play");
    FUZZ_CHECK(clip.bitsPerSample == 8 || clip.bitsPerSample == 16, "accepted a sample size the mixer does not play");
    FUZZ_CHECK(clip.frequency > 0, "accepted a clip without a sample rate");
    FUZZ_CHECK(clip.bytes.size() == size, "the clip does not keep the file whole");
    const std::size_t frameBytes = static_cast<std::size_t>(clip.channels) * (clip.bitsPerSample / 8);
    FUZZ_CHECK(clip.samples <= size / frameBytes, "more sample frames than the file holds");
    FUZZ_CHECK(std::isfinite(clip.length) && clip.length >= 0.f, "a clip length that is not a duration");
    return 0;
}
