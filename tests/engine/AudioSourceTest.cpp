/*
 * Checks how audio sources start, end, pause, change volume and give up their channels, both
 * through SDL_mixer and through a silent backend that only counts time. Tests build short tones in
 * memory, hang them on sources in a World, then advance that World by ticks and compare what the
 * source says with what the audio system or SDL_mixer counts. The parameterised tests run once per
 * backend, while the later ones use the silent backend for timing in exact steps. The backend
 * choice and the SDL driver variable are process-wide state, so they are set before any source is
 * made and put back afterwards.
 */
#include <SDL_mixer.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Prefab.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/WavFile.h"

namespace {

using eng::AudioClip;
using eng::AudioSource;
using eng::AudioSystem;
using eng::GameObject;
using eng::ObjectId;
using eng::World;

// A WAV file holding `seconds` of a quiet 440 Hz tone, 16-bit mono at 22.05 kHz.
std::string ToneWav(double seconds) {
    constexpr std::uint32_t kRate = 22050;
    // Adding 0.5 before the cast rounds to the nearest frame; a plain cast would turn a product
    // such as 6614.9999 into 6614. A 0.1 s tone comes to 2205 frames.
    const auto frames = static_cast<std::uint32_t>(seconds * kRate + 0.5);
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * 3.14159265358979 * 440.0 * i / kRate;
        // The peak of 2000 is about 6% of the 16-bit range, so the cast to int16_t cannot
        // overflow.
        samples[i] = static_cast<std::int16_t>(2000.0 * std::sin(phase));
    }
    return tarsuvo_test::MonoWav16(kRate, samples);
}

// Wraps the tone's bytes in a clip without touching the disk. FromWav sees only the bytes, so the
// path is filled in by hand. A decoding error is recorded as a test failure but does not end the
// test, and the caller then gets null.
std::shared_ptr<AudioClip> Tone(double seconds, const std::string& path = "Sound/tone") {
    std::string error;
    std::shared_ptr<AudioClip> clip = AudioClip::FromWav(ToneWav(seconds), error);
    EXPECT_TRUE(clip) << error;
    if (clip) clip->path = path;
    return clip;
}

// Creates an object with a source on it; a World must already exist, as Create is not told which
// one to use. The clip arrives only after the component has been added, so nothing sounds until
// the test calls Play. The returned pointer owns nothing and must not be used once the object is
// destroyed.
AudioSource* AddSource(const std::string& name, std::shared_ptr<AudioClip> clip, bool loop = false) {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->loop = loop;
    return source;
}

// ---------------------------------------------------------------------------------------------
// The same behaviour on both backends: SDL_mixer (under SDL's dummy driver, which plays in real
// time) and the silent one (which plays by the world's real-time clock alone).

enum class Backend { Mixer, Silent };

class AudioBackends : public ::testing::TestWithParam<Backend> {
protected:
    // The world member is built before this body runs, yet the backend is still chosen ahead of
    // the first source and the first call to System(). The final 1 makes setenv replace a driver
    // already named in the environment.
    AudioBackends() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioSystem::SetSilent(GetParam() == Backend::Silent);
    }
    // SetSilent is static, so its setting would otherwise leak into the next test. This body runs
    // before the world member is torn down.
    ~AudioBackends() override { AudioSystem::SetSilent(false); }

    // Serves as a getter: tests call it repeatedly and count on Install returning the system
    // already playing for this world, not a fresh one.
    AudioSystem& System() { return AudioSystem::Install(world); }
    bool isMixer() const { return GetParam() == Backend::Mixer; }

    // Steps the world until `done` holds or `seconds` of real time have gone by; returns the
    // real seconds stepped. On the mixer real time really passes (the device plays on the wall
    // clock); on the silent backend only the world's clock advances, a 60th of a second a frame.
    double StepUntil(const std::function<bool()>& done, double seconds) {
        using Clock = std::chrono::steady_clock;
        // Measured on the unscaled clock, because a test that sets the time scale to zero would
        // otherwise never reach its limit.
        const double start = world.clock().unscaledTime();
        Clock::time_point last = Clock::now();
        for (;;) {
            const double stepped = world.clock().unscaledTime() - start;
            // Tested before the first tick, so a condition that already holds returns 0 without
            // advancing the world. An empty `done` has to be skipped, since calling an empty
            // std::function throws. The result can exceed `seconds` by part of a frame.
            if ((done && done()) || stepped >= seconds) return stepped;
            if (isMixer()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const Clock::time_point now = Clock::now();
                // Ticks by the time measured, not by the 5 ms asked for, because a sleep may
                // overrun. Carrying `now` over into `last` makes the ticks add up to the wall
                // time, which keeps the world's clock level with the device.
                world.Tick(std::chrono::duration<double>(now - last).count());
                last = now;
            } else {
                world.Tick(1.0 / 60.0);
            }
        }
    }
    void Step(double seconds) { StepUntil({}, seconds); }

    // Channels making sound or paused: on the mixer, SDL_mixer's own count.
    int SoundingChannels() { return isMixer() ? Mix_Playing(-1) : System().busyChannelCount(); }

    World world;
};

