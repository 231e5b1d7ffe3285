#pragma once
// Plays a clip from a scene object: once or looping, at a volume, paused and resumed by the
// game. Sounds play on real time (a time scale of 0 does not stop them). Deactivating or
// destroying the source stops its sounds; with playOnAwake it starts again when re-enabled.
//
//   auto* music = go->AddComponent<eng::AudioSource>();
//   music->clip = eng::Resources::Load<eng::AudioClip>("Sound/bgm");
//   music->loop = true;
//   music->volume = 0.4f;
//   music->Play();
//
// The first source of a world opens its AudioSystem.

#include <memory>

#include "engine/assets/AudioClip.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;   // prefabs name it by path: "Sound/bgm"
    bool loop = false;                 // read when a sound starts
    float volume = 1.f;                // 0..1; a change reaches a playing sound by the end of the frame
    bool mute = false;                 // heard at volume 0, but plays on with its timing
    bool playOnAwake = true;           // plays `clip` each time the source is enabled

    // ---- hooks
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- playing
    // Plays `clip` from its start (or goes on with it when it was paused), cutting the sound
    // this source was playing. One-shots go on.
    void Play();
    void Pause();      // holds the sound and the one-shots where they are
    void UnPause();
    void Stop();       // ends the sound and the one-shots
    // Plays `oneShot` once over whatever this source plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);

    // Some sound of this source is playing; false while paused and once it has ended.
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip of the current sound; 0 when nothing plays.
    float time() const;

    // The volume the channels get: 0 when muted, else `volume` held to 0..1.
    float EffectiveVolume() const;

private:
    // The world's audio system, opened if needed; nullptr (logged) with no current world.
    AudioSystem* System() const;
    bool CanPlay(const char* operation) const;
};

}  // namespace eng
