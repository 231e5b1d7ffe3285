/*
 * Builds an AnimatorController from JSON and gives it to the asset loader and to prefab fields.
 * The reader takes the clips first, then the layers with their states and transitions, and last
 * joins the joints of all clips into one table. Every check throws as soon as something is wrong;
 * AnimatorController::FromJson catches this and returns null with the message, so a caller gets a
 * complete controller or none. The asset decoder and the field codec both go through FromJson.
 */
#include "engine/animation/AnimatorController.h"

#include <map>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/animation/BehaviourRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace eng {
namespace {

using nlohmann::json;

// Ends the read of the whole controller: the exception travels up to FromJson. Because it is
// marked as not returning, ReadClip needs no return value after its catch block.
[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

// The fallback is for a missing key only. A key that is present with another type, null included,
// fails with `where` naming the place in the controller.
std::string StringMember(const json& j, const char* key, const std::string& fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_string()) Fail(Str(where, ": \"", key, "\" must be a string"));
    return it->get<std::string>();
}

// Integers pass as well as decimals, so "speed": 2 reads as 2.0.
float NumberMember(const json& j, const char* key, float fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) Fail(Str(where, ": \"", key, "\" must be a number"));
    return it->get<float>();
}

bool BoolMember(const json& j, const char* key, bool fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) Fail(Str(where, ": \"", key, "\" must be true or false"));
    return it->get<bool>();
}

const json& ListMember(const json& j, const char* key, const std::string& where) {
    // A static, since the result is a reference: a local empty list would be gone on return. A
    // list that is found still belongs to `j`, which must outlive the loop over it.
    static const json kEmpty = json::array();
    auto it = j.find(key);
    if (it == j.end()) return kEmpty;
    if (!it->is_array()) Fail(Str(where, ": \"", key, "\" must be a list"));
    return *it;
}

// Meant for a single Read into an empty controller. A throw leaves `out_` half filled, and
// FromJson then drops it.
class ControllerReader {
public:
    explicit ControllerReader(AnimatorController& out) : out_(out) {}

    void Read(const json& root) {
        if (!root.is_object()) Fail("a controller must be an object {\"layers\":[...], \"clips\":[...]}");
        // Clips come before layers because states look them up by name while they are read.
        for (const json& c : ListMember(root, "clips", "the controller")) {
            AnimationClip clip = ReadClip(c, "a clip of \"clips\"");
            if (clip.name.empty()) Fail("every entry of \"clips\" needs a \"name\" for the states to use");
            if (clipsByName_.count(clip.name)) Fail(Str("two clips are named '", clip.name, "'"));
            // The size before the push is the index the clip is about to get.
            clipsByName_[clip.name] = static_cast<int>(out_.clips.size());
            out_.clips.push_back(std::move(clip));
        }
        if (root.contains("layers")) {
            const json& layers = ListMember(root, "layers", "the controller");
            for (std::size_t i = 0; i < layers.size(); ++i) ReadLayer(layers[i], i);
        } else {
            // Without "layers" the root itself is read as the only layer, so a simple controller
            // can put "states" next to "clips".
            ReadLayer(root, 0);
        }
        // Only an empty "layers" list gets here; the single-layer form has added its layer by now.
        if (out_.layers.empty()) Fail("the controller has no layers");
        // Must come last: states with a clip of their own have been adding to the clip list up to
        // here.
        CollectJoints();
    }

private:
    AnimationClip ReadClip(const json& entry, const std::string& where) {
        try {
            return AnimationClip::FromJson(entry);
        } catch (const std::exception& e) {
            // Thrown again with the place in front, as the clip parser does not know which state
            // or list entry it was given.
            Fail(Str(where, ": ", e.what()));
        }
    }

