// The short game sounds: interface, hits, weapons, eating, magic and the jingles.

#include <algorithm>
#include <cmath>

#include "tools/sounds/SoundBook.h"

namespace synth {
namespace {

// Fills `seconds` of sound from `sample(t)`.
template <typename F> Buffer Render(float seconds, F&& sample) {
    // `sample` is called once per output sample in rising time order, from t = 0. The lambdas
    // below depend on this, because their oscillators, filters and noise advance one step per
    // call.
    Buffer out = Silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = sample(static_cast<float>(i) / kRate);
    return out;
}

// Turns a raw buffer into a mono `Sound`; the empty second member means no right channel.
// Normalising comes last, so the peak is measured on what is left after the DC filter and the
// fades, and it lands exactly on `peakDb`: -6 dB gives about 0.5 of full scale.
Sound Finish(Buffer buffer, float peakDb, float fadeIn = 0.0005f, float fadeOut = 0.01f) {
    RemoveDc(buffer);
    FadeEdges(buffer, fadeIn, fadeOut);
    NormalizePeak(buffer, peakDb);
    return {std::move(buffer), {}};
}

// A short chip-and-bell tone for the jingles: square and triangle under a closing lowpass.
Buffer Chime(float hz, float seconds, float decay, float brightness) {
    Oscillator square, triangle, sine(0.25f);
    Svf tone;
    return Render(seconds, [&](float t) {
        const float env = AttackDecay(t, 0.003f, decay);
        const float raw = 0.35f * square.Square(hz) + 0.65f * triangle.Triangle(hz);
        // The cutoff follows the pitch, so high and low notes keep the same colour. With
        // brightness 0.9 it starts at 6.9 times `hz` and settles towards 1.5 times `hz`, with a
        // time constant of 80 ms.
        const float cutoff = hz * (1.5f + 6.f * brightness * std::exp(-t / 0.08f));
        return env * (tone.Process(raw, cutoff, 0.8f).low + 0.4f * sine.Sine(2.f * hz) * std::exp(-t / 0.15f));
    });
}

// A brass-like swell: three detuned saws through a filter that opens with the note.
Buffer Horn(float hz, float seconds, float release) {
    // The outer saws sit 0.4% above and below the middle one. At 440 Hz that is about 1.8 Hz
    // either way, enough for a slow beating without sounding out of tune.
    Oscillator a, b(0.3f), c(0.6f);
    Svf tone;
    // The release is added to the length because the envelope only reaches zero at `seconds +
    // release`; a shorter render would cut the note off.
    return Render(seconds + release, [&](float t) {
        const float env = AttackRelease(t, 0.03f, seconds, release);
        const float raw = a.Saw(hz) + b.Saw(hz * 1.004f) + c.Saw(hz * 0.996f);
        // The filter opens from 1.2 to 4.7 times `hz` in the first 60 ms. The second factor then
        // closes it to 70% of that as the release falls, so the note darkens while it fades.
        const float cutoff = hz * (1.2f + 3.5f * std::min(1.f, t / 0.06f)) * (0.7f + 0.3f * env);
        return env * tone.Process(raw / 3.f, cutoff, 0.9f).low;
    });
}

// A cloud of short noise grains: teeth on something crisp.
Buffer Grains(Rng& rng, float seconds, int count, float lowHz, float highHz) {
    Buffer out = Silence(seconds);
    for (int g = 0; g < count; ++g) {
        // Starts stay in the first 80% of the cloud, which leaves room for the last grains at the
        // lengths used here. The order of these draws matters: all of them and the grain noise
        // come from one generator, so moving a line changes this sound and whatever the caller
        // draws next.
        const float start = rng.Range(0.f, seconds * 0.8f);
        const float length = rng.Range(0.004f, 0.016f);
        const float hz = rng.Range(lowHz, highHz);
        // Later grains are quieter: one that starts at the 80% mark is scaled by exp(-1.6), about
        // 0.2, on top of its random level.
        const float level = rng.Range(0.3f, 1.f) * std::exp(-start / (seconds * 0.5f));
        Svf band;
        Buffer grain = Render(length, [&](float t) {
            // The decay is tied to the grain's own length, so each grain has dropped to about 4%
            // or less by its end and stops without an audible edge.
            return band.Process(rng.Bipolar(), hz, 1.8f).band * AttackDecay(t, 0.0005f, length * 0.3f);
        });
        MixInto(out, grain, level, Samples(start));
    }
    return out;
}

// A sparkle: a pure high ping.
Buffer Ping(float hz, float decay) {
    Oscillator osc;
    // Five decay times bring the level down to about 0.7%, so the cut at the end is inaudible. The
    // clip length therefore follows from `decay`; callers placing a ping near the end of a buffer
    // should count on 5 * `decay` seconds.
    return Render(decay * 5.f, [&](float t) { return AttackDecay(t, 0.001f, decay) * osc.Sine(hz); });
}

// The chew under a bite: a soft low knock.
Buffer Thump(float fromHz, float toHz, float drop, float decay) {
    Oscillator osc;
    // The pitch glides exponentially and covers 63% of the way in `drop` seconds: from 130 to 55
    // Hz it has reached about 83 Hz after one `drop`. As in `Ping`, the length is five times
    // `decay`.
    return Render(decay * 5.f, [&](float t) {
        return AttackDecay(t, 0.001f, decay) * osc.Sine(toHz + (fromHz - toHz) * std::exp(-t / drop));
    });
}

}  // namespace

// ---- interface

Sound MakeClick() {
    // The seed is a constant, so each run of the tool produces the same noise and the same clip.
    // The other recipes with an `Rng` do this too, each with its own seed.
    Rng rng(11);
    Svf tickBand;
    Oscillator body, knock;
    Buffer b = Render(0.05f, [&](float t) {
        const float tick = tickBand.Process(rng.Bipolar(), 4800.f, 1.4f).band * std::exp(-t / 0.0012f);
        // The pitch slides down linearly from 2600 Hz and would reach 2300 Hz at the 50 ms end;
        // the 6 ms decay hides most of that slide.
        const float tone = body.Sine(2600.f - 6000.f * t) * std::exp(-t / 0.006f);
        const float low = knock.Sine(950.f) * std::exp(-t / 0.01f);
        return 1.4f * tick + 0.6f * tone + 0.3f * low;
    });
    // The fade-in is shorter than the default because the noise tick decays with a time constant
    // of only 1.2 ms, and a longer ramp would eat into its attack.
    return Finish(std::move(b), -6.f, 0.0002f, 0.004f);
}

Sound MakeCoin() {
    const float first = MidiToHz(83.f);   // B5
    const float second = MidiToHz(88.f);  // E6
    Oscillator a1, a2, b1, b2, b3;
    Buffer b = Render(0.75f, [&](float t) {
        float v = AttackDecay(t, 0.001f, 0.035f) * (a1.Sine(first) + 0.3f * a2.Square(first * 2.f) * 0.5f);
        // The second note starts 75 ms in, over the tail of the first. Its oscillators are not
        // stepped until then, so they begin the note at their starting phase.
        const float t2 = t - 0.075f;
        if (t2 >= 0.f) {
            v += AttackDecay(t2, 0.001f, 0.22f) * (b1.Sine(second) + 0.3f * b2.Sine(second * 2.f)) +
                 0.25f * AttackDecay(t2, 0.001f, 0.05f) * b3.Sine(second * 2.76f);
        }
        return v;
    });
    // The room also lengthens the buffer by its last argument, here 0.1 s, so it has to run before
    // `Finish` fades the end and sets the peak.
    AddRoom(b, 0.12f, 0.3f, 0.5f, 0.1f);
    return Finish(std::move(b), -4.f);
}

// ---- hits and weapons

Sound MakePunch() {
    Rng rng(21);
    Oscillator thump;
    Svf smack, slap;
    Buffer b = Render(0.32f, [&](float t) {
        // One noise value feeds both filters, so skin and crack are two bands of the same burst
        // and not two separate noises.
        const float n = rng.Bipolar();
        // The knock drops from 172 Hz towards 52 Hz with a 22 ms time constant; the fast fall
        // gives the blow its weight.
        const float body = thump.Sine(52.f + 120.f * std::exp(-t / 0.022f)) * AttackDecay(t, 0.001f, 0.07f);
        const float skin = smack.Process(n, 2400.f, 0.7f).low * std::exp(-t / 0.014f);
        const float crack = slap.Process(n, 1300.f, 1.3f).band * std::exp(-t / 0.006f);
        // The sum is driven past 1 on purpose: `SoftClip` rounds the peaks off, which makes the
        // hit denser at the same peak level.
        return SoftClip(1.8f * (1.f * body + 0.7f * skin + 0.6f * crack));
    });
    AddRoom(b, 0.12f, 0.3f, 0.6f, 0.12f);
    return Finish(std::move(b), -2.f);
}

Sound MakeGunFire() {
    Rng rng(31);
    Oscillator boom;
    Svf crackFilter, blastFilter, tailFilter;
    Buffer b = Render(0.55f, [&](float t) {
        const float n = rng.Bipolar();
        const float crack = crackFilter.Process(n, 1800.f, 0.7f).high * std::exp(-t / 0.007f);
        // The lowpass closes from 4800 Hz towards 300 Hz while the blast decays, so the shot
        // begins bright and ends as a dull boom.
        const float blast = blastFilter.Process(n, 300.f + 4500.f * std::exp(-t / 0.045f), 0.8f).low * AttackDecay(t, 0.0004f, 0.06f);
        const float low = boom.Sine(42.f + 90.f * std::exp(-t / 0.03f)) * AttackDecay(t, 0.001f, 0.11f);
        const float tail = tailFilter.Process(n, 900.f, 0.7f).low * 0.25f * std::exp(-t / 0.16f);
        // The layers are summed before the clipper, so the loud blast briefly squashes the quieter
        // ones. The 2.4 sets how hard this is driven; the final level is set by `Finish` alone.
        return SoftClip(2.4f * (1.1f * crack + 1.3f * blast + 1.f * low + tail));
    });
    AddRoom(b, 0.22f, 0.65f, 0.45f, 0.45f);
    return Finish(std::move(b), -1.5f);
}

Sound MakeFlameLoop() {
    // Rendered longer than the loop; the extra end is cross-faded over the start, so the last
    // sample runs straight into the first when the clip repeats.
    const int loop = Samples(2.f);
    // The cross-fade region. Rendering covers `loop + overlap` samples, and the clip keeps just
    // `loop` of them.
    const int overlap = Samples(0.3f);
    Rng rng(41);
    Svf roar, hiss, rumble, crackle;
    Drift sway(3.f, 42), flutter(12.f, 43);
    OnePole brown;
    float crackleLevel = 0.f;
    Buffer a = Render(static_cast<float>(loop + overlap) / kRate, [&](float t) {
        const float n = rng.Bipolar();
        // `Drift` stays within -1 to 1, so the flicker moves between 0.5 and 1 and the fire never
        // drops out.
        const float flicker = 0.75f + 0.25f * flutter.Next();
        const float body = roar.Process(n, 650.f + 350.f * sway.Next(), 0.9f).low;
        const float air = hiss.Process(n, 2800.f, 0.8f).band * 0.3f;
        const float deep = rumble.Process(brown.Process(n, 0.05f) * 6.f, 140.f, 0.7f).low;
        // Sparks pop at random, a dozen a second.
        if (rng.Uniform() < 12.f / kRate) crackleLevel = rng.Range(0.4f, 1.2f);
        // The spark level shrinks by 0.7% per sample, halving about every 99 samples, until the
        // next random pop replaces it.
        crackleLevel *= 0.993f;
        const float spark = crackle.Process(n, 3500.f, 2.f).band * crackleLevel;
        (void)t;
        return flicker * (1.f * body + air + 0.8f * deep) + 0.9f * spark;
    });
    // This runs on the whole render, before the ends are joined. The filter carries state from
    // sample to sample, so running it on the finished loop would start it from zero at the first
    // sample and open a step at the seam.
    RemoveDc(a);
    Buffer b(a.begin(), a.begin() + loop);
    // At i = 0 the sine is 0 and the cosine 1, so b[0] equals a[loop], the sample that directly
    // follows the clip's last one, a[loop - 1]. The squares of the two weights sum to 1, which
    // keeps the loudness of unrelated stretches of noise steady through the blend.
    for (int i = 0; i < overlap; ++i) {
        const float x = static_cast<float>(i) / overlap;
        b[static_cast<std::size_t>(i)] =
            a[static_cast<std::size_t>(i)] * std::sin(0.5f * kPi * x) + a[static_cast<std::size_t>(loop + i)] * std::cos(0.5f * kPi * x);
    }
    // `Finish` is not used here, because its edge fades would leave a dip to silence at each
    // repeat.
    NormalizePeak(b, -4.f);
    return {std::move(b), {}};
}

Sound MakeHandWhoosh() {
    Rng rng(51);
    Svf air, whistle;
    const float length = 0.5f;
    Buffer b = Render(length, [&](float t) {
        const float x = t / length;
        // A squared rise to 1 at 40% of the length, then a fall to 0 at the end. Both halves give
        // 1 at x = 0.4, so there is no step. `x` stays below 1, which keeps the base of `pow` from
        // going negative.
        const float env = x < 0.4f ? (x / 0.4f) * (x / 0.4f) : std::pow((1.f - x) / 0.6f, 1.5f);
        const float n = rng.Bipolar();
        // The filter follows the loudness, from 280 Hz up to 2580 Hz and back, which suggests
        // something passing by. The narrow whistle rides at 1.6 times that.
        const float cutoff = 280.f + 2300.f * env;
        return env * (air.Process(n, cutoff, 1.2f).band + 0.25f * whistle.Process(n, cutoff * 1.6f, 7.f).band);
    });
    return Finish(std::move(b), -3.f);
}

Sound MakeDoorRumble() {
    Rng rng(61);
    Svf grind, rumble, dust;
    Drift scrape(18.f, 62), wander(2.f, 63);
    OnePole brown;
    Oscillator thud;
    const float slamAt = 1.45f;
    Buffer b = Render(2.1f, [&](float t) {
        const float n = rng.Bipolar();
        // The sliding ends exactly at the slam: the release starts at 1.2 s and takes 0.25 s,
        // reaching zero at 1.45 s. Change `slamAt` together with these values.
        const float move = AttackRelease(t, 0.25f, 1.2f, 0.25f);
        // Ranges from 0.2 to 1, so the grinding catches and slips but does not stop while the door
        // moves.
        const float jitter = 0.6f + 0.4f * scrape.Next();
        const float cutoff = 260.f + 110.f * wander.Next();
        const float stone = grind.Process(n, cutoff, 3.f).band * jitter;
        const float deep = rumble.Process(brown.Process(n, 0.04f) * 8.f, 90.f, 0.8f).low;
        float v = move * (0.9f * stone + 1.1f * deep);
        const float ts = t - slamAt;
        // The thud oscillator and the dust filter are first stepped at the slam, so both start
        // fresh there. The thud's pitch falls from 110 Hz towards 40 Hz.
        if (ts >= 0.f) {
            v += 1.6f * thud.Sine(40.f + 70.f * std::exp(-ts / 0.04f)) * AttackDecay(ts, 0.002f, 0.2f);
            v += 0.8f * dust.Process(n, 350.f, 0.7f).low * AttackDecay(ts, 0.001f, 0.08f);
        }
        return SoftClip(1.3f * v);
    });
    AddRoom(b, 0.28f, 0.7f, 0.5f, 0.5f);
    return Finish(std::move(b), -2.f);
}

// ---- eating

Sound MakeBite() {
    Rng rng(71);
    Buffer b = Silence(0.45f);
    // Two snaps of the jaw, the second quieter. They share `rng`, so the second one gets different
    // noise and does not sound like a copy.
    for (const float at : {0.f, 0.19f}) {
        const float level = at == 0.f ? 1.f : 0.7f;
        Svf clack;
        Oscillator tooth;
        Buffer snap = Render(0.04f, [&](float t) {
            return clack.Process(rng.Bipolar(), 2600.f, 2.f).band * std::exp(-t / 0.006f) + 0.5f * tooth.Sine(1750.f) * std::exp(-t / 0.004f);
        });
        MixInto(b, snap, 1.3f * level, Samples(at));
        // The crisp grains come 20 ms after the teeth meet, so the clack is heard first.
        MixInto(b, Grains(rng, 0.18f, 16, 900.f, 3200.f), 0.8f * level, Samples(at + 0.02f));
        // The thump lasts 0.3 s, so the second one ends at 0.49 s, past the 0.45 s reserved above;
        // `MixInto` grows the buffer to fit.
        MixInto(b, Thump(130.f, 55.f, 0.02f, 0.06f), 0.9f * level, Samples(at));
    }
    return Finish(std::move(b), -3.f);
}

Sound MakeCrunch() {
    Rng rng(81);
    Buffer b = Silence(0.72f);
    for (int bite = 0; bite < 3; ++bite) {
        // Bites come 0.23 s apart, each up to 20 ms late, so the chewing is not mechanical. The
        // levels fall from 1 through 0.82 to 0.64.
        const float at = 0.23f * static_cast<float>(bite) + rng.Range(0.f, 0.02f);
        const float level = 1.f - 0.18f * static_cast<float>(bite);
        MixInto(b, Grains(rng, 0.13f, 26, 1100.f, 4200.f), level, Samples(at));
        MixInto(b, Thump(160.f, 90.f, 0.03f, 0.05f), 0.5f * level, Samples(at));
    }
    return Finish(std::move(b), -3.f);
}

Sound MakeGulp() {
    Rng rng(91);
    Buffer b = Silence(0.85f);
    struct Swallow {
        float at, fromHz, toHz, sweep, level;
    };
    // Two swallows: a short, higher one and then a longer, deeper and louder one. Both pass
    // through the same code, differing only in these numbers and in the noise drawn.
    for (const Swallow s : {Swallow{0.f, 900.f, 220.f, 0.16f, 0.8f}, Swallow{0.3f, 650.f, 130.f, 0.24f, 1.f}}) {
        Oscillator throat, bloop;
        Svf mouth;
        Buffer glug = Render(0.4f, [&](float t) {
            // The factor 2.5 makes the real time constant `sweep` / 2.5: a sweep of 0.16 s falls
            // with 64 ms.
            const float hz = s.toHz + (s.fromHz - s.toHz) * std::exp(-t / s.sweep * 2.5f);
            const float source = throat.Saw(85.f) + 0.3f * rng.Bipolar();
            // The narrow band slides down over a steady 85 Hz buzz. The moving resonance makes the
            // wet vowel, while the buzz itself keeps its pitch.
            const float wet = mouth.Process(source, hz, 6.f).band;
            return AttackDecay(t, 0.008f, 0.09f) * (0.7f * wet + 0.8f * bloop.Sine(hz * 0.6f));
        });
        MixInto(b, glug, s.level, Samples(s.at));
        MixInto(b, Thump(110.f, 50.f, 0.03f, 0.08f), 0.9f * s.level, Samples(s.at + 0.02f));
    }
    AddRoom(b, 0.15f, 0.35f, 0.6f, 0.1f);
    return Finish(std::move(b), -3.f);
}

Sound MakePropPickUp() {
    Oscillator pop;
    Buffer b = Render(0.5f, [&](float t) {
        // The pitch climbs from 420 to 1520 Hz in 45 ms and then holds. The first ping enters at
        // 50 ms, just as the climb ends.
        return pop.Sine(420.f + 1100.f * std::min(1.f, t / 0.045f)) * AttackDecay(t, 0.002f, 0.03f);
    });
    MixInto(b, Ping(MidiToHz(91.f), 0.06f), 0.5f, Samples(0.05f));  // G6
    MixInto(b, Ping(MidiToHz(96.f), 0.08f), 0.45f, Samples(0.11f));  // C7
    AddRoom(b, 0.18f, 0.4f, 0.4f, 0.1f);
    return Finish(std::move(b), -4.f);
}

// ---- magic

Sound MakeLightSwell() {
    Rng rng(101);
    const float length = 1.7f;
    static constexpr float kNotes[] = {69.f, 72.f, 76.f, 79.f, 81.f, 84.f, 88.f};  // A minor pentatonic colour
    Buffer b = Silence(length);
    for (const float note : kNotes) {
        // Random starting values and, below, a detune of up to 0.2% keep the seven voices from
        // moving in step.
        Oscillator osc(rng.Uniform()), tremolo(rng.Uniform());
        const float rate = rng.Range(3.f, 7.f);
        const float hz = MidiToHz(note) * (1.f + rng.Range(-0.002f, 0.002f));
        Buffer voice = Render(length, [&](float t) {
            const float x = t / length;
            // The swell grows with the square of time up to 78% of the length, about 1.33 s, then
            // falls in a straight line to zero at the end.
            const float swell = x < 0.78f ? std::pow(x / 0.78f, 2.f) : std::max(0.f, 1.f - (x - 0.78f) / 0.22f);
            return swell * (0.75f + 0.25f * tremolo.Sine(rate)) * osc.Sine(hz);
        });
        MixInto(b, voice, 0.22f, 0);
    }
    Svf shimmer;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(b.size());
        // The shimmer grows with x squared, so it is barely there at first and strongest at the
        // end. It is added outside the voices' envelope, which leaves the final fade to `Finish`.
        b[i] += 0.25f * x * x * shimmer.Process(rng.Bipolar(), 7000.f, 1.2f).band;
    }
    for (int s = 0; s < 14; ++s) {
        // The square root crowds the sparkles towards the end: half of them start after 0.96 s of
        // a possible 1.36 s. They also get louder with `at`, following the swell.
        const float at = length * std::sqrt(rng.Uniform()) * 0.8f;
        MixInto(b, Ping(MidiToHz(kNotes[rng.Uniform() < 0.5f ? 5 : 6] + 12.f), 0.05f), 0.12f + 0.1f * at, Samples(at));
    }
    b.resize(static_cast<std::size_t>(Samples(length)));
    AddRoom(b, 0.35f, 0.8f, 0.4f, 0.6f);
    return Finish(std::move(b), -4.f, 0.01f, 0.05f);
}

