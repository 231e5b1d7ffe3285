// The wilderness between fights: birds over a breeze, and wind carrying a far-off beast's call.

#include <algorithm>
#include <cmath>

#include "tools/sounds/SoundBook.h"

namespace synth {
namespace {

// A breeze: noise through a slowly wandering band, swelling and easing.
Buffer Wind(Rng& rng, float seconds, float centreHz, float q, float gustRate) {
    Buffer out = Silence(seconds);
    Svf band;
    Drift wander(0.8f, static_cast<std::uint64_t>(centreHz)), gust(gustRate, static_cast<std::uint64_t>(centreHz) + 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float drift = wander.Next();
        const float strength = 0.55f + 0.45f * gust.Next();
        out[i] = strength * band.Process(rng.Bipolar(), centreHz * (1.f + 0.45f * drift), q).band;
    }
    return out;
}

// One chirp: a quick pitch sweep with a fast trill, shaped like a small bird's note.
Buffer Chirp(float fromHz, float toHz, float seconds, float trillHz, float trillDepth) {
    Buffer out = Silence(seconds);
    float phase = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float x = t / seconds;
        const float hz = (fromHz + (toHz - fromHz) * x * (2.f - x)) * (1.f + trillDepth * std::sin(kTwoPi * trillHz * t));
        phase += hz / kRate;
        phase -= std::floor(phase);
        const float env = std::pow(std::sin(kPi * x), 1.5f);
        out[i] = env * (std::sin(kTwoPi * phase) + 0.12f * std::sin(2.f * kTwoPi * phase));
    }
    return out;
}

Sound Stereo(Buffer mono, Buffer right, float peakDb) {
    RemoveDc(mono);
    RemoveDc(right);
    FadeEdges(mono, 0.3f, 0.6f);
    FadeEdges(right, 0.3f, 0.6f);
    NormalizePeakStereo(mono, right, peakDb);
    return {std::move(mono), std::move(right)};
}

}  // namespace

Sound MakeBirds() {
    Rng rng(201);
    const float length = 4.5f;
    Buffer left = Wind(rng, length, 450.f, 0.6f, 0.5f);
    Buffer right = Wind(rng, length, 480.f, 0.6f, 0.5f);
    for (auto* side : {&left, &right})
        for (auto& s : *side) s *= 0.18f;
    // A near bird on the left with quick rising "tweet tweet tweedle"s...
    for (float at = 0.3f; at < length - 0.8f; at += rng.Range(0.9f, 1.5f)) {
        const int notes = 2 + static_cast<int>(rng.Uniform() * 3.f);
        const float base = rng.Range(2800.f, 3400.f);
        for (int n = 0; n < notes; ++n) {
            const float start = at + 0.11f * static_cast<float>(n);
            Buffer chirp = Chirp(base, base * rng.Range(1.25f, 1.45f), rng.Range(0.06f, 0.09f), rng.Range(25.f, 40.f), 0.025f);
            MixInto(left, chirp, 0.55f, Samples(start));
            MixInto(right, chirp, 0.25f, Samples(start + 0.004f));
        }
    }
    // ...and a farther one on the right answering with a falling two-note whistle.
    for (float at = 1.f; at < length - 0.8f; at += rng.Range(1.4f, 2.f)) {
        Buffer high = Chirp(2600.f, 2450.f, 0.22f, 6.f, 0.01f);
        Buffer low = Chirp(2150.f, 2000.f, 0.3f, 6.f, 0.01f);
        MixInto(right, high, 0.3f, Samples(at));
        MixInto(right, low, 0.3f, Samples(at + 0.26f));
        MixInto(left, high, 0.12f, Samples(at + 0.006f));
        MixInto(left, low, 0.12f, Samples(at + 0.266f));
    }
    const std::size_t frames = static_cast<std::size_t>(Samples(length));
    left.resize(frames);
    right.resize(frames);
    Reverb roomLeft(0.55f, 0.5f, 0), roomRight(0.55f, 0.5f, 23);
    for (std::size_t i = 0; i < frames; ++i) {
        const float mid = 0.5f * (left[i] + right[i]);
        left[i] += 0.25f * roomLeft.Process(mid);
        right[i] += 0.25f * roomRight.Process(mid);
    }
    return Stereo(std::move(left), std::move(right), -8.f);
}

Sound MakeWindAndCall() {
    Rng rng(211);
    const float length = 5.5f;
    Buffer left = Wind(rng, length, 380.f, 2.2f, 0.35f);
    Buffer right = Wind(rng, length, 420.f, 2.2f, 0.35f);
    // The wind rises and falls across the clip.
    for (std::size_t i = 0; i < left.size(); ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(left.size());
        const float swell = 0.35f + 0.65f * std::sin(kPi * x);
        left[i] *= 3.f * swell;
        right[i] *= 3.f * swell;
    }
    // Far off: a long moaning call that lifts, holds and falls, muffled by the distance.
    const float callAt = 1.4f;
    const float callLength = 2.4f;
    Buffer call = Silence(callLength);
    Oscillator voice, overtone;
    Svf formantLow, formantHigh, distance;
    for (std::size_t i = 0; i < call.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float x = t / callLength;
        const float contour = x < 0.3f ? x / 0.3f : (x < 0.55f ? 1.f : 1.f - (x - 0.55f) / 0.45f * 1.3f);
        const float hz = 150.f * std::pow(2.f, 0.55f * contour) * (1.f + 0.012f * std::sin(kTwoPi * 5.5f * t));
        const float raw = voice.Saw(hz) + 0.4f * overtone.Sine(hz * 2.f);
        const float shaped = formantLow.Process(raw, 650.f, 4.f).band + 0.6f * formantHigh.Process(raw, 1100.f, 5.f).band;
        const float env = AttackRelease(t, 0.35f, callLength - 0.8f, 0.8f);
        call[i] = env * distance.Process(shaped, 1400.f, 0.7f).low;
    }
    // Mostly heard through its echoes: a little direct sound, a lot of room.
    Reverb farLeft(0.9f, 0.6f, 0), farRight(0.9f, 0.6f, 31);
    const int start = Samples(callAt);
    for (std::size_t i = static_cast<std::size_t>(start); i < left.size(); ++i) {
        const std::size_t c = i - static_cast<std::size_t>(start);
        const float dry = c < call.size() ? call[c] : 0.f;
        left[i] += 0.25f * dry + 1.1f * farLeft.Process(dry);
        right[i] += 0.18f * dry + 1.1f * farRight.Process(dry);
    }
    return Stereo(std::move(left), std::move(right), -6.f);
}

}  // namespace synth
