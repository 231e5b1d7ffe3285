/*
 * Turns one shared 64-bit generator into floats, whole numbers and points. Draws all come from
 * NextBits(), so each one moves the same sequence on, and adding or reordering draws changes the
 * results that follow. Until Seed() is called, the sequence starts from a fixed built-in seed.
 */
#include "engine/core/Random.h"

#include <glm/geometric.hpp>

namespace eng {
namespace {

// splitmix64 seeding a xoshiro256** generator: small, fast and the same everywhere.
struct Xoshiro256 {
    std::uint64_t s[4];

    static std::uint64_t SplitMix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    void Seed(std::uint64_t seed) {
        // SplitMix advances seed through its reference, so the four words differ. This also keeps
        // seed 0 from giving an all-zero state, which the generator could never leave.
        for (auto& word : s) word = SplitMix(seed);
    }
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Xoshiro256& Generator() {
    static Xoshiro256 generator = [] {
        Xoshiro256 g;
        g.Seed(0x7a25u);
        return g;
    }();
    return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Generator().Seed(seed); }

std::uint64_t Random::NextBits() { return Generator().Next(); }

float Random::Value() {
    // A float holds 24 bits exactly, so the largest result is 16777215/16777216, still below 1.
    return static_cast<float>(NextBits() >> 40) * (1.0f / 16777216.0f);  // 24 bits
}

float Random::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    float v = min + (max - min) * Value();
    return v < max ? v : min;  // rounding can land on max
}

int Random::RangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened before subtracting, because a range such as INT_MIN to INT_MAX overflows int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t bits;
    // limit is a multiple of span. For span 10 it is UINT64_MAX - 5, and the few values from there
    // up, which would favour the low remainders, are drawn again.
    do {
        bits = NextBits();
    } while (bits >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(bits % span));
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        // The ball fills about 52% of the cube, so this takes about two tries on average, and the
        // number of draws used varies.
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace eng
