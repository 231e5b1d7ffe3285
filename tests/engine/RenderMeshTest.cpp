// Meshes: the built-in shapes, normals and bounds, edits a mesh refuses, terrain from heights.

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/TerrainMesh.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

using eng::Bounds;
using eng::Mesh;
using eng::PrimitiveMesh;
using eng::PrimitiveType;

// Volume enclosed by the triangles, positive when they all face outwards (divergence theorem).
float SignedVolume(const Mesh& mesh) {
    // Each triangle spans a tetrahedron with the origin, of volume a · (b × c) / 6. For the
    // corners (1,0,0), (0,1,0), (0,0,1) that is 1/6. Triangles facing the origin count as
    // negative, so for a closed surface the parts outside it cancel. With a hole in the surface
    // the sum depends on where the origin lies.
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    float volume = 0.f;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        volume += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]])) / 6.f;
    }
    return volume;
}

// The expected figures for one shape. The solids' volumes are those of the smooth shapes, which
// the faceted meshes approach from below.
struct ShapeCase {
    PrimitiveType type;
    glm::vec3 size;        // of the bounds
    float volume;          // of the ideal solid; 0 for flat shapes
    bool isConvexSolid;    // every normal points away from the centre
};

class PrimitiveShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapes, HaveTheDocumentedSize) {
    const ShapeCase& c = GetParam();
    const auto mesh = PrimitiveMesh::Create(c.type);
    // Besides the size, the centre is pinned to the origin. The outward test for normals depends
    // on that, as it treats a vertex position as the direction away from the centre.
    const Bounds& b = mesh->bounds();
    EXPECT_NEAR(b.center.x, 0.f, 1e-5f);
    EXPECT_NEAR(b.center.y, 0.f, 1e-5f);
    EXPECT_NEAR(b.center.z, 0.f, 1e-5f);
    EXPECT_NEAR(b.size().x, c.size.x, 1e-4f);
    EXPECT_NEAR(b.size().y, c.size.y, 1e-4f);
    EXPECT_NEAR(b.size().z, c.size.z, 1e-4f);
}

TEST_P(PrimitiveShapes, EveryTriangleFacesTheWayItsNormalsPoint) {
    const auto mesh = PrimitiveMesh::Create(GetParam().type);
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& t = mesh->triangles();
    ASSERT_EQ(n.size(), v.size());
    ASSERT_FALSE(t.empty());
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // The cross product gives the side from which the corners run counterclockwise. Its length
        // does not matter because just the sign is tested. A triangle without area gives zero and
        // fails as well.
        const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        for (int k = 0; k < 3; ++k) {
            // All three corner normals are checked, so a smooth normal may lean away from the face
            // but not by a right angle or more.
            EXPECT_GT(glm::dot(face, n[t[i + k]]), 0.f) << "triangle " << i / 3 << " winds against its normals";
        }
    }
}

TEST_P(PrimitiveShapes, NormalsAreUnitLengthAndPointOutwards) {
    const ShapeCase& c = GetParam();
    const auto mesh = PrimitiveMesh::Create(c.type);
    for (std::size_t i = 0; i < mesh->normals().size(); ++i) {
        const glm::vec3 normal = mesh->normals()[i];
        EXPECT_NEAR(glm::length(normal), 1.f, 1e-4f);
        // Flat shapes must be left out: their vertices lie in a plane through the origin, so a
        // normal such as (0, 1, 0) gives a product of exactly 0.
        if (c.isConvexSolid) {
            EXPECT_GT(glm::dot(normal, mesh->vertices()[i]), 0.f) << "vertex " << i;
        }
    }
}

// Stands before kShapes, whose volumes are computed from it: variables in one source file are
// initialised in the order they are written.
const float kPi = glm::pi<float>();
// The round solids have radius 0.5, so their cross-section is pi * 0.25. The capsule is a cylinder
// of length 1 plus a whole sphere, about 0.785 + 0.524 = 1.309; the cone is a third of a cylinder
// of height 1, about 0.262.
const ShapeCase kShapes[] = {
    {PrimitiveType::Box, {1, 1, 1}, 1.f, true},
    {PrimitiveType::Sphere, {1, 1, 1}, 4.f / 3.f * kPi * 0.125f, true},
    {PrimitiveType::Capsule, {1, 2, 1}, kPi * 0.25f + 4.f / 3.f * kPi * 0.125f, true},
    {PrimitiveType::Cylinder, {1, 2, 1}, kPi * 0.25f * 2.f, true},
    {PrimitiveType::Cone, {1, 1, 1}, kPi * 0.25f / 3.f, false},
    {PrimitiveType::Plane, {10, 0, 10}, 0.f, false},
    {PrimitiveType::Quad, {1, 1, 0}, 0.f, false},
};