TEST_P(AudioBackends, OpensThirtyTwoChannelsOnTheBackendAskedFor) {
    AddSource("Speaker", Tone(0.1));
    ASSERT_EQ(System().isSilent(), !isMixer()) << "under SDL_AUDIODRIVER=dummy the mixer must open";
    EXPECT_EQ(System().channelCount(), AudioSystem::kInitialChannels);
    if (isMixer()) {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // Mix_QuerySpec returns how many times the device has been opened, so 1 also shows that it
        // was not opened twice.
        ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
        EXPECT_EQ(frequency, 44100);
        EXPECT_EQ(channels, 2);
        // An argument of -1 asks for the number of channels without changing it.
        EXPECT_EQ(Mix_AllocateChannels(-1), AudioSystem::kInitialChannels);
    }
}

TEST_P(AudioBackends, OneShotPlaysOnRealTimeThenReportsNotPlaying) {
    world.clock().SetTimeScale(0.f);   // a paused game does not stop its sounds
    AudioSource* shot = AddSource("Gun", Tone(0.4, "Sound/GunFire"));
    shot->Play();
    EXPECT_TRUE(shot->isPlaying());
    EXPECT_EQ(SoundingChannels(), 1);

    // The 5 s limit only stops a stuck sound from hanging the test; the 0.4 s clip should end long
    // before it.
    const double heard = StepUntil([&] { return !shot->isPlaying(); }, 5.0);
    EXPECT_FALSE(shot->isPlaying()) << "still playing after " << heard << " s";
    // The lower bound is loose because the device consumes sound in buffers, and its end need not
    // match the clip's length to the millisecond.
    EXPECT_GE(heard, 0.2) << "a 0.4 s clip ended far too early";
    EXPECT_EQ(System().busyChannelCount(), 0);
    EXPECT_EQ(SoundingChannels(), 0);
    EXPECT_FLOAT_EQ(shot->time(), 0.f);
}

TEST_P(AudioBackends, LoopingSourcePlaysUntilStopped) {
    AudioSource* alarm = AddSource("Door", Tone(0.1, "Sound/Warning"), /*loop=*/true);
    alarm->Play();
    Step(0.35);   // well past three passes of the clip
    EXPECT_TRUE(alarm->isPlaying());
    // After 0.35 s the position must lie within the 0.1 s clip: time() wraps with each pass and
    // does not add up the passes.
    EXPECT_LT(alarm->time(), 0.1f);
    EXPECT_EQ(SoundingChannels(), 1);

    alarm->Stop();
    EXPECT_FALSE(alarm->isPlaying());
    EXPECT_EQ(SoundingChannels(), 0);
    // Gives the stopped loop time to start another pass, which would show up in the checks below.
    Step(0.05);
    EXPECT_FALSE(alarm->isPlaying());
    EXPECT_EQ(System().busyChannelCount(), 0);
}

TEST_P(AudioBackends, PauseHoldsTheSoundUntilUnPaused) {
    AudioSource* music = AddSource("BgMusic", Tone(0.2, "Sound/bgm"));
    music->Play();
    music->Pause();
    EXPECT_TRUE(music->isPaused());
    EXPECT_FALSE(music->isPlaying());
    // Read after Pause, so on the mixer the wall clock cannot move the position between this
    // reading and the later comparison.
    const float heldAt = music->time();

    Step(0.4);   // twice the clip's length: a running clip would have ended
    EXPECT_TRUE(music->isPaused());
    EXPECT_FLOAT_EQ(music->time(), heldAt);
    // A paused sound keeps its channel, so it still counts as one here even though isPlaying() is
    // false.
    EXPECT_EQ(SoundingChannels(), 1);
    if (isMixer()) {
        EXPECT_EQ(Mix_Paused(System().MainChannelOf(music->id())), 1);
    }

    music->UnPause();
    EXPECT_FALSE(music->isPaused());
    EXPECT_TRUE(music->isPlaying());
    StepUntil([&] { return !music->isPlaying(); }, 5.0);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(SoundingChannels(), 0);
}