Sound MakeLightRelease() {
    Rng rng(111);
    Buffer b = Silence(1.4f);
    MixInto(b, Bell(MidiToHz(93.f), 1.2f, 0.8f), 0.5f, 0);  // A6, the burst
    static constexpr float kFall[] = {88.f, 86.f, 84.f, 81.f, 79.f, 76.f, 74.f, 72.f};
    for (std::size_t i = 0; i < std::size(kFall); ++i) {
        const float at = 0.05f + 0.075f * static_cast<float>(i);
        // The run steps down every 75 ms and each note has 85% of the level of the one before, so
        // the eighth is at about 0.32 of the first.
        MixInto(b, Ping(MidiToHz(kFall[i]), 0.12f), 0.45f * std::pow(0.85f, static_cast<float>(i)), Samples(at));
    }
    Svf air;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The noise darkens as it fades: its band slides from 8000 Hz towards 1000 Hz.
        b[i] += 0.35f * std::exp(-t / 0.35f) * air.Process(rng.Bipolar(), 1000.f + 7000.f * std::exp(-t / 0.3f), 1.f).band;
    }
    b.resize(static_cast<std::size_t>(Samples(1.4f)));
    AddRoom(b, 0.35f, 0.8f, 0.4f, 0.5f);
    return Finish(std::move(b), -4.f, 0.0005f, 0.05f);
}

