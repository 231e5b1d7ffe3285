#pragma once
// Sound through SDL_mixer: 44.1 kHz stereo, one mixer channel per audio-system channel. Clips
// become mixer chunks from their WAV bytes, made once per clip and freed when the clip is gone.
// A clip already in the device's format (the background theme) is played from its own samples
// instead of a converted copy: a minute of music is then in memory once, not twice.
// SDL's audio is one per process: only one MixerBackend can be open at a time.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace eng {

class MixerBackend final : public AudioBackend {
public:
    // Opens the sound device; nullptr with `error` set when there is none (or it is taken).
    static std::unique_ptr<MixerBackend> Open(int channelCount, std::string& error);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    bool isSilent() const override { return false; }
    void SetChannelCount(int count) override;
    bool Start(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
    void Halt(int channel) override;
    void Pause(int channel) override;
    void Resume(int channel) override;
    void SetVolume(int channel, float volume) override;
    float Volume(int channel) const override;
    bool IsBusy(int channel) const override;
    void TakeFinished(std::vector<int>& out) override;
    double Now() const override;

    // Whether the clip's chunk plays the clip's own samples (made, and in the device's format).
    bool PlaysInPlace(const AudioClip& clip) const;

private:
    explicit MixerBackend(int channelCount);

    // The clip's chunk, made on first use; nullptr (logged) when the mixer refuses the bytes.
    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
    // Frees the chunks of clips nobody holds any more (nothing can be playing them), and the
    // chunks on clips' own samples that no channel plays.
    void PruneChunks();
    bool IsPlaying(const Mix_Chunk* chunk) const;

    struct CachedChunk {
        std::weak_ptr<AudioClip> clip;   // the address alone could be a new clip's
        Mix_Chunk* chunk = nullptr;
        // Set when the chunk reads the clip's own samples: holds them until the chunk is freed.
        std::shared_ptr<AudioClip> inPlace;
    };
    std::unordered_map<const AudioClip*, CachedChunk> chunks_;
    int channelCount_ = 0;

    static inline bool isOpen_ = false;
};

}  // namespace eng