TEST_P(AudioBackends, VolumeAndMuteReachThePlayingChannel) {
    AudioSource* music = AddSource("BgMusic", Tone(0.1), /*loop=*/true);
    music->volume = 0.5f;
    music->Play();
    // Looked up once and reused for all the cases, which works because volume and mute change the
    // channel's level without moving the sound elsewhere.
    const int channel = System().MainChannelOf(music->id());
    ASSERT_GE(channel, 0);
    EXPECT_FLOAT_EQ(System().ChannelVolume(channel), 0.5f);

    struct Case {
        float volume;
        bool mute;
        float heard;
    };
    // The level heard is the volume held to the range 0 to 1, or 0 when muted: 3 gives 1, -1 gives
    // 0, and 0.25 with mute gives 0.
    for (const Case c : {Case{0.25f, false, 0.25f}, Case{0.25f, true, 0.f}, Case{3.f, false, 1.f}, Case{-1.f, false, 0.f}}) {
        music->volume = c.volume;
        music->mute = c.mute;
        // One frame lets the system carry the new field values to the channel.
        world.Tick(1.0 / 60.0);
        EXPECT_FLOAT_EQ(System().ChannelVolume(channel), c.heard) << "volume " << c.volume << " mute " << c.mute;
        EXPECT_TRUE(music->isPlaying()) << "a muted or silent source still plays";
    }
}

TEST_P(AudioBackends, DeactivatingOrDestroyingTheSourceStopsItsSounds) {
    struct Case {
        const char* name;
        std::function<void(AudioSource*)> end;
        bool isAtOnce;   // false: Destroy takes effect at the end of the frame
    };
    const std::vector<Case> cases = {
        {"Stop", [](AudioSource* s) { s->Stop(); }, true},
        {"deactivate the object", [](AudioSource* s) { s->gameObject()->SetActive(false); }, true},
        {"deactivate the parent", [](AudioSource* s) { s->transform()->parent()->gameObject()->SetActive(false); }, true},
        {"disable the source", [](AudioSource* s) { s->SetEnabled(false); }, true},
        {"destroy the object at once", [](AudioSource* s) { eng::DestroyImmediate(s->gameObject()); }, true},
        {"destroy the object", [](AudioSource* s) { eng::Destroy(s->gameObject()); }, false},
        {"destroy the source", [](AudioSource* s) { eng::Destroy(s); }, false},
        {"destroy the parent", [](AudioSource* s) { eng::Destroy(s->transform()->parent()->gameObject()); }, false},
    };
    auto clip = Tone(0.1);
    for (const Case& c : cases) {
        // A Ref rather than a plain pointer, because one case destroys the parent; the check at
        // the end of the loop then finds it empty and skips the second destruction.
        const eng::Ref<GameObject> parent = GameObject::Create("Holder");
        AudioSource* source = AddSource("Speaker", clip, /*loop=*/true);
        source->transform()->SetParent(parent->transform());
        source->Play();
        source->PlayOneShot(Tone(0.5), 0.5f);   // a clip only the channel holds
        // Copied while the source is alive: several cases free it, and afterwards the system can
        // only be asked by id.
        const ObjectId id = source->id();
        ASSERT_EQ(SoundingChannels(), 2) << c.name;

        c.end(source);
        if (c.isAtOnce) {
            EXPECT_EQ(SoundingChannels(), 0) << c.name;
        }
        // Completes the deferred Destroy cases. A single 60th of a second is far too short for the
        // 0.5 s one-shot to run out, so an empty channel count means it was stopped.
        world.Tick(1.0 / 60.0);
        EXPECT_FALSE(System().IsPlaying(id)) << c.name;
        EXPECT_EQ(SoundingChannels(), 0) << c.name;
        EXPECT_EQ(System().busyChannelCount(), 0) << c.name;
        if (parent) eng::DestroyImmediate(parent.Get());
    }
    // Late reports from the device for the stopped channels must not touch anything freed,
    // nor end the sound that now plays on a reused channel.
    AudioSource* next = AddSource("Next", clip, /*loop=*/true);
    next->Play();
    Step(0.15);
    EXPECT_TRUE(next->isPlaying());
    EXPECT_EQ(SoundingChannels(), 1);
}