Sound MakeSpeedUp() {
    Rng rng(121);
    Oscillator saw;
    Svf tone, air;
    const float length = 0.65f;
    Buffer b = Render(length, [&](float t) {
        const float x = t / length;
        // Raising 7 to `x` makes the pitch climb by equal musical steps in equal times: 180 Hz at
        // the start, about 476 Hz halfway, towards 1260 Hz at the end. A linear rise would seem to
        // slow down.
        const float hz = 180.f * std::pow(7.f, x);
        const float env = AttackRelease(t, 0.04f, length * 0.7f, length * 0.3f);
        const float buzz = tone.Process(saw.Saw(hz), hz * 3.f, 1.5f).low;
        const float rush = air.Process(rng.Bipolar(), 500.f + 4500.f * x, 1.1f).band;
        return env * (0.6f * buzz + 0.7f * rush);
    });
    // The ping starts at about 0.49 s and rings for 0.35 s, so the clip ends up about 0.84 s long,
    // not `length`.
    MixInto(b, Ping(MidiToHz(93.f), 0.07f), 0.3f, Samples(length * 0.75f));
    return Finish(std::move(b), -4.f);
}

// ---- alarms and jingles

Sound MakeWarning() {
    Buffer b = Silence(1.25f);
    const float tones[] = {MidiToHz(83.f), MidiToHz(78.f)};  // B5 and F#5: a two-tone siren
    for (int step = 0; step < 6; ++step) {
        const float hz = tones[step % 2];
        // Each beep gets new oscillators and a new filter, so all beeps on one tone are identical.
        Oscillator square, sine;
        Svf tone;
        Buffer beep = Render(0.2f, [&](float t) {
            const float env = AttackRelease(t, 0.006f, 0.18f, 0.015f);
            return env * (0.4f * tone.Process(square.Square(hz), 2600.f, 0.7f).low + 0.6f * sine.Sine(hz));
        });
        // Beeps are 0.2 s long and start every 0.205 s. Their envelope reaches zero at 0.195 s, so
        // neighbours never overlap; the sixth ends at 1.225 s, inside the buffer.
        MixInto(b, beep, 1.f, Samples(0.205f * static_cast<float>(step)));
    }
    return Finish(std::move(b), -6.f);
}

