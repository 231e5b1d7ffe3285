#pragma once
// The state machines of an animator, as data shared by every animator that uses them: layers of
// named states, each playing a clip at a speed, with automatic transitions at exit time and
// state behaviours by registered type name. Loaded from "<path>.controller.json" by
// Resources::Load<AnimatorController>(path), or written inline in a prefab's Animator.
//
//   {"layers":[{"name":"Base Layer", "defaultState":"Idle",
//               "states":[{"name":"Idle", "clip":"idle"},
//                         {"name":"Atk_1", "clip":"atk", "speed":1.2, "behaviours":["AnimtorClipState"],
//                          "transitions":[{"to":"Idle", "exitTime":1.0, "duration":0.1}]}]}],
//    "clips":[{"name":"idle", "length":1, "loop":true, "curves":[...]}, {"name":"atk", ...}]}
//
// With one layer, its members may stand at the top ({"defaultState":..., "states":[...],
// "clips":[...]}). A state's "clip" is the name of an entry of "clips" or a clip object of its
// own; a state without a clip lasts 1 s and moves nothing. A transition fires when the state's
// normalised time passes "exitTime" (default 1: the end of the first pass; below 1 it is checked
// in every pass); it cross-fades over "duration" (default 0) of the destination's length, or
// seconds with "fixedDuration":true, starting the destination at normalised "offset" (default 0).
// "weight" of a layer above the first blends it over the ones below (default 1). Clips: see
// AnimationClip.h.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/assets/Asset.h"
#include "engine/scene/FieldCodec.h"

namespace eng {

class AnimatorController final : public Asset {
public:
    struct Transition {
        int destination = -1;        // state index in the same layer
        float exitTime = 1.f;        // normalised time of the source state
        float duration = 0.f;        // of the destination's length, or seconds with hasFixedDuration
        bool hasFixedDuration = false;
        float offset = 0.f;          // normalised start time of the destination
    };

    struct State {
        std::string name;
        int nameHash = 0;
        int fullPathHash = 0;        // of "Layer name.State name"
        int clip = -1;               // index into clips; -1: none
        float speed = 1.f;           // 0 or more
        std::vector<std::string> behaviours;   // registered type names (unknown ones are dropped at load)
        std::vector<Transition> transitions;
    };

    struct Layer {
        std::string name;
        float weight = 1.f;          // 0..1; the first layer always counts fully
        int defaultState = -1;       // -1 only when the layer has no states
        std::vector<State> states;

        // By name hash or full path hash; -1 when there is none.
        int FindState(int hash) const;
    };

    // One joint any clip animates, and what is animated on it.
    struct Joint {
        std::string path;
        std::uint8_t mask = 0;       // JointPose bits
    };

    std::vector<Layer> layers;
    std::vector<AnimationClip> clips;
    std::vector<Joint> joints;       // the clips' jointIndex points here

    const AnimationClip* ClipOf(const State& state) const;
    // Seconds of one pass of the state at speed 1.
    float LengthOf(const State& state) const;

    // nullptr with `error` set when the entry cannot be used; `path` names it in the result.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& entry, std::string& error,
                                                        std::string path = {});

    static const AssetKind& Kind();
};

// A prefab field holding a controller reads either form: the controller object itself, or the
// resource path of a "<path>.controller.json". Clones share their original's controller.
template <> struct FieldCodec<std::shared_ptr<AnimatorController>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<AnimatorController>& out, FieldReader& reader);
    static nlohmann::json Write(const std::shared_ptr<AnimatorController>& value, FieldWriter& writer);
    static void CollectAssets(const nlohmann::json& j, std::vector<AssetPath>& out);
};

}  // namespace eng
