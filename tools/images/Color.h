#pragma once
// A colour with straight (not premultiplied) alpha, each channel 0..1.

#include <cstdint>

namespace img {

struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
};

// 0xRRGGBB with an alpha of its own.
constexpr Color Hex(std::uint32_t rgb, float alpha = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
            static_cast<float>(rgb & 0xff) / 255.f, alpha};
}

constexpr Color Mix(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

constexpr Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

}  // namespace img
