#pragma once
// A value along 0..1 (or any time range) given by keys and interpolated linearly between
// them; before the first key and after the last the end values hold. A curve without keys
// reads 1. Line widths and particle sizes over life use it.

#include <initializer_list>
#include <vector>

namespace eng {

class AnimationCurve {
public:
    struct Key {
        float time = 0.f;
        float value = 0.f;
    };

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Key> keys);
    static AnimationCurve Constant(float value) { return AnimationCurve({{0.f, value}}); }
    static AnimationCurve Linear(float from, float to) { return AnimationCurve({{0.f, from}, {1.f, to}}); }

    float Evaluate(float time) const;

    // Keeps the keys sorted by time.
    void AddKey(float time, float value);
    const std::vector<Key>& keys() const { return keys_; }
    bool isEmpty() const { return keys_.empty(); }

private:
    std::vector<Key> keys_;
};

}  // namespace eng
