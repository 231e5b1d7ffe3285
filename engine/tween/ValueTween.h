#pragma once
// A tween of one value between a start (read when the tween starts) and an end: floats and
// vectors are blended linearly, rotations along the shorter arc.

#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/TweenRecord.h"

namespace eng {

template <typename T>
class ValueTween final : public TweenRecord {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Getter getter, Setter setter, const T& end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    // Works the end out from the start when the tween starts, for ends that depend on the
    // pose of that moment (a look-at); dropped by a changed end value.
    std::function<T(const T& start)> endAtStart;

    void Begin() override {
        start_ = getter_();
        last_ = start_;
        if (endAtStart) end_ = endAtStart(start_);
    }

    void Write(float eased) override {
        last_ = Blend(start_, end_, eased);
        setter_(last_);
    }

    bool ChangeEnd(const std::type_info& type, const void* end, bool snapStart) override {
        if (type != typeid(T)) return false;
        end_ = *static_cast<const T*>(end);
        endAtStart = nullptr;
        if (isStarted) start_ = snapStart ? getter_() : last_;
        return true;
    }

    const char* valueName() const override {
        if constexpr (std::is_same_v<T, float>) return "float";
        else if constexpr (std::is_same_v<T, glm::vec2>) return "vec2";
        else if constexpr (std::is_same_v<T, glm::vec3>) return "vec3";
        else if constexpr (std::is_same_v<T, glm::vec4>) return "vec4";
        else return "quat";
    }

    // Written so that the ends come out exactly: 0 gives `a`, 1 gives `b`.
    static T Blend(const T& a, const T& b, float t) {
        if constexpr (std::is_same_v<T, glm::quat>) {
            if (t <= 0.f) return a;
            if (t >= 1.f) return b;
            return glm::slerp(a, b, t);
        } else {
            return a * (1.f - t) + b * t;
        }
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_{};
    T last_{};  // what the tween wrote last: where a changed end value carries on from
};

}  // namespace eng