TEST_P(AudioBackends, MoreThanThirtyTwoSourcesAllPlay) {
    auto clip = Tone(0.1);
    std::vector<AudioSource*> sources;
    // Forty looping sources outnumber the initial channels, so the pool has to grow while sounds
    // are playing. The channel count is checked as at least 40, leaving the size of each growth
    // step open.
    for (int i = 0; i < 40; ++i) {
        sources.push_back(AddSource("Enemy" + std::to_string(i), clip, /*loop=*/true));
        sources.back()->Play();
    }
    Step(0.05);
    for (std::size_t i = 0; i < sources.size(); ++i) EXPECT_TRUE(sources[i]->isPlaying()) << "source " << i;
    EXPECT_GE(System().channelCount(), 40);
    EXPECT_EQ(SoundingChannels(), 40);
}

TEST_P(AudioBackends, WhenEveryChannelIsBusyTheOldestSoundIsCut) {
    tarsuvo_test::LogCapture log;
    auto clip = Tone(0.1);
    std::vector<AudioSource*> sources;
    // Two sources more than the pool can hold. Each of the last two takes the channel of the
    // oldest sound, so exactly sources 0 and 1 fall silent. No tick happens in between, which
    // leaves the order of the Play calls to decide age.
    for (int i = 0; i < AudioSystem::kMaxChannels + 2; ++i) {
        sources.push_back(AddSource("Crowd" + std::to_string(i), clip, /*loop=*/true));
        sources.back()->Play();
    }
    EXPECT_EQ(System().channelCount(), AudioSystem::kMaxChannels);
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    for (std::size_t i = 2; i < sources.size(); ++i) EXPECT_TRUE(sources[i]->isPlaying()) << "source " << i;
    EXPECT_EQ(SoundingChannels(), AudioSystem::kMaxChannels);
    // Two sounds were cut but one line is expected: the warning must not repeat for each cut.
    EXPECT_EQ(log.Count("channels are busy"), 1);
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioBackends, ::testing::Values(Backend::Mixer, Backend::Silent),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             // The returned text becomes part of the test's name, where GoogleTest
                             // allows no spaces or punctuation.
                             return info.param == Backend::Mixer ? std::string("Mixer") : std::string("Silent");
                         });

// ---------------------------------------------------------------------------------------------
// The silent backend's timing, to the frame, and what a source does around it.

class SilentAudio : public ::testing::Test {
protected:
    SilentAudio() { AudioSystem::SetSilent(true); }
    ~SilentAudio() override { AudioSystem::SetSilent(false); }

    World world;
};

TEST_F(SilentAudio, PlaysByTheWorldsRealClockAndPausesHoldIt) {
    world.clock().SetTimeScale(0.f);
    AudioSource* source = AddSource("Speaker", Tone(0.5));
    source->Play();
    // Four ticks of 0.1 s put the 0.5 s clip at 0.4 s. The paused second adds nothing, then 0.09 s
    // reaches 0.49 s, still playing, and 0.02 s more reaches 0.51 s, past the end.
    for (int i = 0; i < 4; ++i) world.Tick(0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);

    source->Pause();
    world.Tick(1.0);
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
    source->UnPause();

    world.Tick(0.09);
    EXPECT_TRUE(source->isPlaying());
    world.Tick(0.02);
    EXPECT_FALSE(source->isPlaying());
}

// The same call does two things: on a running sound Play goes back to 0, while on a paused one it
// carries on from 0.2 s, ignoring the 0.5 s spent paused.
TEST_F(SilentAudio, PlayRestartsARunningSoundAndResumesAPausedOne) {
    AudioSource* source = AddSource("Speaker", Tone(1.0), /*loop=*/true);
    source->Play();
    world.Tick(0.3);
    source->Play();
    EXPECT_NEAR(source->time(), 0.f, 1e-4f);

    world.Tick(0.2);
    source->Pause();
    world.Tick(0.5);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
}

