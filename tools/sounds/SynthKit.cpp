/*
 * Supplies the building blocks the recipes are made from: seeded noise, filters, oscillators,
 * envelopes, a few whole instruments, and operations on finished buffers. The noise, filter,
 * oscillator and reverb objects keep their state between calls and move on by one sample per call,
 * so each voice needs its own and must call it exactly once per sample. The envelopes are plain
 * functions of time. The instruments return new buffers, which are mixed, given a room and
 * levelled in place by the functions at the end.
 */
#include "tools/sounds/SynthKit.h"

#include <algorithm>
#include <cmath>

namespace synth {

// Rounds to the nearest sample; negative times give 0, so the result can be cast to an unsigned
// size.
int Samples(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kRate))); }

// Equal temperament around A4: 69 gives 440 Hz, 81 gives 880 Hz. Fractions are allowed and give
// pitches between the keys.
float MidiToHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

// ---- noise

Rng::Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

float Rng::Uniform() {
    // splitmix64: tiny, fast and good enough for audio noise
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, as many as a float holds exactly, so the result can be 0 but never
    // rounds up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

float Rng::Bipolar() { return Uniform() * 2.f - 1.f; }

float Rng::Range(float low, float high) { return low + (high - low) * Uniform(); }

// ---- filters

Svf::Out Svf::Process(float x, float cutoffHz, float q) {
    // The tangent is costly, so the coefficients are worked out again only when the cutoff or `q`
    // changes. The stored values are the ones asked for, before clamping.
    if (cutoffHz != cutoff_ || q != q_) {
        cutoff_ = cutoffHz;
        q_ = q;
        // The tangent grows without bound as the cutoff nears half the sample rate, so it is
        // capped below that. Recipes may therefore sweep the cutoff freely.
        const float fc = std::clamp(cutoffHz, 10.f, 0.45f * kRate);
        const float g = std::tan(kPi * fc / kRate);
        k_ = 1.f / std::max(q, 0.05f);
        a1_ = 1.f / (1.f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // A trapezoidal state-variable filter: `v1` is the band output, `v2` the low one, and high is
    // what remains of the input. Its two states stay meaningful when the coefficients change,
    // which is why the cutoff can move on every sample.
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.f * v1 - ic1_;
    ic2_ = 2.f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

float OnePole::CoefficientFor(float cutoffHz) {
    // Gives 0 for a cutoff of zero or less, which freezes the filter, and approaches 1 for high
    // cutoffs, which lets the input through.
    return 1.f - std::exp(-kTwoPi * std::max(cutoffHz, 0.f) / kRate);
}

// Smoothing uniform noise with a small coefficient c leaves a variance of about c / 6. Dividing by
// its root and multiplying by 0.4 gives a typical swing of 0.4 whatever the speed. `hz` must be
// above 0, or the scale divides by zero.
Drift::Drift(float hz, std::uint64_t seed)
    : rng_(seed), coefficient_(OnePole::CoefficientFor(hz)), scale_(0.4f / std::sqrt(coefficient_ / 6.f)) {}

float Drift::Next() { return std::clamp(smooth_.Process(rng_.Bipolar(), coefficient_) * scale_, -1.f, 1.f); }

// ---- oscillators

namespace {

// Smooths the step of a waveform discontinuity over one sample either side.
float PolyBlep(float t, float dt) {
    // Just after the jump the correction runs from -1 up to 0; just before it, from 0 up to 1.
    // Elsewhere it is zero. In `Saw` this makes both sides meet at 0 in place of a leap from 1 to
    // -1, which reduces aliasing.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

}  // namespace

float Oscillator::Advance(float hz) {
    // Returns the phase from before the step, so the first sample uses the starting phase. `floor`
    // keeps the phase in 0 to 1, even for a negative `hz`.
    const float before = phase_;
    phase_ += hz / kRate;
    phase_ -= std::floor(phase_);
    return before;
}

float Oscillator::Sine(float hz) { return std::sin(kTwoPi * Advance(hz)); }

float Oscillator::Saw(float hz) {
    // Capped at half a cycle, so the two correction zones in `PolyBlep` cannot overlap.
    const float dt = std::min(hz / kRate, 0.5f);
    const float t = Advance(hz);
    return 2.f * t - 1.f - PolyBlep(t, dt);
}

float Oscillator::Square(float hz) {
    const float dt = std::min(hz / kRate, 0.5f);
    const float t = Advance(hz);
    float v = t < 0.5f ? 1.f : -1.f;
    v += PolyBlep(t, dt);
    // The falling edge sits at phase 0.5. Shifting by half a cycle moves it to the wrap point,
    // where `PolyBlep` can correct it, with the opposite sign.
    float shifted = t + 0.5f;
    shifted -= std::floor(shifted);
    v -= PolyBlep(shifted, dt);
    return v;
}

float Oscillator::Triangle(float hz) {
    const float t = Advance(hz);
    // Runs from -1 at phase 0 to 1 at phase 0.5 and back. The wave has corners but no jumps, so it
    // needs no correction.
    return 1.f - 4.f * std::fabs(t - 0.5f);
}

// ---- envelopes

float AttackDecay(float t, float attack, float decay) {
    if (t < 0.f) return 0.f;
    // With an attack of 0 this test fails for every t, so there is no division by zero and the
    // level starts at 1.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float AttackRelease(float t, float attack, float length, float release) {
    if (t < 0.f) return 0.f;
    float level = attack > 0.f ? std::min(1.f, t / attack) : 1.f;
    if (t > length) level *= std::max(0.f, 1.f - (t - length) / release);
    return level;
}

// ---- instruments

Buffer Pluck(const PluckParams& p, Rng& rng) {
    const int count = Samples(p.seconds);
    Buffer out(static_cast<std::size_t>(count), 0.f);
    // The ring must hold the longest delay the bend can ask for. Taking the bend as downward
    // whichever way it goes, and 10% more, covers both directions.
    const float lowestHz = p.hz * std::pow(2.f, -std::fabs(p.bendFromSemitones) / 12.f) * 0.9f;
    std::size_t size = 1;
    while (size < static_cast<std::size_t>(kRate / lowestHz) + 8) size <<= 1;
    // The size is a power of two, so masking an index wraps it round the ring.
    const std::size_t mask = size - 1;
    std::vector<float> ring(size, 0.f);

    // One period of noise, dulled for a soft pluck, combed by where the string is plucked.
    const float startHz = p.hz * std::pow(2.f, p.bendFromSemitones / 12.f);
    const int period = std::max(2, static_cast<int>(kRate / startHz));
    std::vector<float> excitation(static_cast<std::size_t>(period));
    OnePole soften;
    const float softness = 0.12f + 0.88f * p.brightness * p.brightness;
    for (auto& e : excitation) e = soften.Process(rng.Bipolar(), softness);
    const int combAt = std::max(1, static_cast<int>(p.pluckPosition * period));
    // Runs backwards so that each step subtracts a value not yet changed. Going forwards would
    // feed results back in and give a different comb.
    for (int i = period - 1; i >= combAt; --i) excitation[i] -= excitation[i - combAt];

    const float loopBlend = 0.5f - 0.38f * p.brightness;  // weight of the previous sample
    // The loss per trip round the loop, chosen so that the string falls to a thousandth (-60 dB)
    // in `decaySeconds`. At 220 Hz and 2 s there are 440 trips, each keeping about 0.984.
    const float gain = std::pow(0.001f, 1.f / (p.hz * std::max(p.decaySeconds, 0.05f)));
    // The averaging in the loop adds a delay of about `loopBlend` samples, which is taken off
    // here; otherwise the string would sound flat.
    const double steadyDelay = static_cast<double>(kRate) / p.hz - loopBlend;
    float previous = 0.f;
    double write = 0.0;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        double delay = steadyDelay;
        if (t < p.bendSeconds || (p.bendSeconds <= 0.f && p.bendFromSemitones != 0.f)) {
            float bend = p.bendFromSemitones;
            if (p.bendSeconds > 0.f) {
                const float x = t / p.bendSeconds;
                // Eases the bend out smoothly: a bend of 2 semitones is at 1 halfway through and
                // at 0 by `bendSeconds`. With no bend time the string stays at the bent pitch.
                bend *= 1.f - x * x * (3.f - 2.f * x);
            }
            delay = static_cast<double>(kRate) / (p.hz * std::pow(2.f, bend / 12.f)) - loopBlend;
        }
        // Adding `size` keeps the position positive, so the cast rounds down as intended. The mask
        // removes the extra turn.
        const double read = write - delay + static_cast<double>(size);
        const auto index = static_cast<std::size_t>(read);
        const auto frac = static_cast<float>(read - std::floor(read));
        const float a = ring[index & mask];
        const float b = ring[(index + 1) & mask];
        const float y = a + (b - a) * frac;
        const float filtered = (1.f - loopBlend) * y + loopBlend * previous;
        previous = y;
        // Noise enters during the first period only; after that the string lives on what comes
        // back from the ring.
        const float input = i < period ? excitation[static_cast<std::size_t>(i)] : 0.f;
        const float v = input + gain * filtered;
        ring[static_cast<std::size_t>(write) & mask] = v;
        write += 1.0;
        out[static_cast<std::size_t>(i)] = v;
    }
    // The fingernail's tick on top of the string.
    const int tick = Samples(0.004f);
    for (int i = 0; i < tick && i < count; ++i)
        out[static_cast<std::size_t>(i)] += 0.35f * p.brightness * rng.Bipolar() * (1.f - static_cast<float>(i) / tick);
    // A finger leaves the string over a fraction of a millisecond, not in one sample.
    const int onset = std::min(count, Samples(0.0007f));
    for (int i = 0; i < onset; ++i) out[static_cast<std::size_t>(i)] *= static_cast<float>(i) / onset;
    return out;
}

Buffer Flute(const FluteParams& p, Rng& rng) {
    const int count = Samples(p.seconds + p.release);
    Buffer out(static_cast<std::size_t>(count), 0.f);
    Svf breathBand, air;
    float phase = 0.f;
    const float vibratoRate = 5.f + rng.Range(-0.3f, 0.3f);
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The note begins `scoopSemitones` below pitch and slides up to it with a 60 ms time
        // constant.
        const float scoop = p.scoopSemitones * std::exp(-t / 0.06f);
        const float vibratoRamp = std::clamp((t - p.vibratoDelay) / 0.4f, 0.f, 1.f);
        const float vibrato = p.vibratoDepth * vibratoRamp * std::sin(kTwoPi * vibratoRate * t);
        const float hz = p.hz * std::pow(2.f, -scoop / 12.f) * (1.f + vibrato);
        phase += hz / kRate;
        phase -= std::floor(phase);
        const float w = kTwoPi * phase;
        // Louder notes get brighter, as blowing harder does.
        const float env = AttackRelease(t, 0.08f, p.seconds, p.release);
        const float swell = 0.8f + 0.2f * std::min(1.f, t / 0.5f) + 0.05f * vibratoRamp * std::sin(kTwoPi * vibratoRate * t);
        // All harmonics come from one phase at whole multiples, so they stay locked together
        // through vibrato and scoop, and the phase can wrap without a click.
        const float tone = std::sin(w) + 0.30f * env * std::sin(2.f * w) + 0.16f * env * std::sin(3.f * w) +
                           0.06f * std::sin(4.f * w) + 0.035f * std::sin(5.f * w) + 0.02f * std::sin(7.f * w);
        const float noise = rng.Bipolar();
        const float chiff = 1.f + 2.5f * std::exp(-t / 0.035f);
        const float breath = breathBand.Process(noise, hz * 2.f, 1.2f).band * 0.8f + air.Process(noise, 5000.f, 0.7f).high * 0.25f;
        out[static_cast<std::size_t>(i)] = env * (0.5f * tone * swell + p.breath * chiff * breath);
    }
    return out;
}

Buffer Bell(float hz, float seconds, float decaySeconds) {
    struct Partial {
        float ratio, level;
    };
    static constexpr Partial kPartials[] = {
        {0.5f, 0.45f}, {1.f, 1.f}, {1.19f, 0.35f}, {1.5f, 0.25f}, {2.f, 0.4f}, {2.74f, 0.22f}, {3.76f, 0.12f}, {5.1f, 0.06f}};
    const int count = Samples(seconds);
    Buffer out(static_cast<std::size_t>(count), 0.f);
    for (const auto& partial : kPartials) {
        const float f = hz * partial.ratio;
        // Partials too close to half the sample rate are dropped, since beyond it they would fold
        // back as false tones.
        if (f > 0.45f * kRate) continue;
        // Higher partials die sooner: for a decay of 1 s the lowest rings with about 1.18 s and
        // the highest with 0.32 s. The levels add up to more than 1, so callers scale the result
        // when mixing.
        const float decay = decaySeconds / (0.6f + 0.5f * partial.ratio);
        Oscillator osc(partial.ratio * 0.13f);
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kRate;
            out[static_cast<std::size_t>(i)] += partial.level * AttackDecay(t, 0.002f, decay) * osc.Sine(f);
        }
    }
    return out;
}

// ---- space

Reverb::Reverb(float size, float damping, int spread)
    : feedback_(0.7f + 0.27f * std::clamp(size, 0.f, 1.f)), damping_(std::clamp(damping, 0.f, 0.95f)) {
    // Delay lengths in samples. They differ so that the echoes do not pile up at the same moments.
    // `spread` lengthens them all, so two reverbs with different spreads give different tails.
    static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491};
    static constexpr int kAllpasses[] = {556, 441, 341, 225};
    for (int length : kCombs) combs_.push_back({std::vector<float>(static_cast<std::size_t>(length + spread), 0.f)});
    for (int length : kAllpasses)
        allpasses_.push_back({std::vector<float>(static_cast<std::size_t>(length + spread / 2), 0.f)});
}

float Reverb::Process(float x) {
    const float input = x * 0.12f;
    float sum = 0.f;
    // The combs run side by side and their sum then passes through the allpasses in turn, which
    // thicken the echoes. Each comb reads its oldest sample before overwriting it, and the lowpass
    // inside the loop makes the tail darker as it repeats.
    for (auto& comb : combs_) {
        const float delayed = comb.data[comb.at];
        comb.filter = delayed * (1.f - damping_) + comb.filter * damping_;
        comb.data[comb.at] = input + comb.filter * feedback_;
        comb.at = (comb.at + 1) % comb.data.size();
        sum += delayed;
    }
    for (auto& allpass : allpasses_) {
        const float delayed = allpass.data[allpass.at];
        allpass.data[allpass.at] = sum + delayed * 0.5f;
        allpass.at = (allpass.at + 1) % allpass.data.size();
        sum = delayed - sum;
    }
    return sum;
}

// ---- buffers

Buffer Silence(float seconds) { return Buffer(static_cast<std::size_t>(Samples(seconds)), 0.f); }

// Grows `into` when the sound runs past its end, so recipes need not reserve the exact length. It
// adds to what is there without limiting. `from` must be another buffer, because growing `into`
// would change its size too.
void MixInto(Buffer& into, const Buffer& from, float gain, int offset) {
    if (offset < 0) offset = 0;
    const std::size_t end = static_cast<std::size_t>(offset) + from.size();
    if (into.size() < end) into.resize(end, 0.f);
    for (std::size_t i = 0; i < from.size(); ++i) into[static_cast<std::size_t>(offset) + i] += gain * from[i];
}

void FadeEdges(Buffer& buffer, float inSeconds, float outSeconds) {
    const std::size_t n = buffer.size();
    const auto in = std::min(n, static_cast<std::size_t>(Samples(inSeconds)));
    const auto out = std::min(n, static_cast<std::size_t>(Samples(outSeconds)));
    // The first and last samples become exactly 0. Fades longer than the buffer are cut to its
    // length, and a fade of 0 samples skips its loop and the division.
    for (std::size_t i = 0; i < in; ++i) buffer[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) buffer[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void RemoveDc(Buffer& buffer) {
    float previousIn = 0.f, previousOut = 0.f;
    // Sets the corner at about 8 Hz, below hearing, so only offset and very slow drift are
    // removed.
    const float r = 1.f - kTwoPi * 8.f / kRate;
    for (auto& s : buffer) {
        const float y = s - previousIn + r * previousOut;
        previousIn = s;
        previousOut = y;
        s = y;
    }
}

namespace {

float PeakOf(const Buffer& buffer) {
    float peak = 0.f;
    for (float s : buffer) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace

void NormalizePeak(Buffer& buffer, float peakDb) {
    const float peak = PeakOf(buffer);
    // A silent or empty buffer is left as it is, which avoids dividing by zero.
    if (peak <= 0.f) return;
    const float scale = std::pow(10.f, peakDb / 20.f) / peak;
    for (auto& s : buffer) s *= scale;
}

void NormalizePeakStereo(Buffer& left, Buffer& right, float peakDb) {
    const float peak = std::max(PeakOf(left), PeakOf(right));
    if (peak <= 0.f) return;
    // One scale for both channels, taken from the louder, so the balance between left and right is
    // kept.
    const float scale = std::pow(10.f, peakDb / 20.f) / peak;
    for (auto& s : left) s *= scale;
    for (auto& s : right) s *= scale;
}

void AddRoom(Buffer& buffer, float wet, float size, float damping, float tailSeconds) {
    // The silence is added first, so the echoes have somewhere to ring out. The dry sound keeps
    // its level and `wet` only scales the echoes; whatever still rings after `tailSeconds` is cut.
    buffer.resize(buffer.size() + static_cast<std::size_t>(Samples(tailSeconds)), 0.f);
    Reverb room(size, damping, 0);
    for (auto& s : buffer) s += wet * room.Process(s);
}

float SoftClip(float x) { return std::tanh(x); }

}  // namespace synth