Sound MakeLevelUp() {
    Buffer b = Silence(1.4f);
    static constexpr float kRise[] = {72.f, 76.f, 79.f, 81.f, 84.f};  // C E G A C
    for (std::size_t i = 0; i < std::size(kRise); ++i)
        MixInto(b, Chime(MidiToHz(kRise[i]), 0.4f, 0.12f, 0.9f), 0.6f, Samples(0.07f * static_cast<float>(i)));
    // The run has five notes 0.07 s apart, so 0.35 s is the moment a sixth would fall and the
    // chord arrives on the beat.
    const int holdAt = Samples(0.35f);
    for (const float note : {84.f, 88.f, 91.f})  // C6 E6 G6, held
        MixInto(b, Chime(MidiToHz(note), 1.f, 0.35f, 0.6f), 0.35f, holdAt);
    MixInto(b, Bell(MidiToHz(96.f), 1.f, 0.6f), 0.15f, holdAt);
    Rng rng(131);
    for (int s = 0; s < 8; ++s)
        MixInto(b, Ping(rng.Range(3000.f, 6000.f), 0.04f), 0.12f, Samples(0.4f + rng.Range(0.f, 0.6f)));
    AddRoom(b, 0.25f, 0.6f, 0.4f, 0.4f);
    return Finish(std::move(b), -3.f);
}

