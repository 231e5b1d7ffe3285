#pragma once
// Sounds that belong to no source: a click of the interface, a sound whose object is about to
// go. They play once on the current world's audio, are cut by StopAll and by nothing else.
//
//   eng::Audio::PlayOneShot(eng::Resources::Load<eng::AudioClip>("Sound/Click"), 0.7f);

#include <memory>

namespace eng {

class AudioClip;

class Audio {
public:
    // Plays `clip` once at `volume` (0..1); opens the world's audio if needed.
    static void PlayOneShot(std::shared_ptr<AudioClip> clip, float volume = 1.f);
    // Ends every sound of the current world, of sources and of nobody.
    static void StopAll();
};

}  // namespace eng
