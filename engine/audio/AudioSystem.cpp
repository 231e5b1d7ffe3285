/*
 * Keeps a table of voices whose index is the backend's channel number, so both sides describe the
 * same sound by position. Play claims a slot and starts the backend; queries and pausing find a
 * source's voices by owner handle, and position in a clip is worked out from backend clock times,
 * not asked of the backend. A slot with serial 0 is free, and the other fields mean something only
 * while the serial is nonzero. Ended sounds are noticed only in Refresh, which is why code that
 * depends on what is still sounding calls it first.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

AudioSystem::AudioSystem(World& world) {
    if (!isSilentForced_) {
        std::string error;
        backend_ = MixerBackend::Open(kInitialChannels, error);
        if (!backend_) Log::Warning("Audio", Str("no sound device (", error, "); sounds play silently"));
    }
    // Reached with no backend either because silence is forced or because the device failed to
    // open, so backend_ is never null after construction.
    if (!backend_) backend_ = std::make_unique<SilentBackend>(world.clock());
    backend_->SetChannelCount(kInitialChannels);
    // Must match the count given to the backend, since a voice's index is used directly as its
    // channel number.
    voices_.resize(kInitialChannels);
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Install(World& world) {
    if (AudioSystem* system = world.GetSubsystem<AudioSystem>()) return *system;
    return *world.AddSubsystem<AudioSystem>(world);
}

AudioSystem* AudioSystem::Find(const World* world) { return world ? world->GetSubsystem<AudioSystem>() : nullptr; }

void AudioSystem::SetSilent(bool silent) { isSilentForced_ = silent; }
bool AudioSystem::isSilentForced() { return isSilentForced_; }

int AudioSystem::busyChannelCount() {
    Refresh();
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.serial != 0; }));
}

// ---------------------------------------------------------------------------------------------
// sounds of sources

int AudioSystem::Play(ObjectId owner, std::shared_ptr<AudioClip> clip, bool loop, bool isOneShot, float volumeScale) {
    // Starts a sound without cutting any other of the same owner; a caller that wants one main
    // sound has to call Stop first.
    if (!clip) return -1;
    Refresh();
    const int channel = FreeChannel();
    // Taken only after FreeChannel, which may resize voices_ and would leave an earlier reference
    // dangling.
    Voice& voice = voices_[static_cast<std::size_t>(channel)];
    voice = Voice{};
    voice.owner = owner;
    voice.clip = std::move(clip);
    voice.isOneShot = isOneShot;
    voice.isLooping = loop;
    voice.volumeScale = volumeScale;
    // Needs owner and volumeScale already set, as TargetVolume reads both.
    voice.appliedVolume = TargetVolume(voice);
    if (!backend_->Start(channel, voice.clip, loop, voice.appliedVolume)) {
        voice = Voice{};
        return -1;
    }
    // Given only once the backend has started, so a failed start leaves the slot free and uses up
    // no serial.
    voice.serial = nextSerial_++;
    voice.startedAt = backend_->Now();
    if (isAllPaused_) {
        backend_->Pause(channel);
        // The hold begins at the start time, so the whole wait until release goes into pausedFor
        // and the clip position stays 0.
        voice.pausedAt = voice.startedAt;
    }
    return channel;
}

void AudioSystem::Stop(ObjectId owner, bool includeOneShots) {
    if (owner.IsNull()) return;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        if (v.serial == 0 || v.owner != owner || (v.isOneShot && !includeOneShots)) continue;
        backend_->Halt(static_cast<int>(i));
        Release(static_cast<int>(i));
    }
}

void AudioSystem::SetPaused(ObjectId owner, bool paused) {
    if (owner.IsNull()) return;
    Refresh();
    const double now = backend_->Now();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.serial == 0 || v.owner != owner || v.isPaused == paused) continue;
        v.isPaused = paused;
        // pausedAt is left alone here: it already marks when the sound fell silent, and whichever
        // resume comes later counts the silence from there.
        if (isAllPaused_) continue;  // held already: the release leaves it paused, or not
        if (paused) {
            backend_->Pause(static_cast<int>(i));
            v.pausedAt = now;
        } else {
            backend_->Resume(static_cast<int>(i));
            v.pausedFor += now - v.pausedAt;
        }
    }
}

bool AudioSystem::IsPlaying(ObjectId owner) {
    if (owner.IsNull()) return false;
    Refresh();
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.serial != 0 && v.owner == owner && !v.isPaused; });
}

bool AudioSystem::IsPaused(ObjectId owner) {
    Refresh();
    const Voice* v = MainVoice(owner);
    return v && v->isPaused;
}

std::shared_ptr<AudioClip> AudioSystem::MainClip(ObjectId owner) {
    Refresh();
    const Voice* v = MainVoice(owner);
    return v ? v->clip : nullptr;
}

// Elapsed time is the clock minus the start and the time spent paused. Started at 10, paused at
// 12, resumed at 15 and asked at 17, a sound is 17 - 10 - 3 = 4 seconds in; with a 3 second clip
// that reads 1 when looping and 3 when not.
float AudioSystem::TimeOf(ObjectId owner) {
    Refresh();
    const Voice* v = MainVoice(owner);
    if (!v || v->clip->length <= 0.f) return 0.f;
    // While held, the clock is read as of pausedAt, because pausedFor grows only on resume.
    const double until = v->isPaused || isAllPaused_ ? v->pausedAt : backend_->Now();
    const double elapsed = std::max(0.0, until - v->startedAt - v->pausedFor);
    const double length = v->clip->length;
    return static_cast<float>(v->isLooping ? std::fmod(elapsed, length) : std::min(elapsed, length));
}

int AudioSystem::MainChannelOf(ObjectId owner) {
    Refresh();
    const Voice* v = MainVoice(owner);
    // The voice points into voices_, so its distance from the start is the channel number.
    return v ? static_cast<int>(v - voices_.data()) : -1;
}

float AudioSystem::ChannelVolume(int channel) const {
    return channel >= 0 && channel < channelCount() ? backend_->Volume(channel) : 0.f;
}

void AudioSystem::StopAll() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].serial == 0) continue;
        backend_->Halt(static_cast<int>(i));
        Release(static_cast<int>(i));
    }
}

void AudioSystem::SetAllPaused(bool paused) {
    if (paused == isAllPaused_) return;
    Refresh();
    isAllPaused_ = paused;
    const double now = backend_->Now();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.serial == 0 || v.isPaused) continue;  // paused by its source: that pause times it
        if (paused) {
            backend_->Pause(static_cast<int>(i));
            v.pausedAt = now;
        } else {
            backend_->Resume(static_cast<int>(i));
            v.pausedFor += now - v.pausedAt;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// frame

void AudioSystem::BeginFrame() { Refresh(); }

void AudioSystem::EndFrame() {
    Refresh();
    SyncVoices();
}

void AudioSystem::Refresh() {
    finished_.clear();
    backend_->TakeFinished(finished_);
    for (int channel : finished_) {
        // A report can be late: the channel may be playing a newer sound by now.
        if (channel < 0 || channel >= channelCount()) continue;
        // Both checks matter: a channel halted and reused before its report arrives is busy again,
        // and its new voice must survive.
        if (voices_[static_cast<std::size_t>(channel)].serial != 0 && !backend_->IsBusy(channel)) Release(channel);
    }
}

void AudioSystem::SyncVoices() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.serial == 0) continue;
        if (!v.owner.IsNull()) {
            // The handle is resolved anew every frame, so a destroyed source yields null here and
            // not a stale pointer.
            auto* source = dynamic_cast<AudioSource*>(ObjectTable::Resolve(v.owner));
            if (!source || !source->isActiveAndEnabled()) {
                backend_->Halt(static_cast<int>(i));
                Release(static_cast<int>(i));
                continue;
            }
        }
        const float target = TargetVolume(v);
        if (target != v.appliedVolume) {
            backend_->SetVolume(static_cast<int>(i), target);
            v.appliedVolume = target;
        }
    }
}

int AudioSystem::FreeChannel() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].serial == 0 && !backend_->IsBusy(static_cast<int>(i))) return static_cast<int>(i);
    }
    const int count = channelCount();
    if (count < kMaxChannels) {
        // Grows 32, 64, 128, 256; the old count is the index of the first new channel, free by
        // construction.
        const int grown = std::min(count * 2, kMaxChannels);
        backend_->SetChannelCount(grown);
        voices_.resize(static_cast<std::size_t>(grown));
        return count;
    }
    // Serials rise with each start, so the smallest belongs to the sound that started first.
    const auto oldest = std::min_element(voices_.begin(), voices_.end(),
                                         [](const Voice& a, const Voice& b) { return a.serial < b.serial; });
    const int channel = static_cast<int>(oldest - voices_.begin());
    if (!hasLoggedCut_) {
        Log::Warning("Audio", Str("all ", kMaxChannels, " channels are busy; each new sound cuts the oldest one"));
        hasLoggedCut_ = true;
    }
    backend_->Halt(channel);
    Release(channel);
    return channel;
}

void AudioSystem::Release(int channel) { voices_[static_cast<std::size_t>(channel)] = Voice{}; }

float AudioSystem::TargetVolume(const Voice& voice) const {
    float base = 1.f;
    if (!voice.owner.IsNull()) {
        const auto* source = dynamic_cast<const AudioSource*>(ObjectTable::Resolve(voice.owner));
        base = source ? source->EffectiveVolume() : 0.f;
    }
    // A source at 0.5 with scale 0.7 gives 0.35; a scale of 4 would give 2 and is held to 1.
    // Ownerless sounds use the scale alone, and a vanished source gives 0.
    return std::clamp(base * voice.volumeScale, 0.f, 1.f);
}

AudioSystem::Voice* AudioSystem::MainVoice(ObjectId owner) {
    if (owner.IsNull()) return nullptr;
    // One-shots are passed over, so pause state, clip and time describe the main sound only. The
    // pointer is good until voices_ is resized or the slot released.
    for (Voice& v : voices_) {
        if (v.serial != 0 && v.owner == owner && !v.isOneShot) return &v;
    }
    return nullptr;
}

}  // namespace eng
