// The drawn components without a GPU: skinned meshes following their bones, lines and
// particles facing the camera, outlines finding their effect, overlays in order.

#include <span>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/physics/ParticleSystem.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Outline.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "tests/engine/WorldTestSupport.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

using eng::GameObject;

// Compares axis by axis with a non-fatal check, so one failure still reports the other two axes.
// The tolerance is an absolute limit for each axis, not a distance between the points.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- skinning

// A thin strip two metres tall: two vertices at the root bone, two at the tip bone.
class RenderSkinning : public eng::test::WorldTest {
protected:
    // The body stands at x = 3, away from the origin, so that mesh space and world space differ.
    // Skinning that left its result in world space would be off by 3 in every comparison with the
    // rest vertices.
    RenderSkinning() {
        body = GameObject::Create("Tail");
        body->transform()->SetPosition({3, 0, 0});
        tip = GameObject::Create("Tip")->transform();
        tip->SetParent(body->transform(), false);
        tip->SetLocalPosition({0, 2, 0});
        mesh = eng::Mesh::Create("Strip");
        // Vertices 0 and 1 sit beside the body's origin, 2 and 3 beside the tip, each 0.1 to one
        // side. The tests rely on this numbering: index 3 is the tip's vertex at +0.1.
        mesh->SetVertices({{-0.1f, 0, 0}, {0.1f, 0, 0}, {-0.1f, 2, 0}, {0.1f, 2, 0}});
        // Both triangles wind the same way: (0, 2, 1) and (1, 2, 3) each give a face normal along
        // -z, so the recalculated normals do not cancel at the shared vertices.
        mesh->SetTriangles({0, 2, 1, 1, 2, 3});
        mesh->RecalculateNormals();
        skin = body->AddComponent<eng::SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
        // The position in this list is the bone index that the weights refer to. The second entry
        // is looked up by name below the body and becomes bone 1.
        skin->bonePaths = {"", "Tip"};
    }
    // Returns a copy of the deformed vertices. A test can therefore hold the result of one pose
    // while it skins the next, and the source mesh stays available as the rest shape to compare
    // with.
    std::vector<glm::vec3> Skinned() {
        skin->Skin(true);
        return skin->skinnedMesh()->vertices();
    }

    GameObject* body;
    eng::Transform* tip;
    std::shared_ptr<eng::Mesh> mesh;
    eng::SkinnedMeshRenderer* skin;
};

TEST_F(RenderSkinning, AtRestTheMeshIsUnchanged) {
    // No joint has moved since binding, so each bone's current pose cancels its rest pose and the
    // vertices come through unchanged. The size is asserted first because the loop indexes the
    // source mesh by it.
    const auto v = Skinned();
    ASSERT_EQ(v.size(), 4u);
    for (std::size_t i = 0; i < v.size(); ++i) ExpectNear(v[i], mesh->vertices()[i]);
    ASSERT_EQ(skin->bones().size(), 2u);
    EXPECT_EQ(skin->bones()[1].Get(), tip);
}

TEST_F(RenderSkinning, WeightsFromDistanceFollowTheNearestBone) {
    Skinned();
    // The mesh was given no weights, so these are derived from distance. Vertex 0 lies 0.1 from
    // the root and about 2.0 from the tip. Plain inverse distance would give the root only about
    // 0.95, so passing 0.99 needs a steeper falloff than that.
    const auto& w = skin->boneWeights();
    ASSERT_EQ(w.size(), 4u);
    for (const eng::BoneWeight& bw : w) EXPECT_NEAR(bw.weight[0] + bw.weight[1] + bw.weight[2] + bw.weight[3], 1.f, 1e-5f);
    EXPECT_EQ(w[0].boneIndex[0], 0);
    EXPECT_GT(w[0].weight[0], 0.99f);
    EXPECT_EQ(w[3].boneIndex[0], 1);
    EXPECT_GT(w[3].weight[0], 0.99f);
}

