/*
 * Turns JSON entries into live objects, and live objects back into entries. Building first unwraps
 * the chain of prefabs an entry names into layers, merges them into one object, then recurses into
 * the children. Fields that need the whole tree are queued as they are met, so the caller builds
 * its roots first and calls ResolveReferences after; for a scene, that is also when the list of
 * roots is complete. One builder carries the prefab stack, the loaded templates and the queue
 * through all of this. A bad value is logged and left out while the rest goes on.
 */
#include "engine/scene/ObjectBuilder.h"

#include <algorithm>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Layers.h"

namespace eng {

using nlohmann::json;

// One source of an object's members: the entry itself, or the root of a prefab it nests.
struct ObjectBuilder::Layer {
    // Borrowed from the caller's JSON or from a template in keepAlive_; it must stay valid until
    // BuildObject returns.
    const json* entry;
    // Used only when selfScoped is false; otherwise BuildObject puts the new object's own scope in
    // its place.
    Scope scope;
    bool selfScoped;             // references are relative to the object being built
    const std::string* source;
};

// Passes a field's lookups on to the builder together with the scope of the text the field was
// written in.
class ObjectBuilder::Reader final : public FieldReader {
public:
    Reader(ObjectBuilder& builder, Scope scope) : builder_(builder), scope_(scope) {}
    Object* ResolveReference(const json& entry) override { return builder_.Resolve(scope_, entry); }
    std::shared_ptr<Asset> SharedAsset(std::size_t index) override {
        // An index past the end gives an empty pointer instead of an out-of-range read.
        return index < builder_.sharedAssets_.size() ? builder_.sharedAssets_[index] : nullptr;
    }

private:
    ObjectBuilder& builder_;
    Scope scope_;
};

namespace {

// Must name each member that BuildObject and ApplyObjectMembers read; one left out here would
// still take effect but be logged as unknown wherever it is used.
constexpr const char* kObjectMembers[] = {"name", "tag", "layer", "active", "transform", "rect",
                                          "components", "children", "prefab"};

bool IsObjectMember(const std::string& key) {
    return std::any_of(std::begin(kObjectMembers), std::end(kObjectMembers), [&](const char* m) { return key == m; });
}

// Transform values hold no references.
class PlainReader final : public FieldReader {
public:
    Object* ResolveReference(const json&) override { throw FieldError("a reference is not allowed here"); }
    std::shared_ptr<Asset> SharedAsset(std::size_t) override { return nullptr; }
};

}  // namespace

ObjectBuilder::ObjectBuilder(std::string source) : source_(std::move(source)) {}

ObjectBuilder::~ObjectBuilder() = default;

// Call it before building. The path goes under those BuildObject pushes, and BuildObject cuts the
// stack back only to the size it found, so the path stays for the builder's life and counts
// towards kMaxNesting. An empty path is skipped.
void ObjectBuilder::EnterPrefab(std::string path) {
    if (!path.empty()) prefabStack_.push_back(std::move(path));
}

// ---- building

GameObject* ObjectBuilder::BuildRoot(const json& entry, Transform* parent) {
    // The empty scope is not used, since selfScoped makes BuildObject take the new object's own
    // id.
    return BuildObject(entry, parent, Scope{}, true, &source_, 1);
}

GameObject* ObjectBuilder::BuildSceneRoot(const json& entry) {
    GameObject* go = BuildObject(entry, nullptr, Scope{{}, true}, false, &source_, 1);
    // Kept as an id, not a pointer, so that ResolvePath can tell when a root has gone since. An
    // entry that built nothing is not listed.
    if (go) sceneRoots_.push_back(go->id());
    return go;
}

GameObject* ObjectBuilder::BuildObject(const json& entry, Transform* parent, Scope scope, bool selfScoped,
                                       const std::string* source, std::size_t depth) {
    // The root counts as 1, so depth 64 is still built and 65 is refused. Nothing has been pushed
    // on prefabStack_ yet, so a plain return is enough here; the later exits go through leave.
    if (depth > kMaxDepth) {
        // Building recurses once per level: a file of endless nesting must not exhaust the stack.
        if (!hasReportedDepth_) {
            hasReportedDepth_ = true;
            const std::string parentName = parent ? parent->gameObject()->name : std::string();
            Log::Error("Prefab", Str("objects nested more than ", kMaxDepth, " deep; the children of '", parentName,
                                     "' are left out (in '", *source, "')"));
        }
        return nullptr;
    }
    // Unwrap nested prefabs: the innermost template first, the overrides after it.
    std::vector<Layer> layers{{&entry, scope, selfScoped, source}};
    // Prefabs pushed below stay on the stack while the children are built, so a child that nests a
    // prefab it is itself part of is caught. Cutting back to this size on the way out lets
    // siblings use the same prefab.
    const std::size_t stackDepth = prefabStack_.size();
    auto leave = [&](GameObject* result) {
        prefabStack_.resize(stackDepth);
        return result;
    };
    // Each turn follows one "prefab" link and puts that template's root in front. An entry that
    // names A, whose root names B, gives the layers B's root, A's root, entry, and pushes A and
    // then B. Later layers win in the merges below.
    for (const json* at = &entry; at->is_object() && at->contains("prefab");) {
        const json& ref = (*at)["prefab"];
        const std::string& where = *layers.front().source;
        if (!ref.is_string()) {
            Log::Error("Prefab", Str("\"prefab\" must be a resource path, got ", ref.type_name(), " (in '", where, "')"));
            return leave(nullptr);
        }
        const std::string path = ref.get<std::string>();
        if (std::find(prefabStack_.begin(), prefabStack_.end(), path) != prefabStack_.end()) {
            Log::Error("Prefab", Str("'", path, "' contains itself; the inner copy is left out (in '", where, "')"));
            return leave(nullptr);
        }
        if (prefabStack_.size() >= kMaxNesting) {
            Log::Error("Prefab", Str("prefabs nested more than ", kMaxNesting, " deep; '", path,
                                     "' is left out (in '", where, "')"));
            return leave(nullptr);
        }
        std::shared_ptr<Prefab> nested = Resources::Load<Prefab>(path);
        if (!nested) return leave(nullptr);  // Resources has said why
        // layers points into the template's JSON, and queued fields keep a pointer to its path
        // until ResolveReferences, so the template is held as long as the builder.
        keepAlive_.push_back(nested);
        prefabStack_.push_back(path);
        // The newest template has to be at the front: the next turn logs the front layer's source
        // as the place where the next link was written.
        layers.insert(layers.begin(), Layer{&nested->root, Scope{}, true, &nested->path});
        at = &nested->root;
    }
    // The loop above stops without a report at an entry that is not an object, so the layers are
    // checked here, before anything is created.
    for (const Layer& layer : layers) {
        if (!layer.entry->is_object()) {
            Log::Error("Prefab", Str("an object entry must be a JSON object, got ", layer.entry->type_name(),
                                     " (in '", *layer.source, "')"));
            return leave(nullptr);
        }
    }

    // Create needs the name and the kind of transform, so both are gathered from all layers first.
    // The last valid name wins, while a "rect" in any layer is enough: an override cannot turn it
    // off again.
    std::string name = "GameObject";
    bool isRect = false;
    for (const Layer& layer : layers) {
        const json& e = *layer.entry;
        if (auto it = e.find("name"); it != e.end()) {
            if (it->is_string()) name = it->get<std::string>();
            else Log::Error("Prefab", Str("\"name\" must be a string, got ", it->type_name(), " (in '", *layer.source, "')"));
        }
        isRect = isRect || e.contains("rect");
    }
    GameObject* go = GameObject::Create(name, isRect);
    if (!go) return leave(nullptr);
    if (parent) go->transform()->SetParent(parent, false);
    // All layers build this one object, so the references of each template layer start from it.
    // The entry's own layer keeps the scope it was handed, unless it is self-scoped too.
    const Scope self{go->id(), false};
    auto scopeOf = [&](const Layer& layer) { return layer.selfScoped ? self : layer.scope; };
    for (const Layer& layer : layers) ApplyObjectMembers(*go, *layer.entry, *layer.source);

    // Components: the template's in order; an override patches the first of its type.
    struct Member {
        std::string name;
        const json* value;
        Scope scope;
        const std::string* source;
    };
    struct Spec {
        std::string type;
        std::vector<Member> members;
    };
    // The layers are merged before any component is added, so a value that an override replaces is
    // never read. A template Monster with monsterType 0 and an override with monsterType 2 and
    // enabled false give one component, of monsterType 2 and disabled.
    std::vector<Spec> specs;
    for (std::size_t li = 0; li < layers.size(); ++li) {
        const json& e = *layers[li].entry;
        auto list = e.find("components");
        if (list == e.end()) continue;
        if (!list->is_array()) {
            Log::Error("Prefab", Str("'", name, "': \"components\" must be a list (in '", *layers[li].source, "')"));
            continue;
        }
        for (const json& ce : *list) {
            if (!ce.is_object() || !ce.contains("type") || !ce["type"].is_string()) {
                Log::Error("Prefab", Str("'", name, "': a component entry needs a \"type\" name (in '",
                                         *layers[li].source, "')"));
                continue;
            }
            const std::string type = ce["type"].get<std::string>();
            Spec* spec = nullptr;
            // Within the innermost layer, two entries of one type make two components. From the
            // second layer on, an entry patches the first spec of its type, even one that the same
            // layer has just added.
            if (li > 0) {
                auto it = std::find_if(specs.begin(), specs.end(), [&](const Spec& s) { return s.type == type; });
                if (it != specs.end()) spec = &*it;
            }
            // The pointer holds only until the next emplace_back, which may move the specs, so it
            // is found anew for each component entry.
            if (!spec) spec = &specs.emplace_back(Spec{type, {}});
            for (auto it = ce.begin(); it != ce.end(); ++it) {
                if (it.key() == "type") continue;
                // The member carries the scope and source of the layer that wrote it. A reference
                // in a scene's override is looked up among the scene's roots, one from the
                // template under the template's root, though both end up on the same component.
                Member m{it.key(), &it.value(), scopeOf(layers[li]), layers[li].source};
                auto same = std::find_if(spec->members.begin(), spec->members.end(),
                                         [&](const Member& o) { return o.name == m.name; });
                // Replacing in place keeps the template's reading order; members new to the spec
                // are read after those.
                if (same != spec->members.end()) *same = m;
                else spec->members.push_back(m);
            }
        }
    }
    for (const Spec& spec : specs) {
        const ComponentRegistry::Type* type = ComponentRegistry::Find(spec.type);
        // With no member to point at, the log names the outermost layer's source.
        const std::string& where = spec.members.empty() ? *layers.back().source : *spec.members.front().source;
        if (!type) {
            Log::Error("Prefab", Str("no component type '", spec.type, "' is registered (on '", name, "' in '", where,
                                     "'); register it with ENG_REGISTER_COMPONENT"));
            continue;
        }
        Component* c = go->AddComponent(spec.type);
        if (!c) continue;
        for (const Member& m : spec.members) {
            // Handled before the field lookup, so this name never reaches FindField.
            if (m.name == "enabled") {
                if (m.value->is_boolean()) c->SetEnabled(m.value->get<bool>());
                else Log::Error("Prefab", Str(type->name, ".enabled: expects true or false (in '", *m.source, "')"));
                continue;
            }
            const ComponentRegistry::FieldInfo* field = type->FindField(m.name);
            if (!field) {
                Log::Error("Prefab", Str(type->name, " has no field '", m.name, "' (in '", *m.source, "')"));
                continue;
            }
            // The queue stores the component's id and a copy of the value, so it does not depend
            // on the entry's JSON. Other fields are read at once, when this object's children do
            // not exist yet; a field that looks at them has to be marked needsTree.
            if (field->needsTree) deferred_.push_back({c->id(), field, type->name, *m.value, m.scope, m.source});
            else ReadField(*c, type->name, *field, *m.value, m.scope, *m.source);
        }
    }

    // Children: the template's, then any an override adds.
    for (const Layer& layer : layers) {
        auto list = layer.entry->find("children");
        if (list == layer.entry->end()) continue;
        if (!list->is_array()) {
            Log::Error("Prefab", Str("'", name, "': \"children\" must be a list (in '", *layer.source, "')"));
            continue;
        }
        for (const json& child : *list) {
            // A child's references count from the root its layer belongs to, not from the child,
            // hence false for selfScoped. The result is not needed: when a child cannot be built,
            // its siblings still are.
            BuildObject(child, go->transform(), scopeOf(layer), false, layer.source, depth + 1);
        }
    }
    return leave(go);
}

// Called once per layer on the same object, innermost template first, so an override lands on top.
// Only members present in this layer are touched, and each is checked on its own: a bad one is
// logged and the others still apply.
void ObjectBuilder::ApplyObjectMembers(GameObject& go, const json& e, const std::string& source) {
    PlainReader plain;
    auto fail = [&](std::string_view what, const std::string& message) {
        Log::Error("Prefab", Str("'", go.name, "'", what.empty() ? "" : " ", what, ": ", message, " (in '", source, "')"));
    };
    // Reads one transform value into `set`; a bad value is logged and left out.
    auto apply = [&](const json& block, const char* blockName, const char* key, auto value, auto set) {
        auto it = block.find(key);
        if (it == block.end()) return;
        try {
            // value starts out as the object's current one. set runs only if Read did not throw,
            // so a half-read vector never reaches the transform.
            FieldCodec<decltype(value)>::Read(*it, value, plain);
            set(value);
        } catch (const std::exception& ex) {
            fail(Str(blockName, ".", key), ex.what());
        }
    };
    for (auto it = e.begin(); it != e.end(); ++it) {
        if (!IsObjectMember(it.key())) fail("", Str("unknown member \"", it.key(), "\""));
    }
    if (auto it = e.find("tag"); it != e.end()) {
        if (it->is_string()) go.tag = it->get<std::string>();
        else fail("tag", Str("expects a string, got ", it->type_name()));
    }
    if (auto it = e.find("layer"); it != e.end()) {
        if (it->is_string()) {
            const int layer = Layers::NameToLayer(it->get_ref<const std::string&>());
            // A negative result means the name is unknown, and the object keeps the layer it had.
            if (layer >= 0) go.layer = layer;
            else fail("layer", Str("no layer is named '", it->get<std::string>(), "'"));
        } else if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() < Layers::kCount) {
            // The range was checked as long long before narrowing: 4294967306 would turn into 10
            // as an int, but is refused by the comparison with kCount.
            go.layer = it->get<int>();
        } else {
            fail("layer", Str("expects a layer name or a number 0..31, got ", it->dump()));
        }
    }
    if (auto it = e.find("active"); it != e.end()) {
        if (it->is_boolean()) go.SetActive(it->get<bool>());
        else fail("active", Str("expects true or false, got ", it->type_name()));
    }
    Transform* t = go.transform();
    if (auto it = e.find("transform"); it != e.end()) {
        if (!it->is_object()) {
            fail("transform", Str("expects an object, got ", it->type_name()));
        } else {
            for (auto m = it->begin(); m != it->end(); ++m) {
                if (m.key() != "position" && m.key() != "rotation" && m.key() != "scale") {
                    fail("transform", Str("unknown member \"", m.key(), "\""));
                }
            }
            apply(*it, "transform", "position", t->localPosition(), [&](glm::vec3 v) { t->SetLocalPosition(v); });
            apply(*it, "transform", "rotation", t->localEulerAngles(), [&](glm::vec3 v) { t->SetLocalEulerAngles(v); });
            apply(*it, "transform", "scale", t->localScale(), [&](glm::vec3 v) { t->SetLocalScale(v); });
        }
    }
    if (auto it = e.find("rect"); it != e.end()) {
        RectTransform* r = t->asRect();
        if (!it->is_object() || !r) {
            fail("rect", Str("expects an object, got ", it->type_name()));
        } else {
            static constexpr const char* kRectMembers[] = {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"};
            for (auto m = it->begin(); m != it->end(); ++m) {
                if (std::none_of(std::begin(kRectMembers), std::end(kRectMembers), [&](const char* k) { return m.key() == k; })) {
                    fail("rect", Str("unknown member \"", m.key(), "\""));
                }
            }
            apply(*it, "rect", "anchorMin", r->anchorMin(), [&](glm::vec2 v) { r->SetAnchorMin(v); });
            apply(*it, "rect", "anchorMax", r->anchorMax(), [&](glm::vec2 v) { r->SetAnchorMax(v); });
            apply(*it, "rect", "pivot", r->pivot(), [&](glm::vec2 v) { r->SetPivot(v); });
            apply(*it, "rect", "sizeDelta", r->sizeDelta(), [&](glm::vec2 v) { r->SetSizeDelta(v); });
            apply(*it, "rect", "anchoredPosition", r->anchoredPosition(), [&](glm::vec2 v) { r->SetAnchoredPosition(v); });
        }
    }
}

// ---- fields and references

void ObjectBuilder::ReadField(Component& c, const std::string& typeName, const ComponentRegistry::FieldInfo& field,
                              const json& value, Scope scope, const std::string& source) {
    // What the field's reader throws, including an error from Resolve further down, is caught
    // here. One bad field is logged and the component's other fields are still read.
    Reader reader(*this, scope);
    try {
        field.read(c, value, reader);
    } catch (const std::exception& e) {
        Log::Error("Prefab", Str(typeName, ".", field.name, ": ", e.what(), " (in '", source, "')"));
    }
}

void ObjectBuilder::ResolveReferences() {
    std::vector<Deferred> pending;
    // Taken out first, so a second call does not read the same fields again, and anything queued
    // during the reads waits for the next call.
    pending.swap(deferred_);
    for (const Deferred& d : pending) {
        // The component may have gone since it was queued; its field is then skipped.
        auto* c = dynamic_cast<Component*>(ObjectTable::Resolve(d.component));
        if (c) ReadField(*c, d.typeName, *d.field, d.value, d.scope, *d.source);
    }
}

// Null is a valid, empty reference. An object is tried as ref, then refIndex, then refId; a path
// or position that leads nowhere throws, while a refId may give null. An entry that fits none of
// the forms ends in ThrowFieldError.
Object* ObjectBuilder::Resolve(Scope scope, const json& entry) {
    if (entry.is_null()) return nullptr;
    if (entry.is_object()) {
        if (auto it = entry.find("ref"); it != entry.end() && it->is_string()) {
            const std::string& path = it->get_ref<const std::string&>();
            if (GameObject* go = ResolvePath(scope, path)) return go;
            throw FieldError(Str("no object at '", path, "'"));
        }
        if (auto it = entry.find("refIndex"); it != entry.end() && it->is_array() && !scope.isScene) {
            auto* at = static_cast<GameObject*>(ObjectTable::Resolve(scope.root));
            // Walks down from the root by child position: [1,0] is the first child of the root's
            // second child, and an empty list is the root itself. Positions can tell apart
            // siblings that share a name.
            for (const json& index : *it) {
                if (!at || !index.is_number_integer()) break;
                const int i = index.get<int>();
                at = i >= 0 && i < at->transform()->childCount() ? at->transform()->GetChild(i)->gameObject() : nullptr;
            }
            if (at) return at;
            throw FieldError(Str("no object at child positions ", it->dump()));
        }
        if (auto it = entry.find("refId"); it != entry.end() && it->is_array() && it->size() == 2) {
            // An object outside a cloned tree; it may have gone since, which leaves the field empty.
            return ObjectTable::Resolve(ObjectId{(*it)[0].get<std::uint32_t>(), (*it)[1].get<std::uint32_t>()});
        }
    }
    ThrowFieldError("{\"ref\":\"Child/Path\"} or null", entry);
}

// Returns null for a path that leads nowhere and leaves the report to Resolve.
GameObject* ObjectBuilder::ResolvePath(Scope scope, std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    if (!scope.isScene) {
        auto* root = static_cast<GameObject*>(ObjectTable::Resolve(scope.root));
        if (!root) return nullptr;
        // Both an empty path and "/" mean the root itself here; in a scene they match nothing.
        if (path.empty()) return root;
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    const std::size_t slash = path.find('/');
    // "/Map/Gate/Door" has lost its leading slash by now, so first is "Map" and rest is
    // "Gate/Door". For plain "Map", find gives npos, substr takes the whole text and rest is
    // empty.
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Roots are tried in the order they were built. One with the right name but without the rest
    // of the path does not end the search, so a later root of the same name can still match.
    for (ObjectId id : sceneRoots_) {
        auto* root = static_cast<GameObject*>(ObjectTable::Resolve(id));
        if (!root || root->name != first || path.empty()) continue;
        if (rest.empty()) return root;
        if (Transform* t = root->transform()->Find(rest)) return t->gameObject();
    }
    return nullptr;
}

// ---- reading ahead and writing out

void ObjectBuilder::CollectAssets(const json& entry, std::vector<AssetPath>& out) { CollectAssets(entry, out, 1); }

// Works on the JSON alone and creates no objects, so it can run before a build. Malformed parts
// are passed over without a log line, and a resource named twice is listed twice; the caller
// removes duplicates.
void ObjectBuilder::CollectAssets(const json& entry, std::vector<AssetPath>& out, std::size_t depth) {
    if (!entry.is_object() || depth > kMaxDepth) return;  // the build says why
    if (auto it = entry.find("prefab"); it != entry.end() && it->is_string()) {
        out.push_back({&Prefab::Kind(), it->get<std::string>()});
    }
    if (auto list = entry.find("components"); list != entry.end() && list->is_array()) {
        for (const json& ce : *list) {
            if (!ce.is_object() || !ce.contains("type") || !ce["type"].is_string()) continue;
            const ComponentRegistry::Type* type = ComponentRegistry::Find(ce["type"].get<std::string>());
            if (!type) continue;
            for (auto it = ce.begin(); it != ce.end(); ++it) {
                const ComponentRegistry::FieldInfo* field = type->FindField(it.key());
                if (field && field->collectAssets) field->collectAssets(it.value(), out);
            }
        }
    }
    if (auto list = entry.find("children"); list != entry.end() && list->is_array()) {
        for (const json& child : *list) CollectAssets(child, out, depth + 1);
    }
}

// The reverse of BuildObject for a live tree. Nested prefabs come out flattened: each object is
// written out itself, with no "prefab" member, so building from the result unwraps no templates.
json ObjectBuilder::Write(const GameObject& go, FieldWriter& writer) {
    json e = json::object();
    e["name"] = go.name;
    e["tag"] = go.tag;
    e["layer"] = go.layer;
    e["active"] = go.activeSelf();
    Transform* t = go.transform();
    e["transform"] = {{"position", {t->localPosition().x, t->localPosition().y, t->localPosition().z}},
                      {"rotation", FieldCodec<glm::quat>::Write(t->localRotation(), writer)},
                      {"scale", {t->localScale().x, t->localScale().y, t->localScale().z}}};
    if (RectTransform* r = t->asRect()) {
        e["rect"] = {{"anchorMin", FieldCodec<glm::vec2>::Write(r->anchorMin(), writer)},
                     {"anchorMax", FieldCodec<glm::vec2>::Write(r->anchorMax(), writer)},
                     {"pivot", FieldCodec<glm::vec2>::Write(r->pivot(), writer)},
                     {"sizeDelta", FieldCodec<glm::vec2>::Write(r->sizeDelta(), writer)},
                     {"anchoredPosition", FieldCodec<glm::vec2>::Write(r->anchoredPosition(), writer)}};
    }
    json components = json::array();
    for (const auto& owned : go.components()) {
        const Component* c = owned.get();
        // The transform already has its own blocks above, so it must not appear as a component
        // too. What is about to be destroyed is not copied either.
        if (c == t || c->isDestroyScheduled()) continue;
        // typeid of the dereferenced pointer gives the most derived type, so the lookup is for the
        // concrete component and not for Component.
        const ComponentRegistry::Type* type = ComponentRegistry::Find(std::type_index(typeid(*c)));
        if (!type) {
            Log::Error("Prefab", Str("cannot clone a ", ComponentTypeName(typeid(*c)), " on '", go.name,
                                     "': the type is not registered (ENG_REGISTER_COMPONENT); it is left out"));
            continue;
        }
        json ce = {{"type", type->name}};
        // Written only when off; without it, building leaves the component as AddComponent made
        // it.
        if (!c->enabled()) ce["enabled"] = false;
        for (const ComponentRegistry::FieldInfo* field : type->AllFields()) ce[field->name] = field->write(*c, writer);
        components.push_back(std::move(ce));
    }
    // An empty list is omitted, which BuildObject treats the same as a list with nothing in it.
    if (!components.empty()) e["components"] = std::move(components);
    json children = json::array();
    for (const Transform* child : t->children()) {
        if (!child->gameObject()->isDestroyScheduled()) children.push_back(Write(*child->gameObject(), writer));
    }
    if (!children.empty()) e["children"] = std::move(children);
    return e;
}

}  // namespace eng
