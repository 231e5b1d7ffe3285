/*
 * Keeps a mesh's vertex lists consistent with each other and decodes meshes from JSON. Vertices
 * come first: they fix the count that the other per-vertex lists and the triangle indices are
 * checked against. A setter given a list that does not fit logs an error and leaves the mesh as it
 * was. Accepted edits raise the revision, which is how the renderer learns that it must upload
 * again. A draw-only mesh can later give up its lists while keeping its counts and bounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Appends the entries under key to out and returns false with the error filled in at the first bad
// one. A missing key is a success that leaves out empty, so optional lists need no special case. V
// must have at least n components.
template <typename V> bool ReadVectors(const nlohmann::json& j, const char* key, int n, std::vector<V>& out,
                                       std::string& error) {
    if (!j.contains(key)) return true;
    const nlohmann::json& list = j[key];
    if (!list.is_array()) {
        error = Str("\"", key, "\" must be a list");
        return false;
    }
    for (const auto& item : list) {
        if (!item.is_array() || item.size() != static_cast<std::size_t>(n)) {
            error = Str("\"", key, "\" entries must have ", n, " numbers each");
            return false;
        }
        V v{};
        for (int i = 0; i < n; ++i) {
            if (!item[static_cast<std::size_t>(i)].is_number()) {
                error = Str("\"", key, "\" holds something that is not a number");
                return false;
            }
            v[i] = item[static_cast<std::size_t>(i)].template get<float>();
        }
        out.push_back(v);
    }
    return true;
}

std::shared_ptr<Asset> DecodeMesh(std::string path, std::string bytes, std::string& error) {
    const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    // A syntax error yields a discarded value, which is not an object either, so this one test
    // covers both cases.
    if (!j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
    if (!ReadVectors(j, "vertices", 3, vertices, error) || !ReadVectors(j, "normals", 3, normals, error) ||
        !ReadVectors(j, "uv", 2, uv, error) || !ReadVectors(j, "colors", 4, colors, error)) {
        return nullptr;
    }
    std::vector<int> triangles;
    if (j.contains("triangles")) {
        const auto& list = j["triangles"];
        if (!list.is_array()) {
            error = "\"triangles\" must be a list of vertex indices";
            return nullptr;
        }
        for (const auto& i : list) {
            // Compared as long long before narrowing to int, so a huge number is refused rather
            // than wrapped into range. With 4 vertices, 3 passes while 4 and -1 fail.
            if (!i.is_number_integer() || i.get<long long>() < 0 || i.get<long long>() >= static_cast<long long>(vertices.size())) {
                error = "\"triangles\" must hold vertex indices below the vertex count";
                return nullptr;
            }
            triangles.push_back(i.get<int>());
        }
    }
    if (triangles.size() % 3 != 0) {
        error = Str(triangles.size(), " triangle indices: a triangle takes three");
        return nullptr;
    }
    // These checks repeat what the setters enforce, because a setter would merely log and carry
    // on, while here the load has to fail with an error. Zero entries means the list was left out.
    const auto mismatched = [&](std::size_t n) { return n != 0 && n != vertices.size(); };
    if (mismatched(normals.size()) || mismatched(uv.size()) || mismatched(colors.size())) {
        error = "\"normals\", \"uv\" and \"colors\" need one entry per vertex";
        return nullptr;
    }
    auto mesh = Mesh::Create(AssetNameOf(path));
    mesh->path = std::move(path);
    // Order matters: SetTriangles() checks indices against the vertices, and RecalculateNormals()
    // needs both.
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    if (normals.empty()) mesh->RecalculateNormals();
    else mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    mesh->SetColors(std::move(colors));
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    return mesh;
}

// Lists whose length still matches are kept, so moving the points of a mesh preserves its
// triangles and colours. Normals are kept as well and still describe the old positions until they
// are set or recalculated.
void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    const std::size_t n = vertices_.size();
    if (normals_.size() != n) normals_.clear();
    if (uv_.size() != n) uv_.clear();
    if (colors_.size() != n) colors_.clear();
    if (boneWeights_.size() != n) boneWeights_.clear();
    if (skinParts_.size() != n) skinParts_.clear();
    // One index out of range drops the whole triangle list. Going from 8 vertices to 6 clears it
    // if the highest index is 7, and keeps it if the highest is 5.
    if (!triangles_.empty() && *std::max_element(triangles_.begin(), triangles_.end()) >= static_cast<int>(n)) {
        triangles_.clear();
    }
    RecalculateBounds();
    Changed();
}

namespace {
// An empty list passes whatever the vertex count, which lets a caller remove normals, colours or
// weights by setting none.
template <typename V> bool FitsVertices(const char* what, const Mesh& mesh, const std::vector<V>& list) {
    if (list.empty() || static_cast<int>(list.size()) == mesh.vertexCount()) return true;
    Log::Error("Mesh", Str(what, ": ", list.size(), " entries for ", mesh.vertexCount(), " vertices of '", mesh.name,
                           "'; set the vertices first, then one entry per vertex"));
    return false;
}
}  // namespace

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    if (!FitsVertices("SetNormals", *this, normals)) return;
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetUV(std::vector<glm::vec2> uv) {
    if (!FitsVertices("SetUV", *this, uv)) return;
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<glm::vec4> colors) {
    if (!FitsVertices("SetColors", *this, colors)) return;
    colors_ = std::move(colors);
    Changed();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    if (!FitsVertices("SetBoneWeights", *this, weights)) return;
    boneWeights_ = std::move(weights);
    Changed();
}

void Mesh::SetSkinParts(std::vector<std::uint8_t> parts) {
    if (!FitsVertices("SetSkinParts", *this, parts)) return;
    skinParts_ = std::move(parts);
    Changed();
}

// The whole list is checked before it replaces the old one, so a bad index cannot leave the mesh
// half changed. An empty list is accepted and removes the triangles.
void Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh", Str("SetTriangles: ", triangles.size(), " indices for '", name,
                               "'; give three indices per triangle"));
        return;
    }
    for (int index : triangles) {
        if (index < 0 || index >= vertexCount()) {
            Log::Error("Mesh", Str("SetTriangles: index ", index, " is outside the ", vertexCount(),
                                   " vertices of '", name, "'; set the vertices first"));
            return;
        }
    }
    triangles_ = std::move(triangles);
    Changed();
}

// The revision goes up instead of restarting, so the renderer sees a difference. Settings outside
// the lists, such as bindposes, isDynamic and isDrawOnly, are left alone.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    boneWeights_.clear();
    skinParts_.clear();
    bounds_ = {};
    Changed();
}

void Mesh::ReleaseCpuCopy() {
    // The second test protects the saved counts: running again on lists already dropped would
    // overwrite them with 0.
    if (!isDrawOnly || isReleased_) return;
    releasedVertexCount_ = static_cast<int>(vertices_.size());
    releasedTriangleCount_ = static_cast<int>(triangles_.size() / 3);
    // Swapped with empty lists, so the memory goes back now rather than at the next edit.
    std::vector<glm::vec3>().swap(vertices_);
    std::vector<glm::vec3>().swap(normals_);
    std::vector<glm::vec2>().swap(uv_);
    std::vector<glm::vec4>().swap(colors_);
    std::vector<int>().swap(triangles_);
    std::vector<BoneWeight>().swap(boneWeights_);
    std::vector<std::uint8_t>().swap(skinParts_);
    // Set directly, without Changed(), as the geometry is the same and a new revision would ask
    // for another upload.
    isReleased_ = true;
}

// Sums the face normals around each vertex and scales the sums to length 1. Triangles that share a
// vertex are therefore shaded smoothly across it; a hard edge needs separate vertices at the same
// position.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sums(vertices_.size(), glm::vec3(0.f));
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Unnormalised: a big triangle counts more than a sliver next to it.
        const glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (glm::vec3& n : sums) {
        const float length = glm::length(n);
        // A vertex used by no triangle, or whose faces cancel out, has a sum near zero. It gets an
        // upward normal instead of a division by zero.
        n = length > 1e-12f ? n / length : glm::vec3(0.f, 1.f, 0.f);
    }
    normals_ = std::move(sums);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex, not from zero, which would stretch the box to the origin for a
    // mesh lying away from it.
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const glm::vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

const AssetKind& Mesh::Kind() {
    static const AssetKind kind{"Mesh", typeid(Mesh), {".mesh.json"}, &DecodeMesh};
    return kind;
}

}  // namespace eng
