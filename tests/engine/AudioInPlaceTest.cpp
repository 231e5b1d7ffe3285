// A clip already in the sound device's format (44.1 kHz, 16-bit, stereo) is played from its
// own samples, so a long piece of music is in memory once; any other clip is converted into a
// chunk of the mixer's own. The chunk of an in-place clip keeps the clip alive while a channel
// plays it, and is freed once it is not playing or nobody else holds the clip.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/audio/MixerBackend.h"

namespace eng::test {
namespace {

// A 16-bit PCM WAV with a "LIST" chunk before the samples and `padding` stray bytes after the
// last whole frame, as editors write them.
std::string Wav(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames, std::uint32_t padding = 0) {
    std::string b;
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const std::uint32_t block = 2u * channels;
    const std::uint32_t data = frames * block + padding;
    b += "RIFF";
    u32(4 + 24 + 14 + 8 + data + (data & 1));
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * block);
    u16(block);
    u16(16);
    b += "LIST";
    u32(6);
    b += "INFOab";
    b += "data";
    u32(data);
    for (std::uint32_t i = 0; i < frames * channels; ++i) u16(static_cast<std::uint16_t>(i * 37u));
    b.append(padding, '\x7f');
    if (data & 1) b.push_back('\0');
    return b;
}

std::shared_ptr<AudioClip> Clip(std::string bytes) {
    std::string error;
    auto clip = AudioClip::FromWav(std::move(bytes), error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

TEST(AudioClipSamples, PcmIsTheWholeFramesOfTheDataChunk) {
    const struct {
        std::uint16_t channels;
        std::uint32_t frames, padding;
    } cases[] = {{2, 100, 0}, {1, 33, 1}, {2, 7, 3}};
    for (const auto& c : cases) {
        auto clip = Clip(Wav(22050, c.channels, c.frames, c.padding));
        ASSERT_TRUE(clip);
        const std::span<const std::uint8_t> pcm = clip->pcm();
        EXPECT_EQ(pcm.size(), c.frames * 2u * c.channels) << c.channels << "/" << c.frames << "/" << c.padding;
        ASSERT_GE(pcm.size(), 4u);
        // The first sample is 0, the second 37 (little-endian): the samples, not the header.
        EXPECT_EQ(pcm[0], 0);
        EXPECT_EQ(pcm[1], 0);
        EXPECT_EQ(pcm[2], 37);
        EXPECT_EQ(pcm.data(), clip->bytes.data() + clip->dataOffset);
    }
}

class MixerInPlace : public ::testing::Test {
protected:
    MixerInPlace() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        mixer = MixerBackend::Open(4, error);
        EXPECT_TRUE(mixer) << error;
    }
    std::unique_ptr<MixerBackend> mixer;
};

TEST_F(MixerInPlace, OnlyAClipInTheDevicesFormatPlaysFromItsOwnSamples) {
    ASSERT_TRUE(mixer);
    const struct {
        std::uint32_t rate;
        std::uint16_t channels;
        bool isInPlace;
    } cases[] = {{44100, 2, true}, {44100, 1, false}, {22050, 2, false}};
    for (const auto& c : cases) {
        auto clip = Clip(Wav(c.rate, c.channels, 4410));
        ASSERT_TRUE(clip);
        EXPECT_FALSE(mixer->PlaysInPlace(*clip));
        EXPECT_TRUE(mixer->Start(0, clip, false, 1.f)) << c.rate << " Hz, " << c.channels << " channels";
        EXPECT_EQ(mixer->PlaysInPlace(*clip), c.isInPlace) << c.rate << " Hz, " << c.channels << " channels";
        mixer->Halt(0);
    }
}

TEST_F(MixerInPlace, AChunkHoldsItsClipOnlyWhilePlayingOrWhileOthersHoldIt) {
    ASSERT_TRUE(mixer);
    auto music = Clip(Wav(44100, 2, 44100));
    ASSERT_TRUE(music);
    std::weak_ptr<AudioClip> watch = music;
    ASSERT_TRUE(mixer->Start(1, music, true, 0.5f));
    ASSERT_TRUE(mixer->PlaysInPlace(*music));
    EXPECT_TRUE(mixer->IsBusy(1));

    // Still held elsewhere: a new clip's chunk leaves it alone.
    auto other = Clip(Wav(44100, 2, 100));
    ASSERT_TRUE(mixer->Start(2, other, false, 1.f));
    EXPECT_TRUE(mixer->PlaysInPlace(*music));
    EXPECT_TRUE(mixer->IsBusy(1));

    // Another in-place clip that has stopped playing loses its chunk at the next chunk made, so
    // the mixer does not keep it from being unloaded; playing it again makes a chunk at once.
    mixer->Halt(2);
    auto fourth = Clip(Wav(22050, 1, 100));
    ASSERT_TRUE(mixer->Start(2, fourth, false, 1.f));
    EXPECT_FALSE(mixer->PlaysInPlace(*other));
    EXPECT_EQ(other.use_count(), 1);
    EXPECT_TRUE(mixer->PlaysInPlace(*music)) << "still playing";
    ASSERT_TRUE(mixer->Start(2, other, false, 1.f));
    EXPECT_TRUE(mixer->PlaysInPlace(*other));

    // Let go: the samples stay while the chunk plays them, and go with it at the next chunk made.
    music.reset();
    EXPECT_FALSE(watch.expired()) << "the playing chunk still reads its samples";
    auto third = Clip(Wav(44100, 1, 100));
    ASSERT_TRUE(mixer->Start(3, third, false, 1.f));
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(mixer->IsBusy(1)) << "freeing the chunk stopped its channel";
}

}  // namespace
}  // namespace eng::test
