#pragma once
// The one random generator behind every draw of the game, seeded once (--seed) so that a
// run can be replayed. The mapping from bits to numbers is our own, so the same seed gives
// the same draws on every platform.

#include <cstdint>

#include <glm/vec3.hpp>

namespace eng {

class Random {
public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t NextBits();
    // Uniform in [0, 1).
    static float Value();
    // Uniform in [min, max) for floats; min when max <= min.
    static float Range(float min, float max);
    // Uniform whole number in [min, maxExclusive); min when the range is empty.
    static int RangeInt(int min, int maxExclusive);
    // A point inside the ball of radius 1, uniformly.
    static glm::vec3 InsideUnitSphere();
};

}  // namespace eng
