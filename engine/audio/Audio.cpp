/*
 * Plays and stops sounds on the current world's AudioSystem; playing opens one if needed, stopping
 * only looks for one.
 */
#include "engine/audio/Audio.h"

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

void Audio::PlayOneShot(std::shared_ptr<AudioClip> clip, float volume) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Audio", "Audio::PlayOneShot without a world; create a World first");
        return;
    }
    if (!clip) {
        Log::Warning("Audio", "Audio::PlayOneShot was given no clip; load it first");
        return;
    }
    // The null id marks a sound without an owner, so no source's Stop or Pause reaches it.
    AudioSystem::Install(*world).Play(ObjectId{}, std::move(clip), false, true, volume);
}

void Audio::StopAll() {
    if (AudioSystem* system = AudioSystem::Find(World::Current())) system->StopAll();
}

}  // namespace eng