INSTANTIATE_TEST_SUITE_P(Render, PrimitiveShapes, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                             return std::string(PrimitiveMesh::Name(info.param.type));
                         });

TEST(RenderPrimitive, SolidsAreClosedAndWoundOutwards) {
    for (const ShapeCase& c : kShapes) {
        if (c.volume == 0.f) continue;   // flat shapes enclose nothing
        SCOPED_TRACE(PrimitiveMesh::Name(c.type));
        const float volume = SignedVolume(*PrimitiveMesh::Create(c.type));
        // Faceted, so a little under the round solid's volume; negative if wound inside out,
        // short if a face is missing.
        EXPECT_GT(volume, c.volume * 0.9f);
        EXPECT_LE(volume, c.volume * 1.0001f);
    }
}

TEST(RenderPrimitive, FlatShapesFaceTheDocumentedWay) {
    const auto plane = PrimitiveMesh::Create(PrimitiveType::Plane);
    const auto quad = PrimitiveMesh::Create(PrimitiveType::Quad);
    // Exact comparison is fine here because the expected normals lie along an axis.
    for (const glm::vec3& n : plane->normals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    for (const glm::vec3& n : quad->normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(RenderPrimitive, NamesFindTheirShapeInAnyCaseAndSharedOnesAreOneMesh) {
    EXPECT_EQ(PrimitiveMesh::FromName("Capsule"), PrimitiveType::Capsule);
    // "cube" is accepted as another name for the box, and case is ignored. An unknown name yields
    // no value, not some default shape.
    EXPECT_EQ(PrimitiveMesh::FromName("cube"), PrimitiveType::Box);
    EXPECT_EQ(PrimitiveMesh::FromName("BOX"), PrimitiveType::Box);
    EXPECT_FALSE(PrimitiveMesh::FromName("Teapot"));
    EXPECT_EQ(PrimitiveMesh::Shared(PrimitiveType::Sphere), PrimitiveMesh::Shared(PrimitiveType::Sphere));
    EXPECT_NE(PrimitiveMesh::Create(PrimitiveType::Sphere), PrimitiveMesh::Shared(PrimitiveType::Sphere));
    // The shared mesh carries its shape's name, which identifies it as the built-in one. A mesh
    // from Create is the caller's to edit, so it is separate and nameless.
    EXPECT_EQ(PrimitiveMesh::Shared(PrimitiveType::Cone)->primitiveName, "Cone");
    EXPECT_TRUE(PrimitiveMesh::Create(PrimitiveType::Cone)->primitiveName.empty());
}

// ---- building meshes in code

TEST(RenderMesh, RecalculateNormalsAveragesSharedVerticesAndKeepsSplitOnesFlat) {
    // Two triangles folded along the x axis: one lying flat, one standing up.
    auto mesh = Mesh::Create("Fold");
    // Vertices 0 and 1 lie on the fold and belong to both triangles; 2 and 3 belong to one each.
    // The first triangle faces +y and the second +z, so the shared normals come out as (0, 1, 1)
    // normalised, about (0, 0.707, 0.707).
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    mesh->SetTriangles({0, 2, 1, 0, 1, 3});
    mesh->RecalculateNormals();
    const auto& n = mesh->normals();
    EXPECT_NEAR(glm::length(n[2] - glm::vec3(0, 1, 0)), 0.f, 1e-5f);    // only on the flat one
    EXPECT_NEAR(glm::length(n[3] - glm::vec3(0, 0, 1)), 0.f, 1e-5f);    // only on the upright one
    const glm::vec3 shared = glm::normalize(glm::vec3(0, 1, 1));        // equal areas: halfway
    EXPECT_NEAR(glm::length(n[0] - shared), 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(n[1] - shared), 0.f, 1e-5f);
}

TEST(RenderMesh, BoundsFollowTheVertices) {
    auto mesh = Mesh::Create();
    mesh->SetVertices({{-1, 0, 2}, {3, 5, 2}, {0, -2, 4}});
    // Each axis is taken separately, so the corner need not be a vertex: -1 comes from the first
    // vertex, -2 from the third, and 2 from the first two.
    EXPECT_EQ(mesh->bounds().min(), glm::vec3(-1, -2, 2));
    EXPECT_EQ(mesh->bounds().max(), glm::vec3(3, 5, 4));
    // Bounds are worked out afresh for the new vertices. Merely growing the old box would keep its
    // size here.
    mesh->SetVertices({{0, 0, 0}});
    EXPECT_EQ(mesh->bounds().size(), glm::vec3(0.f));
}

TEST(RenderMesh, RefusesTrianglesPastTheVerticesAndListsOfTheWrongLength) {
    tarsuvo_test::LogCapture log;
    auto mesh = Mesh::Create("Bad");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    // Taken after the valid edits. A refused edit must leave both the data and the revision alone,
    // or a change would be signalled where there was none.
    const auto revision = mesh->revision();
    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range.
    mesh->SetTriangles({0, 1, 3});   // past the end
    mesh->SetTriangles({0, 1});      // not whole triangles
    mesh->SetNormals({{0, 0, 1}});   // one for three vertices
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(mesh->normals().empty());
    EXPECT_EQ(mesh->revision(), revision);
    // Each of the three refused calls reports once.
    EXPECT_EQ(log.Count("Mesh: "), 3);
}

TEST(RenderMesh, FewerVerticesDropWhatNoLongerFits) {
    auto mesh = Mesh::Create();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh->SetTriangles({0, 1, 2, 1, 3, 2});
    mesh->SetColors(std::vector<glm::vec4>(4, glm::vec4(1.f)));
    // The first triangle (0, 1, 2) would still fit three vertices, yet the whole list goes once
    // any index is out of range. The four colours go too, since there must be one per vertex.
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(mesh->triangles().empty());   // one pointed at vertex 3
    EXPECT_TRUE(mesh->colors().empty());
}

TEST(RenderMesh, EveryEditChangesTheRevision) {
    auto mesh = Mesh::Create();
    std::uint64_t last = mesh->revision();
    // Stores the new revision after comparing, so each check covers just the edit since the
    // previous one. It asks for a different value, not a larger one.
    auto changed = [&] {
        const bool c = mesh->revision() != last;
        last = mesh->revision();
        return c;
    };
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(changed());
    mesh->SetTriangles({0, 1, 2});
    EXPECT_TRUE(changed());
    mesh->RecalculateNormals();
    EXPECT_TRUE(changed());
    mesh->Clear();
    EXPECT_TRUE(changed());
    EXPECT_EQ(mesh->vertexCount(), 0);
}

TEST(RenderBounds, TransformedBoxHoldsTheTurnedCorners) {
    // The second triple holds extents, half the size along each axis, so this box measures 2 by 1
    // by 0.5.
    const Bounds unit{{0, 0, 0}, {1, 0.5f, 0.25f}};
    // The turn applies first and the move second, so the centre lands at x = 10 without being
    // swung around.
    const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.f), glm::vec3(10, 0, 0)), glm::radians(90.f), glm::vec3(0, 1, 0));
    const Bounds b = unit.Transformed(m);
    EXPECT_NEAR(b.center.x, 10.f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.25f, 1e-5f);   // x and z swap under a quarter turn about y
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 1.f, 1e-5f);
}

