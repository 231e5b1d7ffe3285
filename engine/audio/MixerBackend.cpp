#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <span>

#include "engine/assets/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;   // about 23 ms a buffer: low latency, few wake-ups

// Mix_ChannelFinished runs on the audio thread (or inside Mix_HaltChannel, with the audio lock
// held). It only writes the channel down here; the main thread takes the list in TakeFinished.
// The main thread never calls into the mixer while it holds this lock, so the two locks
// cannot cross.
struct FinishedChannels {
    std::mutex mutex;
    std::vector<int> channels;
};

FinishedChannels& Finished() {
    static FinishedChannels finished;
    return finished;
}

void SDLCALL OnChannelFinished(int channel) {
    FinishedChannels& finished = Finished();
    std::lock_guard<std::mutex> lock(finished.mutex);
    finished.channels.push_back(channel);
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open(int channelCount, std::string& error) {
    if (isOpen_) {
        error = "the sound device is already open for another world";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    {
        FinishedChannels& finished = Finished();
        std::lock_guard<std::mutex> lock(finished.mutex);
        finished.channels.clear();
        finished.channels.reserve(512);   // so the audio thread seldom allocates
    }
    Mix_ChannelFinished(&OnChannelFinished);
    return std::unique_ptr<MixerBackend>(new MixerBackend(channelCount));
}

MixerBackend::MixerBackend(int channelCount) {
    isOpen_ = true;
    SetChannelCount(channelCount);
}

MixerBackend::~MixerBackend() {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [clip, cached] : chunks_) {
        if (cached.chunk) Mix_FreeChunk(cached.chunk);
    }
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    {
        FinishedChannels& finished = Finished();
        std::lock_guard<std::mutex> lock(finished.mutex);
        finished.channels.clear();
    }
    isOpen_ = false;
}

void MixerBackend::SetChannelCount(int count) {
    if (count <= channelCount_) return;
    // Growing keeps what the existing channels are playing.
    channelCount_ = Mix_AllocateChannels(count);
}

bool MixerBackend::Start(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return false;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Error("Audio", Str("cannot play '", clip->path, "': ", Mix_GetError()));
        return false;
    }
    return true;
}

void MixerBackend::Halt(int channel) { Mix_HaltChannel(channel); }
void MixerBackend::Pause(int channel) {
    // The mixer stores the pause as the tick it began, so a pause at tick 0 (the first
    // millisecond after SDL starts) would read as no pause at all.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(channel);
}

void MixerBackend::Resume(int channel) { Mix_Resume(channel); }

void MixerBackend::SetVolume(int channel, float volume) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

float MixerBackend::Volume(int channel) const {
    return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

bool MixerBackend::IsBusy(int channel) const { return Mix_Playing(channel) != 0; }

void MixerBackend::TakeFinished(std::vector<int>& out) {
    FinishedChannels& finished = Finished();
    std::lock_guard<std::mutex> lock(finished.mutex);
    out.insert(out.end(), finished.channels.begin(), finished.channels.end());
    finished.channels.clear();
}

double MixerBackend::Now() const {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Mix_Chunk* MixerBackend::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end() && it->second.clip.lock() == clip) return it->second.chunk;
    PruneChunks();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    const std::span<const std::uint8_t> pcm = clip->pcm();
    const bool isDeviceFormat = Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16LSB &&
                                clip->bitsPerSample == 16 && clip->frequency == frequency &&
                                clip->channels == channels && !pcm.empty() && pcm.size() <= UINT32_MAX;
    if (isDeviceFormat) {
        // The mixer reads the clip's samples where they are; the entry keeps the clip alive
        // until the chunk is freed, and freeing a chunk halts the channels playing it.
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(pcm.data()), static_cast<Uint32>(pcm.size()));
        if (chunk) {
            chunks_[clip.get()] = CachedChunk{clip, chunk, clip};
            return chunk;
        }
    }
    // Otherwise the mixer decodes and converts into its own buffer; the clip's bytes are only read here.
    SDL_RWops* bytes = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
    Mix_Chunk* chunk = bytes ? Mix_LoadWAV_RW(bytes, 1) : nullptr;
    // A clip the mixer refuses is remembered too, so it is reported once and not every play.
    if (!chunk) Log::Error("Audio", Str("the mixer cannot read '", clip->path, "': ", Mix_GetError()));
    chunks_[clip.get()] = CachedChunk{clip, chunk, nullptr};
    return chunk;
}

bool MixerBackend::PlaysInPlace(const AudioClip& clip) const {
    auto it = chunks_.find(&clip);
    return it != chunks_.end() && it->second.inPlace.get() == &clip && it->second.chunk;
}

bool MixerBackend::IsPlaying(const Mix_Chunk* chunk) const {
    // A paused channel counts as playing.
    for (int channel = 0; channel < channelCount_; ++channel) {
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) return true;
    }
    return false;
}

void MixerBackend::PruneChunks() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        // A chunk on a clip's own samples costs nothing to make again, so it goes as soon as no
        // channel plays it: its hold on the clip must not keep the clip from being unloaded.
        const bool isUnused = it->second.inPlace ? it->second.inPlace.use_count() == 1 || !IsPlaying(it->second.chunk)
                                                 : it->second.clip.expired();
        if (isUnused) {
            if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
