/*
 * Turns a triangle list into a Bullet mesh shape and into plain triangles. Both paths first pass
 * the same validity check and scale the vertices themselves, so a bad mesh yields no shape and no
 * triangles. Bullet reads the vertex and index arrays in place, so the built shape travels with
 * the storage that holds them.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/BulletTypes.h"
#include "engine/physics/ColliderFields.h"

namespace eng {
namespace {

// The arrays Bullet's mesh shape points into, kept alive with it.
struct MeshStorage {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

}  // namespace

Collider::ShapeParameters MeshCollider::shapeParameters() const {
    // Only the counts are compared: moving a vertex or swapping indices leaves these numbers
    // equal, so such an edit needs Refresh() to be noticed.
    return {static_cast<float>(vertices.size()), static_cast<float>(indices.size()), 0.f, 0.f, 0.f, 0.f};
}

bool MeshCollider::AreTrianglesValid() const {
    // With 4 vertices, the six indices 0 1 2 0 2 3 pass; an index of 4, or a seventh index, fails
    // the whole mesh.
    if (indices.empty() || indices.size() % 3 != 0) return false;
    const int count = static_cast<int>(vertices.size());
    return std::all_of(indices.begin(), indices.end(), [count](int i) { return i >= 0 && i < count; });
}

ShapeBuild MeshCollider::BuildShape(const glm::vec3& scale) const {
    ShapeBuild build;
    if (!AreTrianglesValid()) {
        // A mesh with no indices yet is not an error and stays quiet.
        if (!indices.empty()) {
            Log::Error("Physics", Str("MeshCollider on '", name(), "': ", indices.size(), " indices for ", vertices.size(),
                                      " vertices; give three indices per triangle, each below the vertex count"));
        }
        return build;
    }
    auto storage = std::make_shared<MeshStorage>();
    storage->vertices.reserve(vertices.size());
    for (const glm::vec3& v : vertices) storage->vertices.push_back(ToBt(v * scale));
    // Both arrays must be complete before their addresses are taken below; growing one later would
    // leave Bullet with a dangling pointer.
    storage->indices = indices;
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(storage->indices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(storage->vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(storage->vertices.data());
    mesh.m_vertexStride = sizeof(btVector3);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    storage->array = std::make_unique<btTriangleIndexVertexArray>();
    storage->array->addIndexedMesh(mesh, PHY_INTEGER);
    build.shape = std::make_unique<btBvhTriangleMeshShape>(storage->array.get(), true);
    // Moving the shared pointer leaves the MeshStorage where it is, so the addresses given to
    // Bullet stay good.
    build.storage = std::move(storage);
    return build;
}

void MeshCollider::AppendTriangles(const glm::vec3& scale, std::vector<glm::vec3>& outVertices,
                                   std::vector<int>& outIndices) const {
    if (!AreTrianglesValid()) return;
    // The output may already hold other geometry: with 8 vertices there, this mesh's index 2
    // becomes 10.
    const int base = static_cast<int>(outVertices.size());
    for (const glm::vec3& v : vertices) outVertices.push_back(v * scale);
    for (int i : indices) outIndices.push_back(base + i);
}

[[maybe_unused]] static const auto kRegistered = RegisterCollider<MeshCollider>("MeshCollider")
                                                     .Field("vertices", &MeshCollider::vertices)
                                                     .Field("indices", &MeshCollider::indices);

}  // namespace eng