TEST_F(RenderSkinning, MovingAJointBendsTheVerticesItCarries) {
    Skinned();   // binds the rest pose
    // Has to come after the first Skinned call: a joint moved before binding would be taken as the
    // rest pose, and nothing would bend.
    tip->SetLocalPosition({1, 2, 0});
    const auto moved = Skinned();
    ExpectNear(moved[0], {-0.1f, 0, 0}, 1e-3f);
    // The tip moved by 1 along x, so vertex 2 goes from -0.1 to 0.9. Because the move is one unit
    // long, any weight left on the root shows up directly as an error, and the tolerance allows it
    // no more than 0.001.
    ExpectNear(moved[2], {0.9f, 2, 0}, 1e-3f);
    // Turning the tip a quarter about z swings its vertices about the tip.
    tip->SetLocalPosition({0, 2, 0});
    tip->SetLocalEulerAngles({0, 0, 90});
    const auto turned = Skinned();
    // Vertex 3 is offset (0.1, 0, 0) from the tip. A quarter turn about z makes that (0, 0.1, 0),
    // which puts the vertex at (0, 2.1, 0). Vertex 1 belongs to the root and stays.
    ExpectNear(turned[3], {0.f, 2.1f, 0}, 1e-3f);
    ExpectNear(turned[1], {0.1f, 0, 0}, 1e-3f);
    // The normals turn with it.
    EXPECT_NEAR(glm::length(skin->skinnedMesh()->normals()[3]), 1.f, 1e-4f);
}

TEST_F(RenderSkinning, MovingTheWholeModelLeavesItsShapeAlone) {
    Skinned();
    // The tip is a child of the body, so both bones move together and their poses relative to the
    // body do not change. Skinned vertices are expressed in the body's space, hence equal to the
    // rest vertices whatever the world placement.
    body->transform()->SetPosition({-7, 4, 2});
    body->transform()->SetEulerAngles({0, 45, 0});
    const auto v = Skinned();
    for (std::size_t i = 0; i < v.size(); ++i) ExpectNear(v[i], mesh->vertices()[i], 1e-3f);
}

TEST_F(RenderSkinning, GivenWeightsBlendTheirBones) {
    // Weights stored on the mesh win over those from distance. Vertex 2 shows it: it sits beside
    // the tip but is tied to the root, so it must stay put when the tip moves. They are set before
    // the first Skinned call, which binds.
    std::vector<eng::BoneWeight> weights(4);
    for (auto& w : weights) w.weight = {1, 0, 0, 0};   // all on the root ...
    weights[3].boneIndex = {0, 1, 0, 0};
    weights[3].weight = {0.5f, 0.5f, 0, 0};             // ... but one, halfway
    mesh->SetBoneWeights(weights);
    Skinned();
    tip->SetLocalPosition({2, 2, 0});
    const auto v = Skinned();
    ExpectNear(v[2], {-0.1f, 2, 0}, 1e-3f);
    // Half of the tip's move of 2 is added to the rest position: 0.1 + 0.5 * 2 = 1.1.
    ExpectNear(v[3], {1.1f, 2, 0}, 1e-3f);
}

TEST_F(RenderSkinning, AMissingBoneLeavesItsVerticesAtRest) {
    tarsuvo_test::LogCapture log;
    // Rebind resolves the changed paths. Rebinding and then skinning must together report the
    // missing bone a single time, which is why the capture starts before both.
    skin->bonePaths = {"", "Nowhere"};
    skin->Rebind();
    const auto v = Skinned();
    ExpectNear(v[3], mesh->vertices()[3]);
    EXPECT_EQ(log.Count("no bone 'Nowhere'"), 1);
    // The unresolved bone keeps its slot as an empty handle. Dropping it from the list would shift
    // the indices of the bones after it, and the weights would point at the wrong ones.
    EXPECT_FALSE(skin->bones()[1]);
}

TEST_F(RenderSkinning, DrawsItsDeformedMeshWhereTheObjectIs) {
    eng::DrawData data;
    // No Skin call comes first: asking for the draw data is enough to get a deformed mesh. The
    // data holds a plain pointer to the component's own mesh, and the matrix carries the
    // placement, since the vertices stay in local space.
    ASSERT_TRUE(skin->GetDrawData(eng::ViewPoint{}, data));
    EXPECT_EQ(data.mesh, skin->skinnedMesh().get());
    EXPECT_EQ(data.localToWorld, body->transform()->localToWorldMatrix());
    const eng::Bounds b = skin->worldBounds(eng::ViewPoint{});
    // The strip spans y from 0 to 2, so its local centre is (0, 1, 0), and the body's position
    // adds 3 along x.
    ExpectNear(b.center, {3, 1, 0});
}

