/*
 * Picks, at compile time, how a field's C++ type turns into JSON and back. Composite codecs
 * (vectors, rotations, enums, lists) hand their parts to the codec of the part's type, so range
 * checks and error texts come from the innermost one. References and shared assets go through the
 * FieldReader and FieldWriter passed along, which know the tree. The codecs here assign their
 * output as the last step, so a throw leaves the field as it was.
 */
#pragma once
// How a serialised component field is read from JSON and written back. Supported here: bool,
// integers, float, double, std::string, enums (as integers), glm vectors, glm::quat (as Euler
// degrees [x,y,z]), std::vector of any supported type, eng::Ref<T> to an object or component
// ({"ref":"Child/Grandchild"}), and std::shared_ptr to an asset (its resource path).
//
// Another module adds its own type by specialising the codec:
//
//   template <> struct eng::FieldCodec<Color> {
//       static void Read(const nlohmann::json& j, Color& out, eng::FieldReader& reader);
//       static nlohmann::json Write(const Color& value, eng::FieldWriter& writer);
//   };
//
// Read throws FieldError (or lets nlohmann's exceptions through) for a value of the wrong kind;
// the loader catches it, logs one line and keeps the field's default. Optional members:
//   static constexpr bool kNeedsTree = true;   // holds references: read once the tree exists
//   static void CollectAssets(const nlohmann::json&, std::vector<AssetPath>&);  // to load ahead

#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace eng {

// Left undefined, so a field of an unsupported type fails to compile. The Enable slot lets a
// specialisation match a whole family of types by trait.
template <typename T, typename Enable = void> struct FieldCodec;

namespace detail {

// Makes kNeedsTree optional: a codec without it counts as false. Lists pass on their element's
// answer, so a vector of Ref is true and a vector of int false.
template <typename T> constexpr bool CodecNeedsTree() {
    if constexpr (requires { FieldCodec<T>::kNeedsTree; }) return FieldCodec<T>::kNeedsTree;
    else return false;
}

// Adds nothing for a codec that has no CollectAssets, so callers need not know which types can
// hold assets.
template <typename T> void CollectCodecAssets(const nlohmann::json& j, std::vector<AssetPath>& out) {
    if constexpr (requires { FieldCodec<T>::CollectAssets(j, out); }) FieldCodec<T>::CollectAssets(j, out);
}

}  // namespace detail

// ---- scalars

template <> struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& out, FieldReader&) {
        // Strict on purpose of type: 0, 1 and "true" are refused, not converted.
        if (!j.is_boolean()) ThrowFieldError("true or false", j);
        out = j.get<bool>();
    }
    static nlohmann::json Write(bool value, FieldWriter&) { return value; }
};

// bool is integral too, but has its own codec above.
template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& out, FieldReader&) {
        // A number with a decimal point is refused even when whole: 3.0 fails like 3.5.
        if (!j.is_number_integer()) ThrowFieldError("a whole number", j);
        // The JSON parser stores numbers of 0 or more as unsigned. Reading those as long long
        // would wrap values above its maximum, so they get their own path; 300 for a uint8_t is
        // over 255 and throws.
        if (j.is_number_unsigned()) {
            const auto v = j.get<unsigned long long>();
            if (v > static_cast<unsigned long long>(std::numeric_limits<T>::max())) ThrowFieldError("a smaller number", j);
            out = static_cast<T>(v);
        } else {
            // Holds negative numbers, and also positive ones when the JSON was built in code from
            // a signed value.
            const auto v = j.get<long long>();
            if constexpr (std::is_unsigned_v<T>) {
                // Has to come before the cast below: for a 64-bit unsigned field, -1 would turn
                // into exactly the maximum and pass the upper check.
                if (v < 0) ThrowFieldError("a number of 0 or more", j);
                if (static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                    ThrowFieldError("a smaller number", j);
            } else {
                // Compared in the wide type so the cast that follows cannot change the value: an
                // int8_t takes -128 but refuses 200.
                if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                    v > static_cast<long long>(std::numeric_limits<T>::max()))
                    ThrowFieldError("a smaller number", j);
            }
            out = static_cast<T>(v);
        }
    }
    static nlohmann::json Write(T value, FieldWriter&) { return value; }
};

template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, FieldReader&) {
        // Whole numbers pass as well, so 3 can stand for 3.0.
        if (!j.is_number()) ThrowFieldError("a number", j);
        out = j.get<T>();
    }
    // JSON holds a double, and a float widens to it exactly, so a cloned float comes back
    // unchanged.
    static nlohmann::json Write(T value, FieldWriter&) { return value; }
};

template <> struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, FieldReader&) {
        if (!j.is_string()) ThrowFieldError("a string", j);
        out = j.get<std::string>();
    }
    static nlohmann::json Write(const std::string& value, FieldWriter&) { return value; }
};

// Goes through the underlying integer type, so the limits are those of that type: an enum over
// uint8_t refuses 300, while a number in range is taken whether or not an enumerator has it.
template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Underlying = std::underlying_type_t<T>;
    static void Read(const nlohmann::json& j, T& out, FieldReader& reader) {
        Underlying v{};
        FieldCodec<Underlying>::Read(j, v, reader);
        out = static_cast<T>(v);
    }
    static nlohmann::json Write(T value, FieldWriter&) { return static_cast<Underlying>(value); }
};

// ---- glm

