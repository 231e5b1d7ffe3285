#pragma once
// Background music and sound effects by name; the clip of name n is "Sound/" + n.
//   SoundManager::GetInstance().PlayMusic(PathData::Sound_BGM);
//   SoundManager::GetInstance().PlaySound(PathData::Sound_Click, 0.7f, false, nullptr);
// Clips load in the background, so a sound starts a frame or more after it is asked for.
// Music and effects obey the saved game's two switches, which the settings view changes here.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/framework/BaseManager.h"

class SoundManager : public BaseManager<SoundManager> {
public:
    static constexpr const char* kMusicObjectName = "BgMusic";
    static constexpr const char* kSoundObjectName = "Sound";
    static constexpr const char* kSoundFolder = "Sound/";

    eng::Ref<eng::AudioSource> bgMusic;                 // on "BgMusic", made on first use
    float bgValue = 1.f;                                // music volume
    eng::Ref<eng::GameObject> soundObj;                 // "Sound": carries every effect source
    std::vector<eng::Ref<eng::AudioSource>> soundList;  // effects playing or waiting to be removed
    float soundValue = 1.f;                             // last volume set for all effects
    std::string musicName;  // the last music asked for, played again when music is switched on

    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // ---- music
    void PlayMusic(const std::string& name);
    void PauseBGMusic();
    void StopBGMusic();
    void ChangeBGValue(float v);

    // ---- effects
    // callBack (may be empty) receives the new source; keep a looping one to StopSound it.
    void PlaySound(const std::string& name, float value, bool isLoop, std::function<void(eng::AudioSource*)> callBack);
    // A blow's sound: the recording itself, then its higher and its lower one in turn where the
    // generator made them (SoundManagerPitches.h), so bites in a row never sound the same. Taken
    // in turn rather than drawn, so the game's one random sequence does not depend on sound.
    void PlayBlowSound(const std::string& name, float value);
    // Sets every effect's volume; `name` is not used.
    void ChangeSoundValue(const std::string& name, float value);
    void StopSound(eng::AudioSource* source);

    // ---- switches of the saved game
    void ChangeMusicState(bool isPlay);
    void ChangeSoundState(bool isPlay);

private:
    unsigned blowCount = 0;   // blow sounds asked for, for PlayBlowSound's turn
    // Removes the effects that have finished or been stopped, every frame.
    void Update();
    eng::GameObject* SoundObject();
};
