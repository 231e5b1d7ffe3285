/*
 * Reads and writes keyframed clips as JSON and plays one at a time on a component. Play picks a
 * clip by name and applies its first values, Update advances the clock, and Sample writes each
 * track's interpolated value to its target object. Playback, length and interpolation all rely on
 * the keys of a track being sorted by time, which the reader takes care of for clips loaded from a
 * prefab.
 */
#include "engine/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/NamedEnumCodec.h"

namespace eng {
namespace {

constexpr EnumNameTable<UiAnimatedProperty, 4> kPropertyNames = {{
    {"Alpha", UiAnimatedProperty::Alpha},
    {"Color", UiAnimatedProperty::Color},
    {"Scale", UiAnimatedProperty::Scale},
    {"Position", UiAnimatedProperty::Position},
}};

// Holds the first value before the first key and the last value after the last one. Two keys at
// the same time make a jump: at exactly that time the earlier key counts, and just after it the
// curve goes on from the later one.
glm::vec4 ValueAt(const std::vector<UiKeyframe>& keys, float t) {
    if (keys.empty()) return glm::vec4(0.f);
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const UiKeyframe& a = keys[i - 1];
        const UiKeyframe& b = keys[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            // Between keys (0.1, 0.6) and (0.6, 0), t = 0.35 gives k = 0.5 and the value 0.3.
            const float k = span > 0 ? (t - a.time) / span : 1.f;
            return a.value + (b.value - a.value) * k;
        }
    }
    return keys.back().value;
}

}  // namespace
}  // namespace eng

ENG_NAMED_ENUM_CODEC(eng::UiAnimatedProperty, eng::kPropertyNames);

// A clip in a prefab: {"name":..., "loop":false, "tracks":[{"path":"", "property":"Alpha", "keys":[[t, v...]]}]}.
template <> struct eng::FieldCodec<eng::UiAnimationClip> {
    // Fills a local clip and moves it out at the end, so an error thrown midway leaves `out` as it
    // was. Name, loop, path and property may be absent and then keep their defaults; "tracks" and
    // each track's "keys" are required.
    static void Read(const nlohmann::json& j, UiAnimationClip& out, FieldReader& reader) {
        if (!j.is_object()) ThrowFieldError("a clip {\"name\":..., \"tracks\":[...]}", j);
        UiAnimationClip clip;
        if (auto it = j.find("name"); it != j.end()) FieldCodec<std::string>::Read(*it, clip.name, reader);
        if (auto it = j.find("loop"); it != j.end()) FieldCodec<bool>::Read(*it, clip.isLooping, reader);
        const auto tracks = j.find("tracks");
        if (tracks == j.end() || !tracks->is_array()) ThrowFieldError("\"tracks\": a list", j);
        for (const nlohmann::json& t : *tracks) {
            if (!t.is_object()) ThrowFieldError("a track {\"path\", \"property\", \"keys\"}", t);
            UiAnimationTrack track;
            if (auto it = t.find("path"); it != t.end()) FieldCodec<std::string>::Read(*it, track.path, reader);
            if (auto it = t.find("property"); it != t.end()) FieldCodec<UiAnimatedProperty>::Read(*it, track.property, reader);
            const auto keys = t.find("keys");
            if (keys == t.end() || !keys->is_array()) ThrowFieldError("\"keys\": a list of [time, values...]", t);
            for (const nlohmann::json& k : *keys) {
                // One time and one to four values, hence 2 to 5 elements.
                if (!k.is_array() || k.size() < 2 || k.size() > 5) ThrowFieldError("a key [time, values...]", k);
                for (const nlohmann::json& n : k) {
                    if (!n.is_number()) ThrowFieldError("numbers in a key", k);
                }
                UiKeyframe key;
                key.time = k[0].get<float>();
                const std::size_t count = k.size() - 1;
                // All four components are filled whatever the property: [t, 2] becomes (2, 2, 2,
                // 2), [t, 1, 0, 0] becomes (1, 0, 0, 1), and [t, x, y] becomes (x, y, 0, 1).
                for (std::size_t i = 0; i < 4; ++i) {
                    // One value for a scale means all three axes; a colour without alpha is opaque.
                    const float missing = count == 1 ? k[1].get<float>() : (i == 3 ? 1.f : 0.f);
                    key.value[static_cast<glm::length_t>(i)] = i < count ? k[i + 1].get<float>() : missing;
                }
                track.keys.push_back(key);
            }
            // Stable, so keys with equal times stay in the order of the file, which decides the
            // direction of a jump.
            std::stable_sort(track.keys.begin(), track.keys.end(), [](const UiKeyframe& a, const UiKeyframe& b) { return a.time < b.time; });
            clip.tracks.push_back(std::move(track));
        }
        out = std::move(clip);
    }
    static nlohmann::json Write(const UiAnimationClip& clip, FieldWriter& writer) {
        nlohmann::json tracks = nlohmann::json::array();
        for (const UiAnimationTrack& track : clip.tracks) {
            nlohmann::json keys = nlohmann::json::array();
            // Writes just the components the property uses, leaving out the filler added on
            // reading. A scale read from one number is written as three equal ones.
            const int width = track.property == UiAnimatedProperty::Alpha ? 1
                              : track.property == UiAnimatedProperty::Position ? 2
                              : track.property == UiAnimatedProperty::Scale ? 3 : 4;
            for (const UiKeyframe& key : track.keys) {
                nlohmann::json k = nlohmann::json::array({key.time});
                for (int i = 0; i < width; ++i) k.push_back(key.value[i]);
                keys.push_back(k);
            }
            tracks.push_back({{"path", track.path},
                              {"property", FieldCodec<UiAnimatedProperty>::Write(track.property, writer)},
                              {"keys", keys}});
        }
        return {{"name", clip.name}, {"loop", clip.isLooping}, {"tracks", tracks}};
    }
};