    void ReadLayer(const json& entry, std::size_t index) {
        const std::string fallbackName = index == 0 ? "Base Layer" : Str("Layer ", index);
        if (!entry.is_object()) Fail(Str("layer ", index, " must be an object {\"name\":..., \"states\":[...]}"));
        AnimatorController::Layer layer;
        layer.name = StringMember(entry, "name", fallbackName, Str("layer ", index));
        const std::string where = Str("layer '", layer.name, "'");
        layer.weight = NumberMember(entry, "weight", 1.f, where);
        if (layer.weight < 0.f || layer.weight > 1.f) Fail(Str(where, ": \"weight\" must lie in 0..1"));

        // States first, transitions after: they may point forward.
        const json& states = ListMember(entry, "states", where);
        std::map<std::string, int, std::less<>> byName;
        for (std::size_t i = 0; i < states.size(); ++i) {
            const json& s = states[i];
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                Fail(Str(where, ": state ", i, " must be an object with a \"name\""));
            }
            AnimatorController::State state;
            state.name = s["name"].get<std::string>();
            const std::string at = Str(where, ", state '", state.name, "'");
            if (byName.count(state.name)) Fail(Str(where, ": two states are named '", state.name, "'"));
            state.nameHash = Animator::StringToHash(state.name);
            // For a state Idle in a layer without a name at index 0, this hashes "Base
            // Layer.Idle".
            state.fullPathHash = Animator::StringToHash(layer.name + "." + state.name);
            for (const auto& other : layer.states) {
                // States are found by hash and FindState stops at the first match, so a second
                // state with the same hash could never be reached by its name.
                if (other.nameHash == state.nameHash) {
                    Fail(Str(where, ": the names '", other.name, "' and '", state.name, "' hash alike; rename one"));
                }
            }
            state.speed = NumberMember(s, "speed", 1.f, at);
            // Written as a negation so that NaN, which fails every comparison, is refused too.
            if (!(state.speed >= 0.f)) Fail(Str(at, ": \"speed\" must be 0 or more"));
            if (auto clip = s.find("clip"); clip != s.end()) {
                if (clip->is_string()) {
                    auto found = clipsByName_.find(clip->get<std::string>());
                    if (found == clipsByName_.end())
                        Fail(Str(at, ": no clip named '", clip->get<std::string>(), "' in \"clips\""));
                    state.clip = found->second;
                } else if (clip->is_object()) {
                    AnimationClip own = ReadClip(*clip, at);
                    if (own.name.empty()) own.name = state.name;
                    // A clip written inside a state joins the common clip list but not
                    // `clipsByName_`. Other states can't refer to it, and its name may repeat one
                    // already in use.
                    state.clip = static_cast<int>(out_.clips.size());
                    out_.clips.push_back(std::move(own));
                } else if (!clip->is_null()) {
                    Fail(Str(at, ": \"clip\" is a clip name or a clip object"));
                }
            }
            for (const json& b : ListMember(s, "behaviours", at)) {
                if (!b.is_string()) Fail(Str(at, ": \"behaviours\" lists registered type names"));
                const std::string type = b.get<std::string>();
                if (!BehaviourRegistry::IsRegistered(type)) {
                    // The model still animates; the game code that waits on it will not hear of it.
                    Log::Error("Animator", Str(at, ": no state behaviour type '", type,
                                               "' is registered (ENG_REGISTER_STATE_BEHAVIOUR); it is left out"));
                    continue;
                }
                state.behaviours.push_back(type);
            }
            byName[state.name] = static_cast<int>(layer.states.size());
            layer.states.push_back(std::move(state));
        }

        // `states[i]` and `layer.states[i]` are the same state, because the first pass added
        // exactly one state per entry or threw.
        for (std::size_t i = 0; i < states.size(); ++i) {
            AnimatorController::State& state = layer.states[i];
            const std::string at = Str(where, ", state '", state.name, "'");
            for (const json& t : ListMember(states[i], "transitions", at)) {
                if (!t.is_object())
                    Fail(Str(at, ": a transition must be {\"to\":\"State\", \"exitTime\":1, \"duration\":0.1}"));
                AnimatorController::Transition transition;
                const std::string to = StringMember(t, "to", "", at);
                auto found = byName.find(to);
                if (found == byName.end())
                    Fail(Str(at, ": a transition goes to '", to, "', which is not a state of this layer"));
                transition.destination = found->second;
                // With the fallbacks, {"to":"Idle"} alone means exitTime 1, duration 0 and offset
                // 0.
                transition.exitTime = NumberMember(t, "exitTime", 1.f, at);
                transition.duration = NumberMember(t, "duration", 0.f, at);
                transition.hasFixedDuration = BoolMember(t, "fixedDuration", false, at);
                transition.offset = NumberMember(t, "offset", 0.f, at);
                if (!(transition.exitTime >= 0.f) || !(transition.duration >= 0.f) || !(transition.offset >= 0.f)) {
                    Fail(Str(at, ": a transition's exitTime, duration and offset must be 0 or more"));
                }
                state.transitions.push_back(transition);
            }
        }

        // The first state listed is the default unless "defaultState" names another. A layer
        // without states is accepted as long as it names no default.
        if (!layer.states.empty()) {
            const std::string first = layer.states.front().name;
            const std::string name = StringMember(entry, "defaultState", first, where);
            auto found = byName.find(name);
            if (found == byName.end()) Fail(Str(where, ": the default state '", name, "' is not one of its states"));
            layer.defaultState = found->second;
        } else if (entry.contains("defaultState")) {
            Fail(Str(where, ": a default state is named but the layer has no states"));
        }
        out_.layers.push_back(std::move(layer));
    }

    // One joint table for the controller, so every animator resolves each joint once.
    void CollectJoints() {
        // Example: clip A moves Hip and Knee, clip B moves Knee and Foot. The table becomes Hip 0,
        // Knee 1, Foot 2, and both Knee curves get jointIndex 1.
        std::map<std::string, int, std::less<>> byPath;
        for (AnimationClip& clip : out_.clips) {
            for (AnimationClip::Curves& c : clip.curves) {
                // For a path already in the map, emplace changes nothing and returns the old
                // entry, so the index stays that of the first curve that used the joint.
                auto [it, isNew] = byPath.emplace(c.joint, static_cast<int>(out_.joints.size()));
                if (isNew) out_.joints.push_back({c.joint, 0});
                c.jointIndex = it->second;
                // The table's mask gathers what any clip animates on the joint.
                out_.joints[static_cast<std::size_t>(c.jointIndex)].mask |= c.mask();
            }
        }
        // A second pass, as the masks need the final joint count. In the example, A's mask has
        // three entries and the one for Foot stays 0.
        for (AnimationClip& clip : out_.clips) {
            clip.jointMask.assign(out_.joints.size(), 0);
            for (const AnimationClip::Curves& c : clip.curves)
                clip.jointMask[static_cast<std::size_t>(c.jointIndex)] |= c.mask();
        }
    }

    AnimatorController& out_;
    // Index into `out_.clips` of the entries of "clips" only.
    std::map<std::string, int, std::less<>> clipsByName_;
};