// ---- terrain

TEST(RenderTerrain, SamplesSitWhereTheColliderPutsThem) {
    // 3 × 2 samples, 2 m apart, rising along x.
    const std::vector<float> heights = {0, 1, 2, 0, 1, 2};
    const auto mesh = eng::TerrainMesh::Build(3, 2, 2.f, heights);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->vertexCount(), 6);
    // Samples are stored row by row along x, at index z * 3 + x. Index 2 is therefore sample (2,
    // 0), at x = 4, and index 3 starts the next row at z = 2.
    EXPECT_EQ(mesh->vertices()[2], glm::vec3(4, 2, 0));   // sample (2, 0)
    EXPECT_EQ(mesh->vertices()[3], glm::vec3(0, 0, 2));   // sample (0, 1)
    // Two cells, two triangles in each, three indices per triangle.
    EXPECT_EQ(mesh->triangles().size(), 2u * 2u * 3u);
    for (const glm::vec3& n : mesh->normals()) {
        // Height rises 1 over 2 m, so the normal is (-0.5, 1, 0) normalised, with x = -0.5 /
        // sqrt(1.25), about -0.447. The slope is constant, so it holds at the edges too.
        EXPECT_NEAR(n.x, -std::sqrt(0.2f), 1e-4f);        // a slope of 1 in 2 leans the normal back
        EXPECT_GT(n.y, 0.f);
    }
}