TEST_F(SilentAudio, OneShotsPlayOverTheSourceAndStopWithIt) {
    AudioSource* source = AddSource("Player", Tone(1.0), /*loop=*/true);
    source->Play();
    source->PlayOneShot(Tone(0.2), 0.5f);
    source->PlayOneShot(Tone(0.2), 0.5f);
    AudioSystem& system = AudioSystem::Install(world);
    // One channel for the loop and one for each one-shot; a second one-shot neither replaces the
    // first nor interrupts the loop.
    EXPECT_EQ(system.busyChannelCount(), 3);

    world.Tick(0.25);   // the one-shots end, the loop goes on
    EXPECT_EQ(system.busyChannelCount(), 1);
    EXPECT_TRUE(source->isPlaying());

    source->PlayOneShot(Tone(0.2));
    // No time passes after the new one-shot starts, so only Stop can have emptied its channel.
    source->Stop();
    EXPECT_EQ(system.busyChannelCount(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudio, SoundsOfNobodyPlayOnceAndStopAllEndsEverything) {
    // Played without any source, so no object's life ends this sound; it stops when the clip runs
    // out or at StopAll.
    eng::Audio::PlayOneShot(Tone(0.2, "Sound/Click"), 0.7f);
    AudioSystem& system = AudioSystem::Install(world);
    EXPECT_EQ(system.busyChannelCount(), 1);
    world.Tick(0.25);
    EXPECT_EQ(system.busyChannelCount(), 0);

    AudioSource* music = AddSource("BgMusic", Tone(0.5), /*loop=*/true);
    music->Play();
    eng::Audio::PlayOneShot(Tone(0.2, "Sound/Click"));
    eng::Audio::StopAll();
    EXPECT_EQ(system.busyChannelCount(), 0);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(SilentAudio, PrefabSourceLoadsItsClipByPathAndPlaysOnEachEnable) {
    tarsuvo_test::TempAssetRoot assets;
    // Written before Instantiate, which loads the clip while building the object. The prefab names
    // it without the .wav extension.
    assets.Write("Sound/beep.wav", ToneWav(0.3));
    const nlohmann::json source = {{"type", "AudioSource"}, {"clip", "Sound/beep"}, {"loop", true},
                                   {"volume", 0.5},         {"mute", true},        {"playOnAwake", true}};
    GameObject* go = eng::Instantiate(eng::Prefab::FromJson({{"name", "Speaker"}, {"components", {source}}}, "Prefabs/Speaker"));
    ASSERT_NE(go, nullptr);
    auto* speaker = go->GetComponent<AudioSource>();
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(speaker->clip, nullptr);
    EXPECT_EQ(speaker->clip->path, "Sound/beep");
    EXPECT_NEAR(speaker->clip->length, 0.3f, 1e-3f);
    EXPECT_TRUE(speaker->loop);
    EXPECT_FLOAT_EQ(speaker->volume, 0.5f);
    EXPECT_TRUE(speaker->mute);
    // Already playing without a call to Play, because playOnAwake is set; mute does not prevent
    // that.
    EXPECT_TRUE(speaker->isPlaying());

    go->SetActive(false);
    EXPECT_FALSE(speaker->isPlaying());
    // playOnAwake acts on every activation, not just the first, so the loop starts again here.
    go->SetActive(true);
    EXPECT_TRUE(speaker->isPlaying());
}

TEST_F(SilentAudio, PlayingAnInactiveSourceOrNoClipIsRefusedWithTheFix) {
    tarsuvo_test::LogCapture log;
    AudioSource* empty = AddSource("Empty", nullptr);
    empty->Play();
    AudioSource* hidden = AddSource("Hidden", Tone(0.2));
    hidden->gameObject()->SetActive(false);
    hidden->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_FALSE(hidden->isPlaying());
    // The message must name the object and tell the user what to do, so rewording it in the engine
    // means changing these strings too.
    EXPECT_EQ(log.Count("'Empty' has no clip; set clip first"), 1);
    EXPECT_EQ(log.Count("'Hidden', which is inactive or disabled; activate it"), 1);
}

// ---------------------------------------------------------------------------------------------
// A machine without a sound device: the same timing, one line in the log.

TEST(AudioFallback, NoSoundDeviceFallsBackToSilentWithOneLogLine) {
    // Declared first and so destroyed last, after the world and the log capture. It leaves the
    // variable at "dummy", not at whatever it held before.
    struct DriverGuard {
        DriverGuard() { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); }
        ~DriverGuard() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    } driver;
    // Asks for the real mixer, so that isSilent() below can only come from the fallback.
    AudioSystem::SetSilent(false);
    tarsuvo_test::LogCapture log;
    World world;
    AudioSource* source = AddSource("Speaker", Tone(0.3));
    EXPECT_TRUE(AudioSystem::Install(world).isSilent());
    EXPECT_EQ(log.Count("Audio: "), 1);
    EXPECT_EQ(log.Count("no sound device"), 1);

    source->Play();
    // 0.25 s falls short of the 0.3 s clip and the next tick, at 0.35 s, passes it: the fallback
    // keeps time as the chosen silent backend does.
    world.Tick(0.25);
    EXPECT_TRUE(source->isPlaying());
    world.Tick(0.1);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
