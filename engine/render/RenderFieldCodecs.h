/*
 * Converts materials, meshes and curves between JSON and component fields. Read picks a case by
 * the JSON type, Write produces a form that Read accepts, and CollectAssets lists the resource
 * paths a value names without loading them. Meshes try the primitive names before treating a
 * string as a path, and reading and collecting must agree on that.
 */
#pragma once
// How prefabs and scenes spell the renderer's field types:
//   material   {"shader":"Standard","color":[r,g,b,a],...} (a fresh material, see Material.h),
//              or "Materials/Rock" (shared with every renderer naming that path), or null
//   mesh       a primitive's name ("Capsule", see PrimitiveMesh.h), or a mesh resource path
//              ("Meshes/rock"), or null
//   curve      a number (constant), or keys [[time, value], ...]
// A cloned object gets its own copy of a material without a path, and shares everything else.

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/render/AnimationCurve.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/scene/FieldCodec.h"

namespace eng {

template <> struct FieldCodec<std::shared_ptr<Material>, void> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Material>& out, FieldReader& reader) {
        if (j.is_null()) {
            out = nullptr;
        } else if (j.is_string()) {
            const std::string& path = j.get_ref<const std::string&>();
            out = path.empty() ? nullptr : Resources::Load<Material>(path);
        } else if (j.is_object() && j.size() == 1 && j.contains("shared") && j["shared"].is_number_unsigned()) {
            // The number refers to an asset held by the reader; one that is not a Material gives
            // null through the cast. An object with further keys beside "shared" is read as a
            // material description instead.
            out = std::dynamic_pointer_cast<Material>(reader.SharedAsset(j["shared"].get<std::size_t>()));
        } else {
            out = Material::FromJson(j);
        }
    }
    static nlohmann::json Write(const std::shared_ptr<Material>& material, FieldWriter&) {
        if (!material) return nullptr;
        // A material with a path is written as the path alone, so changes made to it in memory are
        // not saved here.
        if (!material->path.empty()) return material->path;
        return material->ToJson();
    }
    static void CollectAssets(const nlohmann::json& j, std::vector<AssetPath>& out) {
        if (j.is_string() && !j.get_ref<const std::string&>().empty()) out.push_back({&Material::Kind(), j.get<std::string>()});
    }
};

template <> struct FieldCodec<std::shared_ptr<Mesh>, void> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, FieldReader& reader) {
        if (j.is_null()) {
            out = nullptr;
        } else if (j.is_string()) {
            const std::string& name = j.get_ref<const std::string&>();
            // Primitive names win in any letter case, so a mesh resource whose whole path is
            // "cone" cannot be reached by a string.
            if (name.empty()) out = nullptr;
            else if (auto type = PrimitiveMesh::FromName(name)) out = PrimitiveMesh::Shared(*type);
            else out = Resources::Load<Mesh>(name);
        } else if (j.is_object() && j.contains("shared") && j["shared"].is_number_unsigned()) {
            out = std::dynamic_pointer_cast<Mesh>(reader.SharedAsset(j["shared"].get<std::size_t>()));
        } else {
            ThrowFieldError("a primitive name (\"Box\", \"Sphere\", \"Capsule\", ...) or a mesh path", j);
        }
    }
    static nlohmann::json Write(const std::shared_ptr<Mesh>& mesh, FieldWriter& writer) {
        // Must come before WriteAsset, so that a shared primitive is stored by name and Read finds
        // the same shared mesh again.
        if (mesh && !mesh->primitiveName.empty()) return mesh->primitiveName;
        return writer.WriteAsset(mesh);
    }
    static void CollectAssets(const nlohmann::json& j, std::vector<AssetPath>& out) {
        if (!j.is_string()) return;
        const std::string& name = j.get_ref<const std::string&>();
        // Primitives are built in code and have no resource to load, so their names are left out.
        if (!name.empty() && !PrimitiveMesh::FromName(name)) out.push_back({&Mesh::Kind(), name});
    }
};

template <> struct FieldCodec<AnimationCurve, void> {
    static void Read(const nlohmann::json& j, AnimationCurve& out, FieldReader&) {
        if (j.is_number()) {
            out = AnimationCurve::Constant(j.get<float>());
            return;
        }
        if (!j.is_array()) ThrowFieldError("a number or keys [[time, value], ...]", j);
        // Filled aside and moved over at the end, so a malformed key leaves the field's former
        // curve untouched.
        AnimationCurve curve;
        for (const auto& key : j) {
            if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
                ThrowFieldError("a key [time, value]", key);
            }
            curve.AddKey(key[0].get<float>(), key[1].get<float>());
        }
        out = std::move(curve);
    }
    static nlohmann::json Write(const AnimationCurve& curve, FieldWriter&) {
        nlohmann::json keys = nlohmann::json::array();
        // A curve read from a bare number is also written as an array of keys; one without keys
        // becomes an empty array, which reads back as no keys.
        for (const auto& k : curve.keys()) keys.push_back({k.time, k.value});
        return keys;
    }
};

}  // namespace eng