namespace eng {

// Looks at the last key of each track, which is its latest only while the keys are sorted. A clip
// without keys has length 0, and Update then ends it at once even if it loops.
float UiAnimationClip::length() const {
    float end = 0;
    for (const UiAnimationTrack& t : tracks) {
        if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
    }
    return end;
}

void UiAnimation::OnEnable() {
    if (!playOnEnable.empty()) Play(playOnEnable);
}

const UiAnimationClip* UiAnimation::FindClip(std::string_view clipName) const {
    for (const UiAnimationClip& clip : clips) {
        if (clip.name == clipName) return &clip;
    }
    return nullptr;
}

bool UiAnimation::Play(std::string_view clipName) {
    // When two clips share a name, the first one wins. An unknown name leaves a clip that is
    // already playing undisturbed.
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == clipName) {
            playing_ = static_cast<int>(i);
            time_ = 0;
            // Applies the first values right away, so the object does not show its old look until
            // the next Update.
            Sample(clips[i], 0);
            return true;
        }
    }
    Log::Error("UI", Str("UiAnimation on '", name(), "' has no clip named '", clipName, "'"));
    return false;
}

// The properties keep the values that were sampled last.
void UiAnimation::Stop() { playing_ = -1; }

bool UiAnimation::IsPlaying(std::string_view clipName) const {
    // `clips` is public and may have shrunk since Play stored the index, so the index is checked
    // before use.
    return playing_ >= 0 && static_cast<std::size_t>(playing_) < clips.size() && clips[static_cast<std::size_t>(playing_)].name == clipName;
}

void UiAnimation::Update() {
    if (playing_ < 0 || static_cast<std::size_t>(playing_) >= clips.size()) return;
    const UiAnimationClip& clip = clips[static_cast<std::size_t>(playing_)];
    time_ += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float length = clip.length();
    if (time_ >= length) {
        if (clip.isLooping && length > 0) {
            // Carries the excess into the next round, so a loop does not drift: with length 0.6, a
            // time of 0.65 becomes 0.05.
            time_ = std::fmod(time_, length);
        } else {
            // A frame usually overshoots the end; sampling at exactly `length` leaves the final
            // values in place.
            Sample(clip, length);
            playing_ = -1;
            return;
        }
    }
    Sample(clip, time_);
}

void UiAnimation::Sample(const UiAnimationClip& clip, float t) {
    for (const UiAnimationTrack& track : clip.tracks) {
        // The path is looked up at each sample, so objects added or renamed during play are
        // noticed. A track whose object is not found is skipped and the others still run.
        Transform* target = track.path.empty() ? transform() : transform()->Find(track.path);
        if (!target || track.keys.empty()) continue;
        const glm::vec4 v = ValueAt(track.keys, t);
        GameObject* go = target->gameObject();
        switch (track.property) {
        case UiAnimatedProperty::Alpha:
            if (auto* group = go->GetComponent<CanvasGroup>()) group->alpha = v.x;
            else if (auto* graphic = go->GetComponent<Graphic>()) graphic->color.a = v.x;
            break;
        case UiAnimatedProperty::Color:
            if (auto* graphic = go->GetComponent<Graphic>()) graphic->color = v;
            break;
        case UiAnimatedProperty::Scale:
            target->SetLocalScale(glm::vec3(v));
            break;
        case UiAnimatedProperty::Position:
            // Only x and y are animated; an object without a rectangle keeps its own z.
            if (RectTransform* rect = target->asRect()) rect->SetAnchoredPosition(glm::vec2(v));
            else target->SetLocalPosition(glm::vec3(v.x, v.y, target->localPosition().z));
            break;
        }
    }
}

ENG_REGISTER_COMPONENT(UiAnimation)
    .Field("clips", &UiAnimation::clips)
    .Field("playOnEnable", &UiAnimation::playOnEnable)
    .Field("useUnscaledTime", &UiAnimation::useUnscaledTime);

}  // namespace eng