Sound MakeWin() {
    Buffer b = Silence(2.4f);
    struct Note {
        float at, length, midi;
    };
    static constexpr Note kFanfare[] = {{0.f, 0.12f, 67.f},   {0.14f, 0.12f, 72.f}, {0.28f, 0.12f, 76.f},
                                        {0.42f, 0.35f, 79.f}, {0.82f, 0.13f, 76.f}, {0.97f, 1.f, 84.f}};
    // Each horn rings 0.12 s past its written length, so a note's release overlaps the start of
    // the next one and the line sounds joined. The last note starts at 0.97 s; the chord and the
    // bell below repeat that time and must move with it.
    for (const Note& n : kFanfare) MixInto(b, Horn(MidiToHz(n.midi), n.length, 0.12f), 0.5f, Samples(n.at));
    for (const float note : {60.f, 64.f, 67.f})  // the C chord under the last note
        MixInto(b, Horn(MidiToHz(note), 1.f, 0.3f), 0.22f, Samples(0.97f));
    MixInto(b, Bell(MidiToHz(84.f), 1.4f, 1.f), 0.25f, Samples(0.97f));
    Rng rng(141);
    for (int s = 0; s < 10; ++s)
        MixInto(b, Ping(MidiToHz(96.f + 12.f * rng.Uniform()), 0.05f), 0.1f, Samples(1.f + rng.Range(0.f, 0.8f)));
    AddRoom(b, 0.25f, 0.7f, 0.4f, 0.3f);
    return Finish(std::move(b), -3.f, 0.0005f, 0.1f);
}

