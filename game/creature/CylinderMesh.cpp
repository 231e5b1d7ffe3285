/*
 * Turns the points of a LineRenderer into a tube mesh, rebuilt on each Update. Start looks up the
 * line and the filter, creates the mesh, fixes the scale from the player's level and asks the pool
 * for thorns, which become children of this object. BuildMesh then lays a ring of vertices at each
 * point but the last, closes the tube towards a single tip vertex and seats the children on the
 * fresh vertices.
 */
#include "game/creature/CylinderMesh.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/core/DataManager.h"
#include "game/core/PathData.h"
#include "game/creature/LegMath.h"
#include "game/framework/PoolManager.h"

ENG_REGISTER_COMPONENT(CylinderMesh)
    .Field("verticeCount", &CylinderMesh::verticeCount)
    .Field("thornCount", &CylinderMesh::thornCount);

namespace {
constexpr const char* kLog = "CylinderMesh";
constexpr glm::vec3 kWorldUp{0.f, 1.f, 0.f};
constexpr float kThornTurn = 45.f;   // degrees about x between one thorn and the next
}  // namespace

// Grows by 0.03 a level from 0.7: level 10 gives 1.0, level 20 gives 1.3, and from level 24 on the
// cap of 1.4 holds.
float CylinderMesh::ScaleForLevel(int level) { return std::min(static_cast<float>(level) * 0.6f / 20.f + 0.7f, 1.4f); }

void CylinderMesh::Start() {
    myLine = GetComponent<eng::LineRenderer>();
    myFilter = GetComponent<eng::MeshFilter>();
    if (!myLine || !myFilter) {
        eng::Log::Error(
            kLog, eng::Str("'", gameObject()->name, "' needs a LineRenderer and a MeshFilter beside its CylinderMesh"));
    }
    mesh = eng::Mesh::Create("tube");
    mesh->isDynamic = true;
    if (myFilter) myFilter->SetMesh(mesh);
    // Read once here, so a level gained later does not resize the tube through this line.
    meshScale = ScaleForLevel(DataManager::GetInstance().gameData.playerData.Level);

    const eng::Ref<CylinderMesh> self(this);
    for (int i = 0; i < thornCount; ++i) {
        PoolManager::GetInstance().GetObj(
            PathData::Pre_Thorn,
            [self](eng::GameObject* thorn) {
                // A leg gone before its thorn arrived leaves the thorn to the pool.
                if (!self) {
                    PoolManager::GetInstance().PushObj(thorn->name, thorn);
                    return;
                }
                thorn->transform()->SetParent(self->transform(), false);
                thorn->transform()->SetLocalPosition(glm::vec3(0.f));   // until the tube places it
            },
            true);
    }
}

void CylinderMesh::Update() { BuildMesh(); }

void CylinderMesh::BuildMesh() {
    if (!mesh) return;
    // Cleared before the early return below, so a line that shrinks under two points shows no
    // stale tube.
    mesh->Clear();
    const int n = std::max(verticeCount, 1);
    angle = 360.f / static_cast<float>(n);

    static const std::vector<glm::vec3> kNoPoints;
    const std::vector<glm::vec3>& points = myLine ? myLine->positions : kNoPoints;
    const int m = static_cast<int>(points.size());
    // Also covers a missing line renderer: it yields no points, so `myLine` is not dereferenced
    // below.
    if (m < 2) return;   // a point or nothing is no tube

    eng::Transform* self = transform();
    const glm::mat4 toLocal = myLine->useWorldSpace ? self->worldToLocalMatrix() : glm::mat4(1.f);
    // The scale multiplies the whole local position, so the tube grows in length as well as
    // thickness, measured from this object's origin.
    auto local = [&](const glm::vec3& p) { return glm::vec3(toLocal * glm::vec4(p, 1.f)) * meshScale; };

    std::vector<glm::vec3> vertices;
    // One ring of n for each point but the last, plus the tip: 4 points with n = 6 make 19
    // vertices.
    vertices.reserve(static_cast<std::size_t>((m - 1) * n + 1));
    glm::vec3 lastAxis(0.f);
    for (int i = 0; i + 1 < m; ++i) {
        // Two points in the same place keep the ring of the segment before.
        glm::vec3 axis = legmath::SafeNormalize(points[i + 1] - points[i]);
        if (axis == glm::vec3(0.f)) axis = lastAxis;
        lastAxis = axis;
        const float width = myLine->WidthAt(static_cast<float>(i) / static_cast<float>(m));
        glm::vec3 r = glm::cross(axis, kWorldUp) * width * 0.5f;
        // The axis is still zero while the line's first points coincide; the identity turn stands
        // in, as there is no axis to rotate about.
        const glm::quat turn =
            axis == glm::vec3(0.f) ? glm::quat(1.f, 0.f, 0.f, 0.f) : glm::angleAxis(glm::radians(angle), axis);
        for (int j = 0; j < n; ++j) {
            vertices.push_back(local(points[i] + r));
            // Each step turns the offset by `angle` about the segment, so n = 6 puts vertices at
            // 0, 60 and so on to 300 degrees.
            r = turn * r;
        }
    }
    const int tip = static_cast<int>(vertices.size());
    vertices.push_back(local(points[m - 1]));

    // Two triangles a quad between neighbouring rings, then the fan from the last ring to the tip.
    std::vector<int> triangles(static_cast<std::size_t>(((m - 2) * 2 * n + (n - 1)) * 3));
    std::size_t at = 0;
    auto add = [&](int a, int b, int c) {
        triangles[at++] = a;
        triangles[at++] = b;
        triangles[at++] = c;
    };
    for (int i = 0; i + 2 < m; ++i) {
        for (int j = 0; j < n; ++j) {
            add(i * n + j, i * n + j + 1, (i + 1) * n + j);
            add((i + 1) * n + j, i * n + j + 1, (i + 1) * n + j + 1);
        }
    }
    const int lastRing = n * (m - 2);
    for (int j = 1; j < n; ++j) add(lastRing + j - 1, lastRing + j, tip);

    const int vertexCount = static_cast<int>(vertices.size());
    for (int k = 0; k < self->childCount(); ++k) {
        eng::Transform* thorn = self->GetChild(k);
        // Integer division spreads the children along the tube: with 19 vertices they take 9, 6,
        // 4, 3. The index stays in range because there are at least two vertices and the divisor
        // starts at 2.
        thorn->SetLocalPosition(vertices[static_cast<std::size_t>(vertexCount / (k + 2))]);
        thorn->SetLocalRotation(eng::Transform::Euler(glm::vec3(kThornTurn * static_cast<float>(k), 0.f, 0.f)));
    }

    // Moved away only now, because the thorns above still read `vertices`.
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
}
