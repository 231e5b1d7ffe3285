#pragma once
// The world's audio: owns the sound device (SDL_mixer, 44.1 kHz stereo) and the table of
// channels, each playing one clip for one AudioSource (or for nobody: Audio::PlayOneShot).
//
// Created on the current world by the first AudioSource, or by Install (the app calls it at
// start-up, outside a frame); it closes the device when the world goes. When the device cannot
// be opened (no sound card), or SetSilent(true) was called (headless runs), it runs on the
// silent backend: nothing is heard, but a sound plays for its clip's length and then ends,
// exactly as it would on the mixer.
//
// Channels: there are kInitialChannels at first; when every one is busy the table doubles, up
// to kMaxChannels; when all of those are busy, the sound that started first is cut for the new
// one (logged once per world).
//
// Sounds play on real time: a time scale of 0 does not stop them; the game pauses its sources.
// A channel knows its source by handle only; a source that is deactivated or destroyed stops
// its sounds, and a channel whose source is gone is stopped at the end of the frame.
// While the app is away every sound holds (SetAllPaused) and goes on where it was on return.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

namespace eng {

class AudioClip;
class AudioSource;
class World;

class AudioSystem final : public Subsystem {
public:
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 256;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The audio system of `world`, opened now if it has none.
    static AudioSystem& Install(World& world);
    // The audio system of `world` if it has one; nothing is opened.
    static AudioSystem* Find(const World* world);

    // Forces the silent backend for audio opened from now on (headless runs); an audio system
    // already open keeps its backend.
    static void SetSilent(bool silent);
    static bool isSilentForced();

    // ---- state
    bool isSilent() const { return backend_->isSilent(); }
    int channelCount() const { return static_cast<int>(voices_.size()); }
    int busyChannelCount();

    // ---- sounds of sources (AudioSource calls these; `owner` is the source's handle)
    // Starts a sound for `owner` (null: a sound of nobody's) at its current volume times
    // `volumeScale`; the channel, or -1 when the clip cannot be played.
    int Play(ObjectId owner, std::shared_ptr<AudioClip> clip, bool loop, bool isOneShot, float volumeScale = 1.f);
    // Stops the owner's main sound, and its one-shots too when `includeOneShots`.
    void Stop(ObjectId owner, bool includeOneShots);
    void SetPaused(ObjectId owner, bool paused);
    // Some sound of the owner's is playing (not paused).
    bool IsPlaying(ObjectId owner);
    // The owner's main sound is paused.
    bool IsPaused(ObjectId owner);
    // The clip of the owner's main sound, if it has one (playing or paused).
    std::shared_ptr<AudioClip> MainClip(ObjectId owner);
    // Seconds into the owner's main sound; 0 when there is none.
    float TimeOf(ObjectId owner);
    // The channel of the owner's main sound, or -1 (for tests and diagnostics).
    int MainChannelOf(ObjectId owner);
    // The volume a channel plays at, as the backend has it (0..1).
    float ChannelVolume(int channel) const;

    // Stops every sound.
    void StopAll();

    // ---- the app away
    // Holds every sound where it is, and the ones started meanwhile from their start; on
    // release each goes on unless its source paused it itself. The sources see no change:
    // IsPlaying and IsPaused answer as they did.
    void SetAllPaused(bool paused);
    bool isAllPaused() const { return isAllPaused_; }

    // ---- frame
    void BeginFrame() override;
    void EndFrame() override;

private:
    struct Voice {
        ObjectId owner;
        std::shared_ptr<AudioClip> clip;   // kept alive while it plays
        std::uint64_t serial = 0;          // start order, for cutting the oldest; 0: free
        bool isOneShot = false;
        bool isLooping = false;
        bool isPaused = false;
        float volumeScale = 1.f;
        float appliedVolume = 0.f;         // what the backend was last told
        double startedAt = 0;              // backend clock, seconds
        double pausedAt = 0;
        double pausedFor = 0;
    };

    // Takes the channels the backend reports ended and frees them.
    void Refresh();
    // Volume changes of the sources reach their channels; channels of vanished sources stop.
    void SyncVoices();
    int FreeChannel();
    void Release(int channel);
    float TargetVolume(const Voice& voice) const;
    Voice* MainVoice(ObjectId owner);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<int> finished_;   // scratch for Refresh
    std::uint64_t nextSerial_ = 1;
    bool hasLoggedCut_ = false;
    bool isAllPaused_ = false;

    static inline bool isSilentForced_ = false;
};

}  // namespace eng
