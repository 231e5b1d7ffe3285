#pragma once
// A shake: the value jitters around its start along a path of random offsets and settles
// exactly on the start at the end. The path is drawn from eng::Random when the tween is made,
// so a seeded run shakes the same way every time.

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/tween/TweenRecord.h"

namespace eng {

class ShakeTween final : public TweenRecord {
public:
    using Getter = std::function<glm::vec3()>;
    using Setter = std::function<void(const glm::vec3&)>;

    // `strength`: the largest offset on each axis; `vibrato`: offsets per second (at least two
    // in all); `randomness`: degrees (0..180) by which each offset may turn away from the
    // reverse of the one before; `fadeOut`: the offsets shrink linearly towards the end.
    ShakeTween(Getter getter, Setter setter, float duration, const glm::vec3& strength, int vibrato,
               float randomness, bool fadeOut);

    void Begin() override;
    void Write(float eased) override;
    const char* valueName() const override { return "shake"; }

    // The offset from the start at `progress` (0..1) along the path.
    glm::vec3 OffsetAt(float progress) const;

private:
    Getter getter_;
    Setter setter_;
    glm::vec3 start_{0.f};
    std::vector<glm::vec3> points_;  // offsets visited in turn; the last one is zero
};

}  // namespace eng
