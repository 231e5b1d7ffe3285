#include "game/framework/SoundManager.h"

#include <algorithm>

#include "engine/assets/AudioClip.h"
#include "engine/core/Listener.h"
#include "engine/core/World.h"
#include "game/core/DataManager.h"
#include "game/framework/MonoManager.h"
#include "game/framework/ResManager.h"
#include "game/framework/SoundManagerPitches.h"

namespace {

GameData& SavedGame() { return DataManager::GetInstance().gameData; }

}  // namespace

SoundManager::SoundManager() {
    MonoManager::GetInstance().AddUpdateListener(eng::Listener<>::Of(this, &SoundManager::Update));
}

SoundManager::~SoundManager() {
    // Only ever reached when a test starts over; the host must not call into a freed manager.
    // At process exit the world is gone already and there is nothing to undo.
    if (!eng::World::Current() || !MonoManager::HasInstance()) return;
    if (MonoCtrl* host = MonoManager::GetInstance().monoCtrl.Get()) {
        host->RemoveUpdateListener(eng::Listener<>::Of(this, &SoundManager::Update));
    }
}

// ---- music

void SoundManager::PlayMusic(const std::string& name) {
    // Kept even while music is off, so that switching it on plays this one.
    musicName = name;
    if (!SavedGame().isPlayMusic) return;
    if (!bgMusic) bgMusic = eng::GameObject::Create(kMusicObjectName)->AddComponent<eng::AudioSource>();
    ResManager::GetInstance().LoadAsync<eng::AudioClip>(
        kSoundFolder + name, [this](std::shared_ptr<eng::AudioClip> clip) {
            // Music switched off, or its object gone with the scene, while the clip was loading.
            if (!clip || !bgMusic || !SavedGame().isPlayMusic) return;
            bgMusic->clip = std::move(clip);
            bgMusic->loop = true;
            bgMusic->volume = bgValue;  // read now: a change made during the load counts
            bgMusic->Play();
        });
}

void SoundManager::PauseBGMusic() {
    if (bgMusic) bgMusic->Pause();
}

void SoundManager::StopBGMusic() {
    if (bgMusic) bgMusic->Stop();
}

void SoundManager::ChangeBGValue(float v) {
    bgValue = v;
    if (bgMusic) bgMusic->volume = v;
}

// ---- effects

eng::GameObject* SoundManager::SoundObject() {
    if (!soundObj) soundObj = eng::GameObject::Create(kSoundObjectName);
    return soundObj.Get();
}

void SoundManager::PlayBlowSound(const std::string& name, float value) {
    if (!sound_pitches::IsVaried(name)) {
        PlaySound(name, value, false, nullptr);
        return;
    }
    const unsigned turn = blowCount++ % 3;
    std::string clip = name;
    if (turn == 1) clip += sound_pitches::kHighSuffix;
    if (turn == 2) clip += sound_pitches::kLowSuffix;
    PlaySound(clip, value, false, nullptr);
}

void SoundManager::PlaySound(const std::string& name, float value, bool isLoop,
                             std::function<void(eng::AudioSource*)> callBack) {
    if (!SavedGame().isPlaySound) return;
    SoundObject();
    ResManager::GetInstance().LoadAsync<eng::AudioClip>(
        kSoundFolder + name,
        [this, value, isLoop, callBack = std::move(callBack)](std::shared_ptr<eng::AudioClip> clip) {
            if (!clip) return;
            auto* source = SoundObject()->AddComponent<eng::AudioSource>();
            source->playOnAwake = false;
            source->clip = std::move(clip);
            source->loop = isLoop;
            source->volume = value;
            source->Play();
            soundList.emplace_back(source);
            if (callBack) callBack(source);
        });
}

void SoundManager::ChangeSoundValue(const std::string& /*name*/, float value) {
    soundValue = value;
    for (const auto& source : soundList) {
        if (source) source->volume = value;
    }
}

void SoundManager::StopSound(eng::AudioSource* source) {
    if (!soundObj || !source) return;
    auto it = std::find_if(soundList.begin(), soundList.end(),
                           [source](const eng::Ref<eng::AudioSource>& s) { return s.Get() == source; });
    if (it == soundList.end()) return;
    soundList.erase(it);
    source->Stop();
    eng::Destroy(source);
}

void SoundManager::Update() {
    for (std::size_t i = soundList.size(); i-- > 0;) {
        eng::AudioSource* source = soundList[i].Get();
        if (source && source->isPlaying()) continue;
        if (source) eng::Destroy(source);
        soundList.erase(soundList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---- switches

void SoundManager::ChangeMusicState(bool isPlay) {
    SavedGame().isPlayMusic = isPlay;
    DataManager::GetInstance().SaveGameData();
    if (isPlay) {
        // Asking for the empty name would load "Sound/" alone and never play again.
        if (!musicName.empty()) PlayMusic(musicName);
    } else {
        StopBGMusic();
    }
}

void SoundManager::ChangeSoundState(bool isPlay) {
    SavedGame().isPlaySound = isPlay;
    DataManager::GetInstance().SaveGameData();
}
