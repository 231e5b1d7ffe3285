/*
 * Parses a keyframed clip from JSON and samples it at a given time. FromJson checks the parts as
 * it reads them and throws at the first fault, so a caller gets a whole clip or none. ReadKeys
 * sorts the keys, and the search in SampleKeys depends on that order. FromJson stores only joint
 * names; each entry's jointIndex has to be filled in before Sample, which skips entries still at
 * -1.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

float Number(const json& j, const char* what) {
    if (!j.is_number()) Fail(Str(what, " must be a number, not ", j.type_name()));
    return j.get<float>();
}

// [[time, a, b, c (, d)], ...] sorted by time.
template <typename V, typename Make>
std::vector<AnimationClip::Key<V>> ReadKeys(const json& list, const std::string& what, std::size_t width, Make make) {
    // Refusing an empty list here means a part that is given has at least one key.
    if (!list.is_array() || list.empty()) Fail(Str(what, " must be a non-empty list of keys [time, ...]"));
    std::vector<AnimationClip::Key<V>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& k = list[i];
        // The time comes on top of the values: a position key has 1 + 3 entries, a quaternion key
        // 1 + 4.
        if (!k.is_array() || k.size() != width + 1) {
            Fail(Str(what, " key ", i, " must be [time, ", width == 4 ? "x, y, z, w" : "x, y, z", "]"));
        }
        float v[4] = {};
        for (std::size_t c = 0; c < width; ++c) v[c] = Number(k[c + 1], "a key value");
        const float time = Number(k[0], "a key time");
        if (time < 0.f) Fail(Str(what, " key ", i, " has a negative time"));
        keys.push_back({time, make(v)});
    }
    // Stable, so two keys at the same time keep their written order and make a jump: with keys at
    // 0, 0.4, 0.4 and 1, sampling at 0.4 gives the second of the pair.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return keys;
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

// Needs a non-empty, sorted list; outside the keys the first or last value holds. With values 0 at
// 0 s and 1 at 0.4 s, time 0.1 gives 0.25 in linear mode and 0 in step mode.
template <typename V, typename Mix>
V SampleKeys(const std::vector<AnimationClip::Key<V>>& keys, float time, AnimationClip::Interpolation mode, Mix mix) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it starts the segment.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const auto& key) { return t < key.time; });
    // The two returns above leave a time between the first and last key, so both neighbours exist.
    const auto before = after - 1;
    if (mode == AnimationClip::Interpolation::Step) return before->value;
    const float span = after->time - before->time;
    const float t = span > 0.f ? (time - before->time) / span : 1.f;
    return mix(before->value, after->value, t);
}

}  // namespace

std::uint8_t AnimationClip::Curves::mask() const {
    std::uint8_t m = 0;
    if (!position.empty()) m |= JointPose::kPosition;
    if (!rotation.empty()) m |= JointPose::kRotation;
    if (!scale.empty()) m |= JointPose::kScale;
    return m;
}

AnimationClip AnimationClip::FromJson(const json& entry) {
    if (!entry.is_object()) Fail("a clip must be an object {\"name\":..., \"length\":..., \"curves\":[...]}");
    AnimationClip clip;
    if (auto it = entry.find("name"); it != entry.end()) {
        if (!it->is_string()) Fail("a clip's \"name\" must be a string");
        clip.name = it->get<std::string>();
    }
    if (auto it = entry.find("loop"); it != entry.end()) {
        if (!it->is_boolean()) Fail("\"loop\" must be true or false");
        clip.isLooping = it->get<bool>();
    }

    float lastTime = 0.f;  // the latest key or event, for a clip that gives no length
    if (auto it = entry.find("curves"); it != entry.end()) {
        if (!it->is_array()) Fail("\"curves\" must be a list");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            if (!c.is_object()) Fail(Str("curve ", i, " must be an object {\"joint\":..., \"position\":[...]}"));
            Curves curves;
            const auto joint = c.find("joint");
            if (joint == c.end() || !joint->is_string()) Fail(Str("curve ", i, " needs a \"joint\" name or path"));
            curves.joint = joint->get<std::string>();
            const std::string what = Str("joint '", curves.joint, "'");
            if (auto m = c.find("interpolation"); m != c.end()) {
                // A JSON value that is not a string compares unequal to both names and so ends in
                // the error too.
                if (*m == "linear")
                    curves.interpolation = Interpolation::Linear;
                else if (*m == "step")
                    curves.interpolation = Interpolation::Step;
                else
                    Fail(Str(what, ": \"interpolation\" is \"linear\" or \"step\""));
            }
            auto vec3 = [](const float* v) { return glm::vec3(v[0], v[1], v[2]); };
            if (auto k = c.find("position"); k != c.end())
                curves.position = ReadKeys<glm::vec3>(*k, what + " position", 3, vec3);
            if (auto k = c.find("scale"); k != c.end())
                curves.scale = ReadKeys<glm::vec3>(*k, what + " scale", 3, vec3);
            const auto euler = c.find("rotation");
            const auto quat = c.find("quaternion");
            // Both forms fill curves.rotation, so with two given one would silently replace the
            // other.
            if (euler != c.end() && quat != c.end()) Fail(Str(what, ": give \"rotation\" or \"quaternion\", not both"));
            if (euler != c.end()) {
                curves.rotation = ReadKeys<glm::quat>(*euler, what + " rotation", 3, [](const float* v) {
                    return Transform::Euler({v[0], v[1], v[2]});
                });
            } else if (quat != c.end()) {
                curves.rotation = ReadKeys<glm::quat>(*quat, what + " quaternion", 4, [&](const float* v) {
                    // The file order is x, y, z, w, but the constructor takes w first.
                    const glm::quat q(v[3], v[0], v[1], v[2]);
                    const float len = glm::length(q);
                    // A quaternion near zero cannot be normalised. The negated test refuses a NaN
                    // length as well.
                    if (!(len > 1e-6f)) Fail(Str(what, ": a quaternion key has no length"));
                    return q / len;
                });
            }
            if (curves.mask() == 0)
                Fail(Str(what, " has no \"position\", \"rotation\", \"quaternion\" or \"scale\" keys"));
            // Only the vector lists share a key type, so rotation is handled apart; the lists are
            // sorted, so back() is the latest key.
            for (const auto* keys : {&curves.position, &curves.scale}) {
                if (!keys->empty()) lastTime = std::max(lastTime, keys->back().time);
            }
            if (!curves.rotation.empty()) lastTime = std::max(lastTime, curves.rotation.back().time);
            clip.curves.push_back(std::move(curves));
        }
    }

    if (auto it = entry.find("events"); it != entry.end()) {
        if (!it->is_array()) Fail("\"events\" must be a list of {\"time\":..., \"function\":...}");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            const auto fn = e.is_object() ? e.find("function") : e.end();
            if (!e.is_object() || fn == e.end() || !fn->is_string() || !e.contains("time")) {
                Fail(Str("event ", i, " must be {\"time\":seconds, \"function\":\"Name\"}"));
            }
            Event event{Number(e["time"], "an event time"), fn->get<std::string>()};
            if (event.time < 0.f) Fail(Str("event '", event.functionName, "' has a negative time"));
            lastTime = std::max(lastTime, event.time);
            clip.events.push_back(std::move(event));
        }
        // Events at the same time keep their written order, which is also the order they fire in.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }

    // Read last, because the fallback needs the latest key or event: keys up to 0.4 s and an event
    // at 0.8 s give 0.8 s. Events past a given length are refused, but keys may lie beyond it and
    // still shape the segment that playback reaches.
    if (auto it = entry.find("length"); it != entry.end()) {
        clip.length = Number(*it, "\"length\"");
        if (!(clip.length > 0.f)) Fail("\"length\" must be above 0 seconds");
        for (const Event& e : clip.events) {
            if (e.time > clip.length)
                Fail(Str("event '", e.functionName, "' at ", e.time, " s lies past the clip's length"));
        }
    } else {
        // A single pose (keys only at 0) still needs a length to count normalised time in.
        clip.length = lastTime > 0.f ? lastTime : 1.f;
    }
    return clip;
}

void AnimationClip::Sample(float seconds, std::span<JointPose> pose) const {
    for (const Curves& c : curves) {
        // Skips an entry whose joint has no index, or one past the end of the caller's pose.
        // Entries apply in list order, so of two that animate the same part of a joint the later
        // wins.
        if (c.jointIndex < 0 || static_cast<std::size_t>(c.jointIndex) >= pose.size()) continue;
        JointPose& p = pose[static_cast<std::size_t>(c.jointIndex)];
        if (!c.position.empty()) p.position = SampleKeys(c.position, seconds, c.interpolation, Lerp);
        if (!c.rotation.empty()) p.rotation = SampleKeys(c.rotation, seconds, c.interpolation, JointPose::Slerp);
        if (!c.scale.empty()) p.scale = SampleKeys(c.scale, seconds, c.interpolation, Lerp);
    }
}

}  // namespace eng
