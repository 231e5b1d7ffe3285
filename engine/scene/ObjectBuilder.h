#pragma once
// Builds scene objects from the JSON entries of prefabs and scenes, inside a world batch that
// the caller opens and awakens. An entry:
//
//   {"name":"Fuzhu", "tag":"Enemy", "layer":"Enemy" (or 10), "active":true,
//    "transform":{"position":[0,0,0], "rotation":[0,90,0] (Euler degrees), "scale":[1,1,1]},
//    "rect":{"anchorMin":[..], "anchorMax":[..], "pivot":[..], "anchoredPosition":[..],
//            "sizeDelta":[..]}                       (makes the transform a RectTransform)
//    "components":[{"type":"Monster", "enabled":true, "monsterType":0, ...}],
//    "children":[{...}, {"prefab":"Prefabs/Effects/Blood", "name":"Blood", ...}]}
//
// An entry with "prefab" builds that prefab's tree; its other members override the nested
// root's (name, tag, layer, active, transform and rect member by member; a "components" entry
// patches the first component of its type on the nested root, or adds one). References
// ({"ref":"Child/Grandchild"}) are relative to the root of the prefab they are written in;
// in a scene, to the scene ("/RootName/Child" or "RootName/Child"). They are read last, once
// the whole tree exists.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace eng {

class GameObject;
class Prefab;
class Transform;
class FieldWriter;

class ObjectBuilder {
public:
    // Nested prefabs deeper than this are left out (a prefab that contains itself, at length).
    static constexpr std::size_t kMaxNesting = 16;
    // Objects inside each other, a built root counted as 1 and nested prefabs' objects included;
    // anything deeper is left out (the game's own trees are at most 8 deep).
    static constexpr std::size_t kMaxDepth = 64;

    // `source` names the prefab or scene in log lines.
    explicit ObjectBuilder(std::string source);
    ~ObjectBuilder();
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    // The path of the prefab being instantiated, so that a copy of it inside itself is caught.
    void EnterPrefab(std::string path);
    // Assets a cloned original holds without a path (FieldWriter::sharedAssets).
    void ShareAssets(std::vector<std::shared_ptr<Asset>> assets) { sharedAssets_ = std::move(assets); }

    // An object whose references are relative to itself: a prefab's root, a clone.
    GameObject* BuildRoot(const nlohmann::json& entry, Transform* parent);
    // One root object of a scene; its references name the scene's roots.
    GameObject* BuildSceneRoot(const nlohmann::json& entry);
    // Reads the fields that hold references, now that the whole tree exists.
    void ResolveReferences();

    // The resources an entry names directly (nested prefabs, asset fields); not those inside
    // the nested prefabs, which are known only once they are loaded, nor those of objects
    // deeper than kMaxDepth, which are never built.
    static void CollectAssets(const nlohmann::json& entry, std::vector<AssetPath>& out);
    // A live object and its children in entry form, fields through the registry's writers.
    static nlohmann::json Write(const GameObject& go, FieldWriter& writer);

private:
    class Reader;
    struct Scope {
        ObjectId root;          // a prefab's root object
        bool isScene = false;   // names the scene's roots instead
    };
    struct Layer;
    struct Deferred {
        ObjectId component;
        const ComponentRegistry::FieldInfo* field;
        std::string typeName;
        nlohmann::json value;
        Scope scope;
        const std::string* source;
    };

    // `depth`: 1 for the root being built, one more for each parent above the entry.
    GameObject* BuildObject(const nlohmann::json& entry, Transform* parent, Scope scope, bool selfScoped,
                            const std::string* source, std::size_t depth);
    static void CollectAssets(const nlohmann::json& entry, std::vector<AssetPath>& out, std::size_t depth);
    void ApplyObjectMembers(GameObject& go, const nlohmann::json& entry, const std::string& source);
    void ReadField(Component& c, const std::string& typeName, const ComponentRegistry::FieldInfo& field,
                   const nlohmann::json& value, Scope scope, const std::string& source);
    Object* Resolve(Scope scope, const nlohmann::json& entry);
    GameObject* ResolvePath(Scope scope, std::string_view path) const;

    std::string source_;
    std::vector<std::string> prefabStack_;               // nested prefabs being built, outermost first
    std::vector<std::shared_ptr<Prefab>> keepAlive_;      // the nested templates entries point into
    std::vector<ObjectId> sceneRoots_;
    std::vector<Deferred> deferred_;
    std::vector<std::shared_ptr<Asset>> sharedAssets_;
    bool hasReportedDepth_ = false;                      // one line for a tree too deep, not one per branch
};

}  // namespace eng