// ---- lines

class RenderLine : public eng::test::WorldTest {
protected:
    RenderLine() {
        line = GameObject::Create("Leg")->AddComponent<eng::LineRenderer>();
        // The count has to be set before the points, because SetPosition does not extend the list:
        // an index past the count is refused with a message.
        line->SetPositionCount(3);
        line->SetPosition(0, {-1, 0, 0});
        line->SetPosition(1, {0, 0, 0});
        line->SetPosition(2, {1, 0, 0});
        view.position = {0, 0, -10};   // looking along +z at the line
    }
    eng::LineRenderer* line;
    eng::ViewPoint view;
};

TEST_F(RenderLine, WidthRunsFromStartToEndOrAlongItsCurve) {
    line->startWidth = 0.4f;
    line->endWidth = 0.f;
    // Without a curve the width is interpolated linearly, so halfway from 0.4 to 0 is 0.2.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.2f);
    // Once the curve has keys it replaces startWidth and endWidth, and the multiplier scales it.
    // At 0.25 the curve is halfway from 1 to 3, giving 2 * 0.1 = 0.2; at 0.75 it is 2.5, giving
    // 0.25. At 2 it holds the last key's value, 2, which again gives 0.2.
    line->widthCurve = eng::AnimationCurve({{0.f, 1.f}, {0.5f, 3.f}, {1.f, 2.f}});
    line->widthMultiplier = 0.1f;
    EXPECT_FLOAT_EQ(line->WidthAt(0.f), 0.1f);
    EXPECT_FLOAT_EQ(line->WidthAt(0.25f), 0.2f);
    EXPECT_FLOAT_EQ(line->WidthAt(0.75f), 0.25f);
    EXPECT_FLOAT_EQ(line->WidthAt(2.f), 0.2f);
}

TEST_F(RenderLine, TheStripFacesTheCameraAtItsWidth) {
    line->startWidth = 0.4f;
    line->endWidth = 0.2f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    eng::DrawData data;
    ASSERT_TRUE(line->GetDrawData(view, data));
    const auto& v = data.mesh->vertices();
    // Each of the three points becomes a pair of vertices, one on either side of the line. The two
    // segments between them take two triangles each, so 2 * 2 * 3 = 12 indices.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(data.mesh->triangles().size(), 12u);
    EXPECT_TRUE(data.isTwoSided);
    // Across the line and across the view: straight up and down here.
    EXPECT_NEAR(std::abs(v[0].y - v[1].y), 0.4f, 1e-5f);
    EXPECT_NEAR(std::abs(v[4].y - v[5].y), 0.2f, 1e-5f);
    EXPECT_NEAR(v[0].z, 0.f, 1e-6f);
    // Vertex 2 belongs to the middle point, halfway along the line, so its colour is the even mix
    // of red and blue.
    EXPECT_EQ(data.mesh->colors()[2], glm::vec4(0.5f, 0, 0.5f, 1));
}

TEST_F(RenderLine, LocalPointsFollowTheObjectAndTooFewDrawNothing) {
    line->useWorldSpace = false;
    line->transform()->SetPosition({0, 5, 0});
    eng::DrawData data;
    ASSERT_TRUE(line->GetDrawData(view, data));
    // The mesh's own bounds already include the object's height of 5, so the strip is built in
    // world space even when the points are local.
    EXPECT_NEAR(data.mesh->bounds().center.y, 5.f, 1e-5f);
    line->SetPositionCount(1);
    // A strip needs a segment, and one point has none. The call returns false instead of handing
    // out an empty mesh or the strip from before.
    EXPECT_FALSE(line->GetDrawData(view, data));
    tarsuvo_test::LogCapture log;
    line->SetPosition(4, {0, 0, 0});
    EXPECT_EQ(log.Count("call SetPositionCount first"), 1);
}

// ---- particles