template <glm::length_t N, typename T, glm::qualifier Q> struct FieldCodec<glm::vec<N, T, Q>> {
    static void Read(const nlohmann::json& j, glm::vec<N, T, Q>& out, FieldReader& reader) {
        // The length must match exactly; two numbers for a vec3 are an error, with nothing filled
        // in.
        if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) {
            ThrowFieldError(N == 2 ? "[x,y]" : N == 3 ? "[x,y,z]" : "[x,y,z,w]", j);
        }
        // A local, so a bad last component does not leave the field half changed.
        glm::vec<N, T, Q> v;
        for (glm::length_t i = 0; i < N; ++i) FieldCodec<T>::Read(j[static_cast<std::size_t>(i)], v[i], reader);
        out = v;
    }
    static nlohmann::json Write(const glm::vec<N, T, Q>& value, FieldWriter&) {
        nlohmann::json a = nlohmann::json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(value[i]);
        return a;
    }
};

// Rotations are written as the Euler angles of Transform::Euler, in degrees.
template <glm::qualifier Q> struct FieldCodec<glm::qua<float, Q>> {
    // Borrows the vec3 codec for the checks, so a wrong value is reported as expecting [x,y,z].
    static void Read(const nlohmann::json& j, glm::qua<float, Q>& out, FieldReader& reader) {
        glm::vec3 degrees(0.f);
        FieldCodec<glm::vec3>::Read(j, degrees, reader);
        out = Transform::Euler(degrees);
    }
    // Several angle triples describe one rotation, so the numbers written may differ from those
    // once read.
    static nlohmann::json Write(const glm::qua<float, Q>& value, FieldWriter& writer) {
        return FieldCodec<glm::vec3>::Write(Transform::ToEuler(value), writer);
    }
};

// ---- lists

template <typename T, typename A> struct FieldCodec<std::vector<T, A>> {
    // One element that needs the tree makes the whole list wait for it.
    static constexpr bool kNeedsTree = detail::CodecNeedsTree<T>();

    static void Read(const nlohmann::json& j, std::vector<T, A>& out, FieldReader& reader) {
        if (!j.is_array()) ThrowFieldError("a list [...]", j);
        std::vector<T, A> items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            T item{};
            try {
                // A failure is thrown again with its position in front, also when the exception is
                // nlohmann's own. Nested lists add up, as in "item 1: item 0: expects a number,
                // got true".
                FieldCodec<T>::Read(j[i], item, reader);
            } catch (const std::exception& e) {
                throw FieldError(Str("item ", i, ": ", e.what()));
            }
            items.push_back(std::move(item));
        }
        // Reached only when every item was read: one bad item refuses the whole list.
        out = std::move(items);
    }
    static nlohmann::json Write(const std::vector<T, A>& value, FieldWriter& writer) {
        nlohmann::json a = nlohmann::json::array();
        // The cast gives the codec a plain bool where the library's vector<bool> yields a proxy.
        for (const auto& item : value) a.push_back(FieldCodec<T>::Write(static_cast<const T&>(item), writer));
        return a;
    }
    static void CollectAssets(const nlohmann::json& j, std::vector<AssetPath>& out) {
        // Passed over silently, since Read reports the wrong kind when the field is set.
        if (!j.is_array()) return;
        for (const auto& item : j) detail::CollectCodecAssets<T>(item, out);
    }
};

// ---- references to objects and components

template <typename T> struct FieldCodec<Ref<T>> {
    // The target may be built after the object that refers to it.
    static constexpr bool kNeedsTree = true;

    static void Read(const nlohmann::json& j, Ref<T>& out, FieldReader& reader) {
        out = Target(reader.ResolveReference(j));
    }
    static nlohmann::json Write(const Ref<T>& ref, FieldWriter& writer) { return writer.WriteReference(ref.Get()); }

private:
    // Bridges the gap between what a reference names and what the field holds. A path names an
    // object, so a component field takes that object's component of type T; a GameObject field
    // given a component takes its owner.
    static T* Target(Object* target) {
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            if (auto* go = dynamic_cast<GameObject*>(target)) return go;
            if (auto* c = dynamic_cast<Component*>(target)) return c->gameObject();
            return nullptr;
        } else {
            // A reference by id can name a component itself; the exact one is kept when its type
            // fits.
            if (auto* t = dynamic_cast<T*>(target)) return t;
            if (auto* go = dynamic_cast<GameObject*>(target)) {
                if (T* t = go->GetComponent<T>()) return t;
                // Thrown, not returned as null, because null would look like a reference left
                // empty on purpose.
                throw FieldError(Str("'", go->name, "' has no ", ComponentTypeName(typeid(T))));
            }
            if (auto* c = dynamic_cast<Component*>(target)) return c->GetComponent<T>();
            return nullptr;
        }
    }
};

// ---- assets, by resource path

template <typename T> struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<T>& out, FieldReader& reader) {
        if (j.is_null()) {
            out = nullptr;
        } else if (j.is_object() && j.contains("shared") && j["shared"].is_number_unsigned()) {
            // The index points into the table of the FieldWriter that wrote the clone. The result
            // is null when the index is past its end or the asset is not a T.
            out = std::dynamic_pointer_cast<T>(reader.SharedAsset(j["shared"].get<std::size_t>()));
        } else if (j.is_string()) {
            const std::string& path = j.get_ref<const std::string&>();
            // An empty path means no asset, the same as null.
            out = path.empty() ? nullptr : Resources::Load<T>(path);
        } else {
            ThrowFieldError("a resource path", j);
        }
    }
    static nlohmann::json Write(const std::shared_ptr<T>& asset, FieldWriter& writer) {
        return writer.WriteAsset(asset);
    }
    static void CollectAssets(const nlohmann::json& j, std::vector<AssetPath>& out) {
        // Takes only the form that Read loads by path; null, shared and empty entries have nothing
        // to load ahead.
        if (j.is_string() && !j.get_ref<const std::string&>().empty()) out.push_back({&T::Kind(), j.get<std::string>()});
    }
};

}  // namespace eng
