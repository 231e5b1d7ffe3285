#pragma once
// The building blocks every sound is made of: a seeded noise source, a state-variable filter,
// oscillators, a plucked string, a breathy flute, a small reverb and the buffer helpers that
// mix, fade and level. Everything runs at one rate, mono float samples in [-1, 1].

#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.f * kPi;

using Buffer = std::vector<float>;

// ---- time and pitch
int Samples(float seconds);
float MidiToHz(float midi);

// ---- noise: the same seed always gives the same sound
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    float Uniform();                 // [0, 1)
    float Bipolar();                 // [-1, 1)
    float Range(float low, float high);

private:
    std::uint64_t state_;
};

// Topology-preserving state-variable filter; the cutoff may change every sample.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out Process(float x, float cutoffHz, float q);

private:
    float ic1_ = 0.f, ic2_ = 0.f;
    float cutoff_ = -1.f, q_ = -1.f;  // the coefficients below belong to these
    float a1_ = 0.f, a2_ = 0.f, a3_ = 0.f, k_ = 0.f;
};

// One-pole smoother / lowpass; `coefficient` in (0, 1], 1 passes the input unchanged.
class OnePole {
public:
    float Process(float x, float coefficient) { return z_ += coefficient * (x - z_); }
    static float CoefficientFor(float cutoffHz);

private:
    float z_ = 0.f;
};

// Smooth random wander, mostly within [-1, 1], changing at about `hz` (gusts, flicker, sway).
class Drift {
public:
    Drift(float hz, std::uint64_t seed);
    float Next();

private:
    Rng rng_;
    OnePole smooth_;
    float coefficient_;
    float scale_;
};

// Phase accumulator with the waveforms the voices use; polyBLEP keeps the saw and square clean.
class Oscillator {
public:
    explicit Oscillator(float startPhase = 0.f) : phase_(startPhase) {}
    float Sine(float hz);
    float Saw(float hz);
    float Square(float hz);
    float Triangle(float hz);

private:
    float Advance(float hz);  // returns the phase before the step, in [0, 1)
    float phase_;
};

// ---- envelopes
// Linear rise over `attack` seconds, then exponential fall with time constant `decay`.
float AttackDecay(float t, float attack, float decay);
// Linear rise, hold until `length`, then a linear release of `release` seconds.
float AttackRelease(float t, float attack, float length, float release);

// ---- instruments
struct PluckParams {
    float hz = 220.f;
    float seconds = 2.f;
    float decaySeconds = 2.5f;   // time to fall by 60 dB
    float brightness = 0.6f;     // 0 dull (thumb) .. 1 bright (nail)
    float pluckPosition = 0.2f;  // fraction of the string from the bridge
    float bendFromSemitones = 0.f;  // starts this far from `hz` and slides onto it
    float bendSeconds = 0.f;
};
// A struck or plucked string (Karplus-Strong with a moving read point so the pitch can slide).
Buffer Pluck(const PluckParams& params, Rng& rng);

struct FluteParams {
    float hz = 440.f;
    float seconds = 1.f;        // held length, release comes after
    float release = 0.18f;
    float breath = 0.12f;       // level of the air noise
    float vibratoDepth = 0.006f;  // fraction of the pitch
    float vibratoDelay = 0.35f;
    float scoopSemitones = 0.7f;  // starts a little flat and settles
};
// A bamboo-flute-like voice: a few harmonics, a pitch scoop, delayed vibrato and breath.
Buffer Flute(const FluteParams& params, Rng& rng);

// A small bronze bell: inharmonic partials, each decaying at its own rate.
Buffer Bell(float hz, float seconds, float decaySeconds);

// ---- space
// Schroeder-style room: parallel damped combs into series allpasses. `spread` shifts the
// delay lengths so two instances give a stereo pair.
class Reverb {
public:
    Reverb(float size, float damping, int spread);
    float Process(float x);

private:
    struct Line {
        std::vector<float> data;
        std::size_t at = 0;
        float filter = 0.f;
    };
    std::vector<Line> combs_;
    std::vector<Line> allpasses_;
    float feedback_;
    float damping_;
};

// ---- buffers
Buffer Silence(float seconds);
// Adds `from` into `into` at `offset` samples, growing `into` as needed.
void MixInto(Buffer& into, const Buffer& from, float gain, int offset);
// Short linear fades at both ends so no clip starts or stops with a step.
void FadeEdges(Buffer& buffer, float inSeconds, float outSeconds);
// Removes any DC offset (a one-pole highpass at a few hertz).
void RemoveDc(Buffer& buffer);
// Scales so the loudest sample sits at `peakDb` dBFS.
void NormalizePeak(Buffer& buffer, float peakDb);
void NormalizePeakStereo(Buffer& left, Buffer& right, float peakDb);
// Adds a reverberated copy of `buffer` (its tail lengthens the buffer by `tailSeconds`).
void AddRoom(Buffer& buffer, float wet, float size, float damping, float tailSeconds);
float SoftClip(float x);

}  // namespace synth