TEST(RenderTerrain, FlatShadingGivesEachTriangleItsOwnFacingUpNormal) {
    const std::vector<float> heights = {0, 0, 1, 0};   // one corner raised
    eng::TerrainMesh::Options options;
    options.isFlat = true;
    options.hasHeightColors = true;
    const auto mesh = eng::TerrainMesh::Build(2, 2, 1.f, heights, options);
    ASSERT_TRUE(mesh);
    // One cell gives two triangles with three vertices of their own, so 6 where a smooth mesh
    // would share 4. Vertices 0 to 2 form the first triangle and 3 to 5 the second, which is what
    // the normal checks rely on.
    ASSERT_EQ(mesh->vertexCount(), 6);
    const auto& n = mesh->normals();
    EXPECT_EQ(n[0], n[1]);
    EXPECT_EQ(n[1], n[2]);
    EXPECT_NE(n[0], n[3]);
    for (const glm::vec3& normal : n) EXPECT_GT(normal.y, 0.f);
    // The raised corner (0, 1) takes the high colour, the others the low one.
    EXPECT_EQ(mesh->colors()[1], options.highColor);
    EXPECT_EQ(mesh->colors()[0], options.lowColor);
}

TEST(RenderTerrain, RefusesAGridThatDoesNotMatchItsSamples) {
    tarsuvo_test::LogCapture log;
    const std::vector<float> five(5, 0.f);
    // A 2 by 2 grid needs four samples, not five. The 1 by 5 grid does match its five samples, but
    // a single line of them encloses no cell.
    EXPECT_FALSE(eng::TerrainMesh::Build(2, 2, 1.f, five));
    EXPECT_FALSE(eng::TerrainMesh::Build(1, 5, 1.f, five));
    EXPECT_EQ(log.Count("TerrainMesh: "), 2);
}

// ---- mesh resources

TEST(RenderMesh, LoadsFromJsonByPathAndRefusesBadIndices) {
    tarsuvo_test::TempAssetRoot root;
    root.Write("Meshes/tri.mesh.json", R"({"vertices":[[0,0,0],[0,1,0],[1,0,0]],"triangles":[0,1,2],
                                          "colors":[[1,0,0,1],[0,1,0,1],[0,0,1,1]]})");
    // Valid JSON with a single vertex, so index 5 points at nothing. The fault lies in the content
    // and not in the syntax.
    root.Write("Meshes/bad.mesh.json", R"({"vertices":[[0,0,0]],"triangles":[0,0,5]})");
    const auto mesh = eng::Resources::Load<Mesh>("Meshes/tri");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_EQ(mesh->normals().size(), 3u);   // recomputed: none were given
    // The winding (0, 1, 2) runs up and then right, which makes the recomputed normal point along
    // -z.
    EXPECT_NEAR(glm::length(mesh->normals()[0] - glm::vec3(0, 0, -1)), 0.f, 1e-5f);
    EXPECT_EQ(mesh->colors()[1], glm::vec4(0, 1, 0, 1));
    tarsuvo_test::LogCapture log;
    // A mesh with bad indices is refused as a whole: Load returns nothing and reports the reason,
    // and no partly filled mesh comes back.
    EXPECT_FALSE(eng::Resources::Load<Mesh>("Meshes/bad"));
    EXPECT_GE(log.Count("vertex indices"), 1);
}

}  // namespace
