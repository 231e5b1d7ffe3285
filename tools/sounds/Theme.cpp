// The background theme: 64 seconds in A yu (the pentatonic A C D E G) at 75 beats a minute,
// five sections of four bars each. A plucked zither and a bamboo flute over a soft pad, a
// frame drum, a wood block, a shaker and a low bell. Every note's tail, and the room's, runs
// past the end onto the start, so the file loops without a seam; the last bar's rising
// zither sweep lands on the first downbeat.

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/sounds/SoundBook.h"

namespace synth {
namespace {

constexpr float kBeat = 60.f / 75.f;  // seconds
constexpr float kBar = 4.f * kBeat;
constexpr int kBars = 20;
constexpr int kBarsPerSection = 4;

using Chord = std::array<int, 5>;  // MIDI notes, lowest first
constexpr Chord kAm{45, 52, 57, 60, 64};
constexpr Chord kG{43, 50, 55, 57, 62};
constexpr Chord kC{48, 55, 60, 62, 64};
constexpr Chord kD{50, 57, 62, 64, 69};
constexpr Chord kE{40, 52, 57, 62, 64};  // E under stacked fourths

constexpr std::array<Chord, kBars> kChords{
    kAm, kAm, kG, kAm,  // the zither alone
    kAm, kC,  kG, kAm,  // the flute's song
    kC,  kG,  kAm, kD,  // the song again, higher, with the drums
    kC,  kD,  kAm, kG,  // the zither sings, the flute holds
    kAm, kG,  kE, kAm,  // thinning out towards the top
};

struct Note {
    int midi;     // 0 rests
    float beats;
};

// The flute's phrases, one per section that has one.
constexpr Note kSong[] = {{69, 1.5f}, {72, .5f}, {74, 1.f}, {76, 1.f}, {79, 2.f}, {76, 1.f}, {74, 1.f},
                          {74, 1.5f}, {76, .5f}, {74, 1.f}, {72, .5f}, {69, .5f}, {69, 3.f}, {0, 1.f}};
constexpr Note kSongHigh[] = {{76, 1.f}, {79, 1.f}, {81, 2.f}, {79, 1.f}, {76, .5f}, {74, .5f}, {74, 2.f},
                              {72, 1.f}, {74, .5f}, {76, .5f}, {79, 1.f}, {76, 1.f}, {74, 3.f}, {0, 1.f}};
constexpr Note kHeld[] = {{64, 4.f}, {62, 4.f}, {64, 4.f}, {62, 4.f}};
constexpr Note kSongLast[] = {{69, 2.f}, {72, 1.f}, {74, 1.f}, {76, 2.f}, {74, 1.f}, {72, 1.f},
                              {72, 1.5f}, {74, .5f}, {72, 1.f}, {69, 1.f}, {69, 3.f}, {0, 1.f}};
// The zither's own tune over bars 13 to 16; long notes are played as a tremolo.
constexpr Note kZitherSong[] = {{76, .5f}, {79, .5f}, {81, 1.f}, {79, .5f}, {76, .5f}, {74, 1.f},
                                {74, .5f}, {76, .5f}, {69, 1.f}, {74, 1.f}, {76, 1.f},
                                {72, .5f}, {74, .5f}, {76, .5f}, {79, .5f}, {81, 2.f},
                                {79, 1.f}, {76, 1.f}, {74, 2.f}};

// Arpeggio patterns in eighths over the chord's upper four notes (index 0 to 3; -1 rests).
constexpr std::array<std::array<int, 8>, 5> kPatterns{{
    {0, -1, 2, -1, 1, -1, 3, -1},
    {0, 2, 1, 3, 2, 1, 3, 2},
    {0, 2, 3, 2, 1, 3, 2, 3},
    {0, -1, -1, 1, -1, 2, -1, -1},
    {0, -1, 2, -1, 1, -1, -1, -1},
}};
constexpr float kPatternLevels[] = {0.5f, 0.34f, 0.36f, 0.3f, 0.4f};
constexpr float kPatternOctave[] = {12.f, 0.f, 0.f, 0.f, 0.f};
constexpr float kPadLevels[] = {0.7f, 0.8f, 0.95f, 0.85f, 0.7f};

struct Hit {
    float beat, level;
};
struct Groove {
    std::array<Hit, 4> drum;
    std::array<Hit, 2> block;
    float shaker;  // level of soft eighths, 0 for none
};
constexpr Groove kGrooves[] = {
    {{{{0.f, 0.45f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}}}, {{{0.f, 0.f}, {0.f, 0.f}}}, 0.f},
    {{{{0.f, 0.7f}, {2.f, 0.5f}, {3.5f, 0.3f}, {0.f, 0.f}}}, {{{3.f, 0.25f}, {0.f, 0.f}}}, 0.f},
    {{{{0.f, 0.8f}, {1.5f, 0.4f}, {2.f, 0.6f}, {3.5f, 0.4f}}}, {{{1.f, 0.3f}, {3.f, 0.3f}}}, 0.14f},
    {{{{0.f, 0.7f}, {2.f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}}}, {{{3.5f, 0.22f}, {0.f, 0.f}}}, 0.1f},
    {{{{0.f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}}}, {{{0.f, 0.f}, {0.f, 0.f}}}, 0.f},
};

// The mix bus: two channels and a reverb send, all exactly one loop long; whatever is added
// past the end wraps round to the start.
class LoopMix {
public:
    explicit LoopMix(int frames)
        : left(static_cast<std::size_t>(frames), 0.f), right(left), send(left) {}

