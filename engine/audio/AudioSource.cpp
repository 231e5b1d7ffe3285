/*
 * Turns a component's playback calls into calls on the current world's AudioSystem, which knows
 * the sounds by the component's id and holds all playback state. Awake, Play and PlayOneShot open
 * that system when needed; the other calls only look for it and do nothing, or report nothing
 * playing, when there is none. Volume and mute are not pushed from here: the AudioSystem reads
 * EffectiveVolume.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(AudioSource)
    .Field("clip", &AudioSource::clip)
    .Field("loop", &AudioSource::loop)
    .Field("volume", &AudioSource::volume)
    .Field("mute", &AudioSource::mute)
    .Field("playOnAwake", &AudioSource::playOnAwake);

// Opening audio here, not at the first Play, keeps the device's start-up out of the frame
// in which the first sound is wanted.
void AudioSource::Awake() { System(); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Cuts the sounds at once, one-shots included, rather than leaving them to the AudioSystem's
    // check at the end of the frame.
    if (AudioSystem* system = AudioSystem::Find(World::Current())) system->Stop(id(), true);
}

void AudioSource::OnDestroy() {
    if (AudioSystem* system = AudioSystem::Find(World::Current())) system->Stop(id(), true);
}

void AudioSource::Play() {
    // A sound started by an inactive source would be cut again at the end of the frame.
    if (!CanPlay("Play")) return;
    if (!clip) {
        Log::Warning("Audio", Str("AudioSource.Play on '", name(), "' has no clip; set clip first"));
        return;
    }
    AudioSystem* system = System();
    if (!system) return;
    // Resumes only if `clip` is still the paused one; a different clip starts afresh below.
    // Resuming also releases paused one-shots and does not apply a changed `loop`.
    if (system->IsPaused(id()) && system->MainClip(id()) == clip) {
        system->SetPaused(id(), false);
        return;
    }
    // Leaves one-shots alone, and keeps each source to one main sound, which the AudioSystem's
    // lookups by owner count on.
    system->Stop(id(), false);
    system->Play(id(), clip, loop, false);
}

void AudioSource::Pause() {
    if (AudioSystem* system = AudioSystem::Find(World::Current())) system->SetPaused(id(), true);
}

void AudioSource::UnPause() {
    if (AudioSystem* system = AudioSystem::Find(World::Current())) system->SetPaused(id(), false);
}

void AudioSource::Stop() {
    if (AudioSystem* system = AudioSystem::Find(World::Current())) system->Stop(id(), true);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        Log::Warning("Audio", Str("AudioSource.PlayOneShot on '", name(), "' was given no clip; load it first"));
        return;
    }
    if (AudioSystem* system = System()) system->Play(id(), std::move(oneShot), false, true, volumeScale);
}

bool AudioSource::isPlaying() const {
    AudioSystem* system = AudioSystem::Find(World::Current());
    return system && system->IsPlaying(id());
}

// Looks only at the sound begun by Play: when Pause holds nothing but a one-shot, both this and
// isPlaying are false.
bool AudioSource::isPaused() const {
    AudioSystem* system = AudioSystem::Find(World::Current());
    return system && system->IsPaused(id());
}

float AudioSource::time() const {
    AudioSystem* system = AudioSystem::Find(World::Current());
    return system ? system->TimeOf(id()) : 0.f;
}

float AudioSource::EffectiveVolume() const { return mute ? 0.f : std::clamp(volume, 0.f, 1.f); }

AudioSystem* AudioSource::System() const {
    World* world = World::Current();
    if (!world) {
        Log::Error("Audio", Str("AudioSource on '", name(), "' has no world to play in; create a World first"));
        return nullptr;
    }
    return &AudioSystem::Install(*world);
}

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("Audio", Str("AudioSource.", operation, " on '", name(),
                              "', which is inactive or disabled; activate it before playing"));
    return false;
}

}  // namespace eng