Sound MakeFail() {
    Buffer b = Silence(2.1f);
    struct Note {
        float at, length, midi;
    };
    static constexpr Note kFall[] = {{0.f, 0.26f, 67.f}, {0.3f, 0.26f, 64.f}, {0.6f, 0.26f, 62.f}};
    // Notes start every 0.3 s but last 0.36 s with their release, so they overlap slightly as they
    // step down.
    for (const Note& n : kFall) {
        Oscillator tri, square;
        Svf tone;
        const float hz = MidiToHz(n.midi);
        Buffer note = Render(n.length + 0.1f, [&](float t) {
            return AttackRelease(t, 0.02f, n.length, 0.1f) * tone.Process(0.7f * tri.Triangle(hz) + 0.3f * square.Square(hz), 1400.f, 0.7f).low;
        });
        MixInto(b, note, 0.6f, Samples(n.at));
    }
    // The last note sags a semitone and wavers as it fades.
    Oscillator tri, square;
    Svf tone;
    Buffer last = Render(1.2f, [&](float t) {
        // The pitch holds at MIDI 60 for 0.35 s, then slides to 59 over 0.6 s and stays there. The
        // sine adds a wobble of 0.6% five times a second.
        const float hz = MidiToHz(60.f - std::min(1.f, std::max(0.f, t - 0.35f) / 0.6f)) * (1.f + 0.006f * std::sin(kTwoPi * 5.f * t));
        return AttackRelease(t, 0.02f, 0.6f, 0.6f) * tone.Process(0.7f * tri.Triangle(hz) + 0.3f * square.Square(hz), 1200.f, 0.7f).low;
    });
    MixInto(b, last, 0.7f, Samples(0.9f));
    AddRoom(b, 0.22f, 0.6f, 0.5f, 0.2f);
    return Finish(std::move(b), -3.f, 0.0005f, 0.1f);
}