    void Add(const Buffer& voice, float atSeconds, float gain, float pan, float reverb) {
        const float angle = (std::clamp(pan, -1.f, 1.f) + 1.f) * 0.25f * kPi;
        const float gainLeft = gain * std::cos(angle), gainRight = gain * std::sin(angle);
        const auto frames = static_cast<long>(left.size());
        long at = std::lround(atSeconds * kRate) % frames;
        if (at < 0) at += frames;
        for (std::size_t i = 0; i < voice.size(); ++i) {
            const auto j = static_cast<std::size_t>((at + static_cast<long>(i)) % frames);
            left[j] += gainLeft * voice[i];
            right[j] += gainRight * voice[i];
            send[j] += gain * reverb * voice[i];
        }
    }

    Buffer left, right, send;
};

// ---- the instruments

Buffer ZitherNote(float midi, float seconds, float brightness, Rng& rng, float bendFrom = 0.f) {
    PluckParams p;
    p.hz = MidiToHz(midi);
    p.seconds = seconds;
    p.decaySeconds = std::clamp(4.5f - (midi - 40.f) * 0.07f, 1.2f, 4.5f);
    p.brightness = brightness;
    p.pluckPosition = rng.Range(0.12f, 0.2f);
    p.bendFromSemitones = bendFrom;
    p.bendSeconds = bendFrom != 0.f ? 0.35f : 0.f;
    Buffer b = Pluck(p, rng);
    // The sound box: a little body resonance under the string.
    Svf body;
    for (auto& s : b) s = 1.4f * (s + 0.35f * body.Process(s, 240.f, 1.5f).band);
    FadeEdges(b, 0.f, 0.2f);
    return b;
}

Buffer PadNote(float midi, float seconds, float release, Rng& rng) {
    const float hz = MidiToHz(midi);
    Oscillator a(rng.Uniform()), b(rng.Uniform()), sub(rng.Uniform());
    Svf tone;
    const float sway = rng.Range(0.f, kTwoPi);
    Buffer out = Silence(seconds + release);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = AttackRelease(t, 1.1f, seconds, release);
        const float raw = 0.5f * (a.Saw(hz * 1.003f) + b.Saw(hz * 0.997f)) + 0.6f * sub.Triangle(hz);
        const float cutoff = 520.f + 160.f * std::sin(0.7f * t + sway);
        out[i] = env * tone.Process(raw, cutoff, 0.7f).low;
    }
    return out;
}

Buffer FrameDrum(float level, Rng& rng) {
    Oscillator head;
    Svf skin;
    Buffer out = Silence(0.5f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float tone = head.Sine(68.f + 45.f * std::exp(-t / 0.03f)) * AttackDecay(t, 0.002f, 0.18f);
        const float slap = skin.Process(rng.Bipolar(), 700.f, 0.8f).low * std::exp(-t / 0.02f);
        out[i] = level * (tone + 0.5f * slap);
    }
    return out;
}

Buffer WoodBlock(float level, Rng& rng) {
    Oscillator a, b;
    Svf click;
    Buffer out = Silence(0.12f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] = level * (std::exp(-t / 0.025f) * (a.Sine(1180.f) + 0.4f * b.Sine(1730.f)) +
                          0.6f * click.Process(rng.Bipolar(), 2500.f, 2.f).band * std::exp(-t / 0.003f));
    }
    return out;
}