using RenderParticles = eng::test::WorldTest;

TEST_F(RenderParticles, BecomeQuadsOfTheirSizeFacingTheCamera) {
    GameObject* go = GameObject::Create("Sparks");
    auto* system = go->AddComponent<eng::ParticleSystem>();
    // With automatic playing off, the particles come from Emit alone, so the exact counts below
    // hold.
    system->playOnAwake = false;
    system->startSize = 2.f;
    system->startColor = {1, 0.5f, 0, 1};
    auto* renderer = go->AddComponent<eng::ParticleRenderer>();
    eng::ViewPoint view;
    view.position = {0, 0, -10};
    eng::DrawData data;
    EXPECT_FALSE(renderer->GetDrawData(view, data));   // nothing to draw yet
    system->Emit(3);
    ASSERT_TRUE(renderer->GetDrawData(view, data));
    // Three particles make four corners each, and two triangles each: 3 * 2 * 3 = 18 indices.
    // Vertices 0 and 2 are opposite corners, so a side of 2 puts them 2 * sqrt(2), about 2.83,
    // apart.
    ASSERT_EQ(data.mesh->vertexCount(), 12);
    EXPECT_EQ(data.mesh->triangles().size(), 18u);
    const auto& v = data.mesh->vertices();
    EXPECT_NEAR(glm::length(v[2] - v[0]), 2.f * std::sqrt(2.f), 1e-4f);   // corner to corner
    EXPECT_NEAR(v[0].z, v[2].z, 1e-6f);                                  // in the view's plane
    EXPECT_EQ(data.mesh->colors()[0], glm::vec4(1, 0.5f, 0, 1));         // newborn: the start tint (white)
    // Checked before material() is called, since that call supplies a default where none was
    // assigned.
    EXPECT_EQ(renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(renderer->material()->shaderName(), "Particles");          // drawn additively by default
}

// ---- terrain

using RenderTerrainRenderer = eng::test::WorldTest;

TEST_F(RenderTerrainRenderer, DrawsTheGroundOfItsColliderAndFollowsItsChanges) {
    GameObject* go = GameObject::Create("Ground");
    auto* ground = go->AddComponent<eng::TerrainCollider>();
    auto* renderer = go->AddComponent<eng::TerrainRenderer>();
    eng::DrawData data;
    tarsuvo_test::LogCapture log;
    EXPECT_FALSE(renderer->GetDrawData(eng::ViewPoint{}, data));   // no grid yet: nothing, quietly
    EXPECT_EQ(log.Count("TerrainMesh"), 0);

    // In a 3 by 3 grid index 4 is the middle sample, one step of 2 along x and along z, hence (2,
    // 5, 2). As the highest sample it takes the high colour.
    ground->SetHeights(3, 3, 2.f, {0, 0, 0, 0, 5, 0, 0, 0, 0});
    ASSERT_TRUE(renderer->GetDrawData(eng::ViewPoint{}, data));
    // Holding the pointer keeps the first mesh alive after the renderer replaces it, so the later
    // inequality compares two live meshes and cannot be fooled by a reused address.
    const auto first = renderer->mesh();
    EXPECT_EQ(data.mesh, first.get());
    EXPECT_EQ(first->vertices()[4], glm::vec3(2, 5, 2));
    EXPECT_EQ(first->colors()[4], renderer->highColor);
    ASSERT_TRUE(renderer->GetDrawData(eng::ViewPoint{}, data));
    EXPECT_EQ(renderer->mesh(), first);   // unchanged: not rebuilt

    // The grid keeps its size and spacing and one height changes, so the rebuild cannot depend on
    // the dimensions alone.
    ground->SetHeights(3, 3, 2.f, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    ASSERT_TRUE(renderer->GetDrawData(eng::ViewPoint{}, data));
    EXPECT_NE(renderer->mesh(), first);
    EXPECT_EQ(renderer->mesh()->vertices()[4], glm::vec3(2, 1, 2));
    renderer->isFlat = true;
    renderer->Refresh();
    // Flat shading gives each triangle its own three vertices: 2 * 2 cells, two triangles each,
    // make 24 where the smooth mesh shares 9.
    EXPECT_EQ(renderer->mesh()->vertexCount(), 2 * 2 * 2 * 3);
}

// ---- outlines

using RenderOutline = eng::test::WorldTest;

TEST_F(RenderOutline, JoinsAndLeavesTheEffectOfTheCamera) {
    auto* effect = GameObject::Create("Camera")->AddComponent<eng::OutlineEffect>();
    EXPECT_EQ(eng::OutlineEffect::Instance(), effect);
    GameObject* target = GameObject::Create("Body");
    auto* outline = target->AddComponent<eng::Outline>();
    EXPECT_EQ(effect->outlines(), std::vector<eng::Outline*>{outline});
    // Adding an outline that is already listed changes nothing. A duplicate would remain behind
    // when the outline is later taken out once.
    effect->AddOutline(outline);
    EXPECT_EQ(effect->outlines().size(), 1u);
    target->SetActive(false);
    EXPECT_TRUE(effect->outlines().empty());
    target->SetActive(true);
    EXPECT_TRUE(effect->Contains(outline));

    // Switched off, it is still the effect outlines go to.
    effect->SetEnabled(false);
    EXPECT_EQ(eng::OutlineEffect::Instance(), effect);
    effect->ClearOutlines();
    EXPECT_TRUE(effect->outlines().empty());
    // The list was cleared by hand while the outline stayed active, so it is put back by hand.
    // Destroying its object must then remove it, because the list holds plain pointers that would
    // otherwise dangle.
    effect->AddOutline(outline);
    eng::DestroyImmediate(target);
    EXPECT_TRUE(effect->outlines().empty());
}

// ---- overlays

class OverlayProbe : public eng::Renderer {
public:
    bool isHeadless() const override { return true; }
    bool SaveScreenshot(const std::string&) override { return false; }
    // Walks the overlays in stored order without sorting, so the order the test sees is the one
    // AddOverlay keeps.
    void DrawAll(eng::Draw2D& draw) {
        for (const auto& overlay : overlays()) overlay.draw(draw);
    }
};

// A target that discards everything. The overlays under test need something to be passed, but do
// not draw on it.
class NoDraw2D : public eng::Draw2D {
public:
    int width() const override { return 1; }
    int height() const override { return 1; }
    void DrawTriangles(std::span<const eng::Vertex2D>, std::span<const std::uint32_t>, eng::TextureRef) override {}
    void PushClip(const eng::Rect&) override {}
    void PopClip() override {}
    int drawCalls() const override { return 0; }
};

TEST(RenderOverlays, DrawLowestOrderFirstThenInTheOrderAddedAndLeaveByTheirId) {
    OverlayProbe renderer;
    std::vector<int> calls;
    const int late = renderer.AddOverlay(10, [&](eng::Draw2D&) { calls.push_back(10); });
    renderer.AddOverlay(-5, [&](eng::Draw2D&) { calls.push_back(-5); });
    // Shares order 10 with the first overlay but records 11, so that the two can be told apart.
    // Expecting 10 before 11 shows that equal orders keep the sequence in which they were added.
    renderer.AddOverlay(10, [&](eng::Draw2D&) { calls.push_back(11); });
    NoDraw2D draw;
    renderer.DrawAll(draw);
    EXPECT_EQ(calls, (std::vector<int>{-5, 10, 11}));
    renderer.RemoveOverlay(late);
    renderer.RemoveOverlay(late);   // twice is harmless
    calls.clear();
    renderer.DrawAll(draw);
    // Removal goes by id, not by order: the other overlay of order 10 is still called.
    EXPECT_EQ(calls, (std::vector<int>{-5, 11}));
}

TEST(RenderOverlays, TheHeadlessRendererHasNoFrameToShow) {
    eng::NullRenderer renderer;
    tarsuvo_test::LogCapture log;
    EXPECT_FALSE(renderer.SaveScreenshot("/tmp/none.png"));
    eng::FrameImage image;
    EXPECT_FALSE(renderer.ReadFrame(image));
    // A refused read leaves the image as it was constructed. The message count below covers both
    // refused calls together.
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(log.Count("a headless run draws no frames"), 1);
}

}  // namespace