Sound MakeAward() {
    Buffer b = Silence(1.5f);
    static constexpr float kRun[] = {84.f, 86.f, 88.f, 91.f, 93.f, 96.f};  // C D E G A C
    // The bells start 60 ms apart but ring for 0.8 s each, so the run piles up into a chord.
    for (std::size_t i = 0; i < std::size(kRun); ++i)
        MixInto(b, Bell(MidiToHz(kRun[i]), 0.8f, 0.35f), 0.35f, Samples(0.06f * static_cast<float>(i)));
    MixInto(b, Thump(140.f, 65.f, 0.03f, 0.12f), 0.5f, 0);
    // The held chord enters at 0.34 s, just after the last bell of the run at 0.3 s.
    for (const float note : {72.f, 76.f, 79.f}) MixInto(b, Chime(MidiToHz(note), 1.1f, 0.4f, 0.4f), 0.25f, Samples(0.34f));
    Rng rng(151);
    for (int s = 0; s < 12; ++s)
        MixInto(b, Ping(rng.Range(2500.f, 7000.f), 0.04f), 0.1f, Samples(0.3f + rng.Range(0.f, 0.8f)));
    AddRoom(b, 0.25f, 0.6f, 0.4f, 0.3f);
    return Finish(std::move(b), -3.f, 0.0005f, 0.1f);
}

}  // namespace synth