Buffer Shaker(float level, Rng& rng) {
    Svf seeds;
    Buffer out = Silence(0.08f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] = level * seeds.Process(rng.Bipolar(), 6500.f, 1.f).high * AttackDecay(t, 0.006f, 0.018f);
    }
    return out;
}

// Plays a phrase from `startBar` with a small human looseness in time and force.
void PlayFlute(LoopMix& mix, const Note* notes, std::size_t count, int startBar, float level, Rng& rng) {
    float beat = 0.f;
    for (std::size_t i = 0; i < count; ++i) {
        const Note& n = notes[i];
        if (n.midi != 0) {
            FluteParams p;
            p.hz = MidiToHz(static_cast<float>(n.midi));
            p.seconds = std::max(0.15f, n.beats * kBeat - 0.06f);
            p.release = n.beats >= 2.f ? 0.35f : 0.12f;
            p.vibratoDelay = std::min(0.35f, p.seconds * 0.5f);
            p.scoopSemitones = n.beats >= 1.f ? 0.8f : 0.3f;
            const float at = static_cast<float>(startBar) * kBar + beat * kBeat + rng.Range(-0.01f, 0.01f);
            mix.Add(Flute(p, rng), at, level * rng.Range(0.9f, 1.f), 0.25f, 0.45f);
        }
        beat += n.beats;
    }
}

void PlayZitherSong(LoopMix& mix, int startBar, Rng& rng) {
    float beat = 0.f;
    for (const Note& n : kZitherSong) {
        const float at = static_cast<float>(startBar) * kBar + beat * kBeat;
        const bool isLast = &n == &kZitherSong[std::size(kZitherSong) - 1];
        if (n.beats >= 2.f && !isLast) {
            // A tremolo: the same string picked over and over, fading a little.
            const int picks = static_cast<int>(n.beats * 6.f);
            for (int k = 0; k < picks; ++k) {
                const float level = 0.42f * (1.f - 0.4f * static_cast<float>(k) / picks) * rng.Range(0.85f, 1.f);
                mix.Add(ZitherNote(static_cast<float>(n.midi), 0.9f, 0.7f, rng), at + k * kBeat / 6.f, level, -0.2f, 0.35f);
            }
        } else {
            // The last note slides up from a tone below, as a player presses the string behind the bridge.
            const float bend = isLast ? -2.f : 0.f;
            mix.Add(ZitherNote(static_cast<float>(n.midi), 2.4f, 0.75f, rng, bend), at + rng.Range(-0.006f, 0.006f), 0.55f,
                    -0.2f, 0.35f);
        }
        beat += n.beats;
    }
}

// A quick rising sweep across the strings that ends on the downbeat of `bar`.
void PlaySweep(LoopMix& mix, int bar, Rng& rng) {
    static constexpr int kStrings[] = {57, 60, 62, 64, 67, 69, 72, 74, 76, 79, 81};
    const float end = static_cast<float>(bar) * kBar;
    const float step = 0.045f;
    for (std::size_t i = 0; i < std::size(kStrings); ++i) {
        const float at = end - step * static_cast<float>(std::size(kStrings) - i);
        mix.Add(ZitherNote(static_cast<float>(kStrings[i]), 1.8f, 0.8f, rng), at, 0.22f + 0.02f * i, -0.5f + 0.09f * i, 0.4f);
    }
}

// Runs a filter over the loop twice so its state at the start is the one the end left.
template <typename F> void ProcessLooped(Buffer& buffer, F&& filter) {
    for (float s : buffer) (void)filter(s);
    for (auto& s : buffer) s = filter(s);
}

}  // namespace

