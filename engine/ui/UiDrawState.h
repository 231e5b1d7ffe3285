#pragma once
// Everything a canvas's drawing depends on, written down as bytes in walking order: which
// graphics are drawn, in what order, where (their matrices and rectangles), in which colours
// and with which settings and textures. Two frames that write the same bytes draw the same
// triangles, so a canvas whose state reads as last frame's keeps its last draw list. The
// game sets most UI fields directly (`text->text = ...`, tweens writing `fillAmount`), so
// the inputs are compared, not trusted to have announced their changes.
//
//   state.Put(color);
//   state.PutText(text);

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/RectTransform.h"

namespace eng {

class UiDrawState {
public:
    void Clear() { bytes_.clear(); }
    std::size_t size() const { return bytes_.size(); }

    // A value without padding: integers, enums, pointers, bools, floats and glm's float
    // vectors and matrices (floats only).
    template <typename T> void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T> &&
                          (std::has_unique_object_representations_v<T> || std::is_floating_point_v<T> || IsFloats<T>::value),
                      "Put takes plain values without padding; write a struct field by field");
        const auto* raw = reinterpret_cast<const std::byte*>(&value);
        bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
    }
    void Put(const Rect& r) {
        Put(r.x);
        Put(r.y);
        Put(r.width);
        Put(r.height);
    }
    template <typename T> void Put(const std::optional<T>& value) {
        Put(value.has_value());
        if (value) Put(*value);
    }
    void PutText(std::string_view text) {
        Put(text.size());
        const auto* raw = reinterpret_cast<const std::byte*>(text.data());
        bytes_.insert(bytes_.end(), raw, raw + text.size());
    }

    friend bool operator==(const UiDrawState& a, const UiDrawState& b) {
        return a.bytes_.size() == b.bytes_.size() &&
               (a.bytes_.empty() || std::memcmp(a.bytes_.data(), b.bytes_.data(), a.bytes_.size()) == 0);
    }
    void swap(UiDrawState& other) noexcept { bytes_.swap(other.bytes_); }

private:
    template <typename T, typename = void> struct IsFloats : std::false_type {};
    template <typename T>
    struct IsFloats<T, std::enable_if_t<std::is_same_v<typename T::value_type, float> && sizeof(T) % sizeof(float) == 0>>
        : std::true_type {};

    std::vector<std::byte> bytes_;
};

}  // namespace eng