std::shared_ptr<Asset> DecodeController(std::string path, std::string bytes, std::string& error) {
    json root;
    try {
        root = json::parse(bytes);
    } catch (const json::exception& e) {
        error = Str("not valid JSON (", e.what(), ")");
        return nullptr;
    }
    return AnimatorController::FromJson(root, error, std::move(path));
}

}  // namespace

// Takes the hash of "Idle" as well as that of "Base Layer.Idle"; -1 when neither fits a state.
int AnimatorController::Layer::FindState(int hash) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    }
    return -1;
}

// Null for a state without a clip. The pointer goes into `clips` and is good only until that list
// changes.
const AnimationClip* AnimatorController::ClipOf(const State& state) const {
    return state.clip >= 0 && static_cast<std::size_t>(state.clip) < clips.size()
               ? &clips[static_cast<std::size_t>(state.clip)]
               : nullptr;
}

// A state without a clip counts as 1 long, so normalised times still have a length to refer to.
float AnimatorController::LengthOf(const State& state) const {
    const AnimationClip* clip = ClipOf(state);
    return clip ? clip->length : 1.f;
}

// `error` is written only on failure. `path` becomes the controller's path and the source of its
// name.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& entry, std::string& error,
                                                                 std::string path) {
    auto controller = std::make_shared<AnimatorController>();
    try {
        ControllerReader(*controller).Read(entry);
    } catch (const std::exception& e) {
        // nlohmann's own errors land here too (a value of a type the checks above did not expect).
        error = e.what();
        return nullptr;
    }
    // The name is taken before `path` is moved from.
    controller->name = AssetNameOf(path);
    controller->path = std::move(path);
    return controller;
}

const AssetKind& AnimatorController::Kind() {
    // One object for the whole run, so its address can be handed out, as CollectAssets does.
    static const AssetKind kind{
        "AnimatorController", typeid(AnimatorController), {".controller.json"}, &DecodeController};
    return kind;
}

// ---- the prefab field

void FieldCodec<std::shared_ptr<AnimatorController>>::Read(const json& j, std::shared_ptr<AnimatorController>& out,
                                                           FieldReader& reader) {
    if (j.is_null()) {
        out = nullptr;
    } else if (j.is_string()) {
        const std::string& path = j.get_ref<const std::string&>();
        // Resources logs a path that names nothing.
        out = path.empty() ? nullptr : Resources::Load<AnimatorController>(path);
    } else if (j.is_object() && j.size() == 1 && j.contains("shared") && j["shared"].is_number_unsigned()) {
        // Must be tested before the general object case: {"shared":3} has no "layers", so FromJson
        // would accept it as a controller with one layer and no states. The cast gives null when
        // the shared asset is of another kind.
        out = std::dynamic_pointer_cast<AnimatorController>(reader.SharedAsset(j["shared"].get<std::size_t>()));
    } else if (j.is_object()) {
        // A controller written out in the prefab itself. On an error `out` keeps its old value and
        // the message goes on as a FieldError.
        std::string error;
        auto controller = AnimatorController::FromJson(j, error);
        if (!controller) throw FieldError(Str("the controller cannot be used: ", error));
        out = std::move(controller);
    } else {
        ThrowFieldError("a controller {\"layers\":[...]} or the path of a .controller.json", j);
    }
}

json FieldCodec<std::shared_ptr<AnimatorController>>::Write(const std::shared_ptr<AnimatorController>& value,
                                                            FieldWriter& writer) {
    return writer.WriteAsset(value);
}

void FieldCodec<std::shared_ptr<AnimatorController>>::CollectAssets(const json& j, std::vector<AssetPath>& out) {
    // Only the path form names an asset to load; the other forms Read accepts add nothing.
    if (j.is_string() && !j.get_ref<const std::string&>().empty())
        out.push_back({&AnimatorController::Kind(), j.get<std::string>()});
}

}  // namespace eng