Sound MakeTheme() {
    const int frames = Samples(kBars * kBar);
    LoopMix mix(frames);
    Rng rng(301);

    for (int bar = 0; bar < kBars; ++bar) {
        const int section = bar / kBarsPerSection;
        const Chord& chord = kChords[static_cast<std::size_t>(bar)];
        const float barStart = static_cast<float>(bar) * kBar;

        // Pad: the chord held under everything, each bar fading into the next.
        for (std::size_t n = 0; n < chord.size(); ++n) {
            const float pan = n % 2 == 0 ? -0.45f : 0.45f;
            mix.Add(PadNote(static_cast<float>(chord[n]), kBar, 1.4f, rng), barStart, 0.045f * kPadLevels[section], pan, 0.5f);
        }

        // Zither: a deep root on the downbeat, then the section's arpeggio.
        mix.Add(ZitherNote(static_cast<float>(chord[0]), 3.5f, 0.45f, rng), barStart, 0.6f, -0.1f, 0.3f);
        const auto& pattern = kPatterns[static_cast<std::size_t>(section)];
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int index = pattern[static_cast<std::size_t>(eighth)];
            if (index < 0) continue;
            const float midi = static_cast<float>(chord[static_cast<std::size_t>(index + 1)]) + kPatternOctave[section];
            const float accent = eighth % 4 == 0 ? 1.f : 0.8f;
            const float at = barStart + eighth * 0.5f * kBeat + rng.Range(-0.008f, 0.008f);
            mix.Add(ZitherNote(midi, 2.2f, 0.6f, rng), at, kPatternLevels[section] * accent * rng.Range(0.85f, 1.f),
                    -0.35f, 0.35f);
        }

        // Percussion.
        const Groove& groove = kGrooves[section];
        const bool isQuietBar = (section == 0 && bar < 2) || bar == kBars - 1;
        if (!isQuietBar) {
            for (const Hit& hit : groove.drum)
                if (hit.level > 0.f)
                    mix.Add(FrameDrum(hit.level, rng), barStart + hit.beat * kBeat + rng.Range(0.f, 0.01f), 0.55f, 0.05f, 0.2f);
            for (const Hit& hit : groove.block)
                if (hit.level > 0.f)
                    mix.Add(WoodBlock(hit.level, rng), barStart + hit.beat * kBeat + rng.Range(0.f, 0.008f), 0.35f, 0.4f, 0.3f);
            if (groove.shaker > 0.f)
                for (int eighth = 0; eighth < 8; ++eighth)
                    mix.Add(Shaker(groove.shaker * (eighth % 2 == 0 ? 1.f : 0.6f), rng),
                            barStart + eighth * 0.5f * kBeat + rng.Range(0.f, 0.012f), 0.5f, -0.3f, 0.15f);
        }
    }

    // Melodies.
    PlayFlute(mix, kSong, std::size(kSong), 4, 0.36f, rng);
    PlayFlute(mix, kSongHigh, std::size(kSongHigh), 8, 0.36f, rng);
    PlayFlute(mix, kHeld, std::size(kHeld), 12, 0.2f, rng);
    PlayFlute(mix, kSongLast, std::size(kSongLast), 16, 0.32f, rng);
    PlayZitherSong(mix, 12, rng);

    // Section marks: sweeps into sections, a low bell on the big downbeats.
    for (const int bar : {0, 8, 12}) PlaySweep(mix, bar, rng);
    for (const int bar : {0, 8, 16}) mix.Add(Bell(MidiToHz(57.f), 4.f, 2.5f), bar * kBar, 0.12f, 0.f, 0.6f);

    // The room, run round the loop twice so its tail at the end is heard at the start.
    Reverb roomLeft(0.82f, 0.45f, 0), roomRight(0.82f, 0.45f, 23);
    Buffer wetLeft = mix.send, wetRight = mix.send;
    ProcessLooped(wetLeft, [&](float s) { return roomLeft.Process(s); });
    ProcessLooped(wetRight, [&](float s) { return roomRight.Process(s); });
    for (std::size_t i = 0; i < mix.left.size(); ++i) {
        mix.left[i] += 0.9f * wetLeft[i];
        mix.right[i] += 0.9f * wetRight[i];
    }

    // A DC blocker, looped the same way.
    for (Buffer* channel : {&mix.left, &mix.right}) {
        float previousIn = 0.f, previousOut = 0.f;
        const float r = 1.f - kTwoPi * 8.f / kRate;
        ProcessLooped(*channel, [&](float s) {
            previousOut = s - previousIn + r * previousOut;
            previousIn = s;
            return previousOut;
        });
    }
    NormalizePeakStereo(mix.left, mix.right, -3.f);
    return {std::move(mix.left), std::move(mix.right)};
}

}  // namespace synth
