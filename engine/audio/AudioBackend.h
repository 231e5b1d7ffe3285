#pragma once
// What the audio system asks of whatever makes the sound: numbered channels that play one clip
// each, once or looping. MixerBackend plays through SDL_mixer; SilentBackend plays nothing but
// keeps the same timing, so game logic cannot tell them apart. Main thread only.

#include <memory>
#include <vector>

namespace eng {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual bool isSilent() const = 0;

    // Makes channels 0..count-1 usable; only ever grows.
    virtual void SetChannelCount(int count) = 0;

    // Starts `clip` on a free channel [Limits: 0 <= channel < channel count]; false (and a log
    // line) when the clip cannot be played.
    virtual bool Start(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) = 0;
    virtual void Halt(int channel) = 0;
    virtual void Pause(int channel) = 0;
    virtual void Resume(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;   // 0..1
    virtual float Volume(int channel) const = 0;

    // Still sounding or paused: a channel that ended on its own reads false.
    virtual bool IsBusy(int channel) const = 0;
    // Appends the channels that ended since the last call (on their own or halted).
    virtual void TakeFinished(std::vector<int>& out) = 0;

    // Seconds on the clock this backend plays by (real time).
    virtual double Now() const = 0;
};

}  // namespace eng
