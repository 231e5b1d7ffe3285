#pragma once
// Plays nothing, on time: a channel is busy for its clip's length on the world's real-time
// clock (or until halted, when it loops), and pauses hold that time. Headless runs and machines
// without a sound device use it, so game logic and tests see the same playing and finishing.

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class Clock;

class SilentBackend final : public AudioBackend {
public:
    // `clock` is the world's; its real (unscaled) time is what a clip plays by.
    explicit SilentBackend(const Clock& clock) : clock_(clock) {}

    bool isSilent() const override { return true; }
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

private:
    struct Channel {
        bool isBusy = false;
        bool isLooping = false;
        bool isPaused = false;
        double length = 0;      // seconds
        double startedAt = 0;   // real seconds on the clock
        double pausedAt = 0;
        double pausedFor = 0;   // real seconds spent paused so far
        float volume = 1.f;
    };
    bool HasEnded(const Channel& c) const;

    const Clock& clock_;
    std::vector<Channel> channels_;
    std::vector<int> halted_;   // reported by the next TakeFinished, like the mixer's callback
};

}  // namespace eng
