/*
 * Simulates playback by arithmetic on the world's clock: Start stamps a channel, and whether it
 * still sounds is worked out from that stamp whenever it is asked. No timer runs, so a channel
 * whose clip has run out keeps isBusy set until TakeFinished sweeps it up. SetChannelCount must
 * have made a channel before another method names it, since at() throws on an unknown index.
 */
#include "engine/audio/SilentBackend.h"

#include <algorithm>

#include "engine/assets/AudioClip.h"
#include "engine/core/Time.h"

namespace eng {

void SilentBackend::SetChannelCount(int count) {
    if (count > static_cast<int>(channels_.size())) channels_.resize(static_cast<std::size_t>(count));
}

bool SilentBackend::Start(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    Channel& c = channels_.at(static_cast<std::size_t>(channel));
    c = Channel{};
    c.isBusy = true;
    c.isLooping = loop;
    c.length = clip->length;
    c.startedAt = Now();
    c.volume = std::clamp(volume, 0.f, 1.f);
    return true;
}

void SilentBackend::Halt(int channel) {
    Channel& c = channels_.at(static_cast<std::size_t>(channel));
    if (!c.isBusy) return;
    c.isBusy = false;
    halted_.push_back(channel);
}

void SilentBackend::Pause(int channel) {
    Channel& c = channels_.at(static_cast<std::size_t>(channel));
    // A pause makes HasEnded answer false, so pausing a clip that has run out would hide its end.
    if (!c.isBusy || c.isPaused || HasEnded(c)) return;
    c.isPaused = true;
    c.pausedAt = Now();
}

void SilentBackend::Resume(int channel) {
    Channel& c = channels_.at(static_cast<std::size_t>(channel));
    if (!c.isPaused) return;
    c.isPaused = false;
    c.pausedFor += Now() - c.pausedAt;
}

void SilentBackend::SetVolume(int channel, float volume) {
    channels_.at(static_cast<std::size_t>(channel)).volume = std::clamp(volume, 0.f, 1.f);
}

float SilentBackend::Volume(int channel) const { return channels_.at(static_cast<std::size_t>(channel)).volume; }

bool SilentBackend::IsBusy(int channel) const {
    const Channel& c = channels_.at(static_cast<std::size_t>(channel));
    return c.isBusy && !HasEnded(c);
}

void SilentBackend::TakeFinished(std::vector<int>& out) {
    out.insert(out.end(), halted_.begin(), halted_.end());
    halted_.clear();
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.isBusy && HasEnded(c)) {
            c.isBusy = false;
            out.push_back(static_cast<int>(i));
        }
    }
}

double SilentBackend::Now() const { return clock_.unscaledTime(); }

bool SilentBackend::HasEnded(const Channel& c) const {
    if (c.isLooping || c.isPaused) return false;
    // A 2 s clip started at 10 and paused from 11 to 14 has pausedFor 3 and ends at 15, as 15 - 10
    // - 3 = 2.
    return Now() - c.startedAt - c.pausedFor >= c.length;
}

}  // namespace eng
