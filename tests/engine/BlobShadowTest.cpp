// Blob shadows: the footprint measured from a body's meshes, the patch laid on the terrain under
// it (following a slope and a ridge, turning with the body, pushed away from a low sun, fading
// and shrinking on the way up, left out where no camera would see it), and in a real window on
// both kinds of context a darker disc on lit ground that fades as the body rises, all patches
// in one draw call.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/BlobShadowBatch.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/Window.h"
#include "tests/engine/GlDriverPin.h"
#include "tests/engine/WorldTestSupport.h"

namespace {

using eng::BlobShadow;
using eng::BlobShadowBatch;
using eng::BlobShadowVertex;
using eng::GameObject;

// A square terrain of `cells` × `cells` cells of 2 m, its corner at (-cells, 0, -cells), the
// height of each sample given by `height(x, z)` in world metres.
template <typename F> eng::TerrainCollider* MakeTerrain(int cells, F height) {
    GameObject* go = GameObject::Create("Terrain");
    // Cells are 2 m wide, so the terrain spans 2 * cells and half of that is cells: for 8 cells it
    // runs from -8 to 8 on both axes, centred on the origin.
    const float corner = -static_cast<float>(cells);
    go->transform()->SetPosition({corner, 0.f, corner});
    // Samples sit on the cell corners, so there is one more per side than there are cells: 8 cells
    // need 9 x 9 heights.
    const int n = cells + 1;
    std::vector<float> heights;
    // Rows run along x, one row per z. The heights are laid out in that order for SetHeights, so
    // swapping the loops would mirror any terrain that is not symmetric in x and z.
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) heights.push_back(height(corner + 2.f * x, corner + 2.f * z));
    }
    auto* collider = go->AddComponent<eng::TerrainCollider>();
    collider->SetHeights(n, n, 2.f, std::move(heights));
    go->AddComponent<eng::TerrainRenderer>();
    return collider;
}

// A unit box (or a box scaled to `scale`), unlit.
GameObject* MakeBox(const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.f)) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    // The mesh is 1 m on each side, so the scale is the box's size in metres and half of it
    // reaches to each side of the position. The expected footprints below are worked out from
    // that.
    go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::PrimitiveMesh::Shared(eng::PrimitiveType::Box);
    auto* r = go->AddComponent<eng::MeshRenderer>();
    auto m = eng::Material::Create("Unlit");
    m->SetColor({0.8f, 0.2f, 0.2f, 1.f});
    r->SetSharedMaterial(m);
    return go;
}

// The same with a measured shadow.
GameObject* MakeBody(const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.f)) {
    GameObject* go = MakeBox(position, scale);
    // Added last, so the box's mesh is already in place when the footprint is measured. A body
    // that gets its meshes later needs a Refit, as in the footprint test.
    go->AddComponent<BlobShadow>();
    return go;
}

const BlobShadowVertex& Centre(const BlobShadowBatch& batch, int blob = 0) {
    // A patch is a 3 x 3 grid of vertices numbered 0 to 8, so number 4 is the middle one. The
    // reference points into the batch's own storage: read it before the next Build.
    return batch.vertices()[static_cast<std::size_t>(blob) * BlobShadowBatch::kVerticesPerBlob + 4];
}

// Tests the patch geometry on the CPU, without a window. Each test lays a terrain, places bodies,
// calls batch.Build(view) and reads the vertices. Build starts afresh on each call, so one test
// can change the body or the view and build again.
class BlobShadowTest : public eng::test::WorldTest {
protected:
    BlobShadowTest() {
        // 8 m south of the origin and 6 m up, looking at it.
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition({0.f, 6.f, -8.f});
        go->transform()->LookAt({0.f, 0.f, 0.f});
        auto* camera = go->AddComponent<eng::Camera>();
        // The view is a copy taken once, so moving the camera object later would not change it.
        // Tests edit the view's fields directly instead. The eye ends up sqrt(36 + 64) = 10 m from
        // the origin, a distance the fog tests rely on.
        view.viewProj = camera->viewProjectionMatrix();
        view.eye = go->transform()->position();
    }

    BlobShadowBatch batch;
    BlobShadowBatch::View view;
};

// ---- the footprint

TEST_F(BlobShadowTest, MeasuresTheFootprintOfTheActiveMeshesBelowTheBody) {
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({5, 0, 5});
    auto* shadow = body->AddComponent<BlobShadow>();
    EXPECT_EQ(shadow->footprint().halfSize, glm::vec2(0.f)) << "no mesh: nothing to shade";

    // In world space the torso covers x 4.5 to 6.5, y 0.5 to 1.5 and z 3 to 7. The tail covers x
    // 4.9 to 5.1, y 0.4 to 0.6 and z 7 to 9.
    GameObject* torso = MakeBox({5.5f, 1.f, 5.f}, {2.f, 1.f, 4.f});
    torso->transform()->SetParent(body->transform());
    GameObject* tail = MakeBox({5.f, 0.5f, 8.f}, {0.2f, 0.2f, 2.f});
    tail->transform()->SetParent(body->transform());
    // The shadow was added and measured while the body had no mesh, so the new parts need a refit
    // to count.
    shadow->Refit();
    // The two boxes together span x 4.5 to 6.5 and z 3 to 9. Their middle is (5.5, 6), which is
    // (0.5, 1) from the body's pivot at (5, 5). The footprint's y components therefore stand for
    // z.
    const BlobShadow::Footprint with = shadow->footprint();
    EXPECT_NEAR(with.halfSize.x, 1.f, 1e-4f);
    EXPECT_NEAR(with.halfSize.y, (9.f - 3.f) / 2.f, 1e-4f) << "from the torso's back to the tail's tip";
    EXPECT_NEAR(with.center.x, 0.5f, 1e-4f);
    EXPECT_NEAR(with.center.y, 1.f, 1e-4f);
    EXPECT_NEAR(with.bottom, 0.4f, 1e-4f) << "the tail hangs lowest";
    EXPECT_NEAR(with.height, 1.5f - 0.4f, 1e-4f);

    // Measured once: a part hidden counts only after a refit.
    tail->SetActive(false);
    // The tail is inactive, yet the stored footprint is unchanged. The refit below leaves the
    // torso alone: z 3 to 7 gives a half size of 2, and the lowest point goes up to 0.5.
    EXPECT_NEAR(shadow->footprint().halfSize.y, with.halfSize.y, 1e-6f);
    shadow->Refit();
    EXPECT_NEAR(shadow->footprint().halfSize.y, 2.f, 1e-4f);
    EXPECT_NEAR(shadow->footprint().bottom, 0.5f, 1e-4f);

    // A fixed size is the footprint, at the pivot.
    shadow->size = {1.f, 3.f};
    shadow->Refit();
    EXPECT_EQ(shadow->footprint().halfSize, glm::vec2(0.5f, 1.5f));
    EXPECT_EQ(shadow->footprint().center, glm::vec2(0.f));
}

// ---- on the ground

TEST_F(BlobShadowTest, LiesOnTheGroundAcrossARidge) {
    // A ridge along z, falling 1 m per metre on each side: a flat patch would cut into it or
    // float over its flanks.
    const auto ground = [](float x, float) { return 3.f - std::abs(x); };
    MakeTerrain(8, ground);
    // The extra 0.5 is half the box's height, which puts its underside right on the crest at
    // height 3. The patch is then at full size and strength.
    MakeBody({0.f, ground(0.f, 0.f) + 0.5f, 0.f}, {3.f, 1.f, 3.f});
    ASSERT_EQ(batch.Build(view), 1);
    float lowest = 1e9f, highest = -1e9f;
    for (const BlobShadowVertex& v : batch.vertices()) {
        // The ground is evaluated at the vertex's own x and z, so each vertex must sit just above
        // the terrain at its own spot, not at a height taken from under the body's centre.
        const float expected = ground(v.position[0], v.position[2]);
        const float lift = v.position[1] - expected;
        EXPECT_GE(lift, BlobShadowBatch::kLift) << "at x " << v.position[0];
        EXPECT_LT(lift, BlobShadowBatch::kLift + 0.02f) << "at x " << v.position[0];
        lowest = std::min(lowest, v.position[1]);
        highest = std::max(highest, v.position[1]);
    }
    // The patch's edge lies 1.5 * kSpread m from the crest, and the ground falls 1 m per metre, so
    // the edge is that much lower than the middle. The bound holds because kSpread is above 1.
    EXPECT_GT(highest - lowest, 1.5f) << "the patch bends over the ridge";
}

TEST_F(BlobShadowTest, TurnsWithTheBodyAndStaysABlob) {
    MakeTerrain(8, [](float, float) { return 0.f; });
    GameObject* body = MakeBody({0, 0.5f, 0}, {2.f, 1.f, 4.f});
    // Measures the extent of all vertices in the batch along one axis (0 is x, 2 is z), which
    // equals the patch's size because the scene has a single body. It reads the batch as it
    // stands, so Build must come first.
    const auto spanOf = [&](int axis) {
        float lo = 1e9f, hi = -1e9f;
        for (const BlobShadowVertex& v : batch.vertices()) {
            lo = std::min(lo, v.position[axis]);
            hi = std::max(hi, v.position[axis]);
        }
        return hi - lo;
    };
    ASSERT_EQ(batch.Build(view), 1);
    EXPECT_NEAR(spanOf(2), 4.f * BlobShadowBatch::kSpread, 1e-3f);
    EXPECT_NEAR(spanOf(0), 2.f * BlobShadowBatch::kSpread, 1e-3f);
    // No refit is needed for a turn: the footprint is kept relative to the body and rotated when
    // the patch is built.
    body->transform()->SetEulerAngles({0, 90, 0});
    ASSERT_EQ(batch.Build(view), 1);
    EXPECT_NEAR(spanOf(0), 4.f * BlobShadowBatch::kSpread, 1e-3f) << "long along x once turned";
    EXPECT_NEAR(spanOf(2), 2.f * BlobShadowBatch::kSpread, 1e-3f);

    // A slender body's patch is no thinner than the share of its length a blob keeps.
    body->transform()->SetEulerAngles({0, 0, 0});
    body->transform()->SetLocalScale({0.4f, 1.f, 4.f});
    // A change of scale alters the measured size itself, so unlike the turn above it needs a
    // refit.
    body->GetComponent<BlobShadow>()->Refit();
    ASSERT_EQ(batch.Build(view), 1);
    // The body's own width of 0.4 m gives way to a minimum of kRoundness times its 4 m length. The
    // length is left as it is.
    EXPECT_NEAR(spanOf(0), BlobShadowBatch::kRoundness * 4.f * BlobShadowBatch::kSpread, 1e-3f);
    EXPECT_NEAR(spanOf(2), 4.f * BlobShadowBatch::kSpread, 1e-3f);
}

TEST_F(BlobShadowTest, ALowSunPushesThePatchAwayFromTheLight) {
    MakeTerrain(8, [](float, float) { return 0.f; });
    MakeBody({0, 0.5f, 0});
    ASSERT_EQ(batch.Build(view), 1);
    EXPECT_NEAR(Centre(batch).position[0], 0.f, 1e-5f) << "no sun: right under the body";

    // The vector is the direction the light travels: towards +x and down. The patch is therefore
    // expected on the +x side of the body.
    view.sunDirection = glm::normalize(glm::vec3(1.f, -1.f, 0.f));   // from the west, 45 degrees up
    ASSERT_EQ(batch.Build(view), 1);
    const float push = Centre(batch).position[0];
    EXPECT_GT(push, 0.1f) << "east of the body";
    // The unit box has a half size of 0.5, so the patch reaches 0.5 * kSpread from its centre. The
    // push is capped at half of that, which keeps the body's own centre above the patch however
    // low the sun stands.
    EXPECT_LE(push, 0.5f * 0.5f * BlobShadowBatch::kSpread + 1e-5f) << "at most half the patch's reach";
    EXPECT_NEAR(Centre(batch).position[2], 0.f, 1e-5f);
}

// The darkness and size of the patch as the body's lowest point rises above the ground.
struct RiseCase {
    const char* name;
    float heightShare;   // of fadeHeight
    bool isShown;
};

// Runs the fixture's terrain and camera setup once per height. Each height is a share of
// fadeHeight, so the expected values follow from the share alone.
class BlobShadowRise : public BlobShadowTest, public testing::WithParamInterface<RiseCase> {};

TEST_P(BlobShadowRise, FadesAndShrinksOnTheWayUp) {
    const RiseCase& c = GetParam();
    MakeTerrain(8, [](float, float) { return 0.f; });
    GameObject* body = MakeBody({0, 0.5f, 0});
    BlobShadow* shadow = body->GetComponent<BlobShadow>();
    shadow->strength = 0.6f;
    shadow->fadeHeight = 2.f;
    // The 0.5 is half the box, so it is the underside that ends up at the wanted height. For a
    // share of 0.25 and a fade height of 2 m the centre is at 1.0 and the underside at 0.5.
    body->transform()->SetPosition({0, 0.5f + c.heightShare * shadow->fadeHeight, 0});
    ASSERT_EQ(batch.Build(view), c.isShown ? 1 : 0);
    // A body that has faded out adds no vertices, so there would be nothing to read below.
    if (!c.isShown) return;
    const float rise = c.heightShare;
    // The fade is linear: at a share of 0.25 the strength is 0.6 * 0.75 = 0.45, at 0.75 it is
    // 0.15. It reaches zero at a share of 1, where the patch is dropped altogether.
    EXPECT_NEAR(Centre(batch).strength, shadow->strength * (1.f - rise), 1e-5f);
    // Vertex 8 is the last of the 3 x 3 grid, the corner towards +x and +z. With no sun and the
    // body over the origin, its coordinates are the patch's reach.
    const BlobShadowVertex& corner = batch.vertices()[8];
    // kShrink is the share of its size the patch would lose by the full fade height; part of the
    // way up it loses that much in proportion.
    const float reach = 0.5f * BlobShadowBatch::kSpread * (1.f - BlobShadowBatch::kShrink * rise);
    EXPECT_NEAR(corner.position[0], reach, 1e-4f);
    EXPECT_NEAR(corner.position[2], reach, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Heights, BlobShadowRise,
                         testing::Values(RiseCase{"OnTheGround", 0.f, true}, RiseCase{"AQuarterUp", 0.25f, true},
                                         RiseCase{"ThreeQuartersUp", 0.75f, true}, RiseCase{"AtTheFadeHeight", 1.f, false},
                                         RiseCase{"Above", 1.5f, false}),
                         [](const testing::TestParamInfo<RiseCase>& info) { return std::string(info.param.name); });

// ---- left out

struct LeftOutCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one changes either the body or the view and leaves the second body visible.
    void (*change)(GameObject* body, BlobShadowBatch::View& view);
};

class BlobShadowLeftOut : public BlobShadowTest, public testing::WithParamInterface<LeftOutCase> {};

TEST_P(BlobShadowLeftOut, AddsNothing) {
    // Reaches 20 m each way, so the body moved to z = -14 still has ground under it and is left
    // out because of the view, not for lack of terrain.
    MakeTerrain(20, [](float, float) { return 0.f; });
    GameObject* body = MakeBody({0, 0.5f, 0});
    MakeBody({-2, 0.5f, -2});   // stays in view, nearer the camera
    // The baseline: both bodies are drawn before the change, so the drop to one afterwards is due
    // to the change alone.
    ASSERT_EQ(batch.Build(view), 2);
    GetParam().change(body, view);
    EXPECT_EQ(batch.Build(view), 1);
    // One patch's worth of vertices remains, which also shows that Build clears what the previous
    // call left.
    EXPECT_EQ(batch.vertices().size(), static_cast<std::size_t>(BlobShadowBatch::kVerticesPerBlob));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, BlobShadowLeftOut,
    testing::Values(
        LeftOutCase{"BehindTheCamera", [](GameObject* b, BlobShadowBatch::View&) { b->transform()->SetPosition({0, 0.5f, -14}); }},
        LeftOutCase{"PastTheFog",
                    [](GameObject*, BlobShadowBatch::View& v) {
                        v.isFogEnabled = true;
                        v.fogStartDistance = 2.f;
                        // The eye is 10 m from the ground under the first body and sqrt(4 + 36 +
                        // 36), about 8.7 m, from the ground under the second. An end at 9.5 m
                        // separates the two.
                        v.fogEndDistance = 9.5f;   // past the body 10 m away, short of the other
                    }},
        LeftOutCase{"OnALayerTheCameraSkips",
                    [](GameObject* b, BlobShadowBatch::View& v) {
                        b->layer = 9;
                        // Clears bit 9 in an otherwise full mask, so the body moved to layer 9 is
                        // skipped and the other, left on its own layer, still passes.
                        v.cullingMask = ~(1u << 9);
                    }},
        LeftOutCase{"Inactive", [](GameObject* b, BlobShadowBatch::View&) { b->SetActive(false); }},
        LeftOutCase{"Disabled", [](GameObject* b, BlobShadowBatch::View&) { b->GetComponent<BlobShadow>()->SetEnabled(false); }}),
    [](const testing::TestParamInfo<LeftOutCase>& info) { return std::string(info.param.name); });

TEST_F(BlobShadowTest, NothingWhereNoTerrainLies) {
    MakeTerrain(4, [](float, float) { return 0.f; });   // 4 m each way from the origin
    MakeBody({0, 0.5f, 0});
    GameObject* beyond = MakeBody({0, 0.5f, 8});
    ASSERT_EQ(batch.Build(view), 1);
    // Confirms which body was kept: the patch is at the origin, not at z = 8.
    EXPECT_NEAR(Centre(batch).position[2], 0.f, 1e-5f);
    // Moving the body over the terrain makes its patch appear, so the missing ground was what kept
    // it out before.
    beyond->transform()->SetPosition({0, 0.5f, 2});
    EXPECT_EQ(batch.Build(view), 2) << "the same body, over the terrain";
}

TEST_F(BlobShadowTest, FogThinsThePatchBeforeHidingIt) {
    MakeTerrain(20, [](float, float) { return 0.f; });
    MakeBody({0, 0.5f, 0});
    ASSERT_EQ(batch.Build(view), 1);
    const float clear = Centre(batch).strength;
    view.isFogEnabled = true;
    const float distance = glm::length(view.eye);
    // The patch's centre is about 10 m from the eye, so the fog runs from 8 to 12 m and the patch
    // lies half way: (10 - 8) / 4 = 0.5 of its strength is left. The tolerance absorbs the small
    // lift above the ground.
    view.fogStartDistance = distance - 2.f;
    view.fogEndDistance = distance + 2.f;
    ASSERT_EQ(batch.Build(view), 1);
    EXPECT_NEAR(Centre(batch).strength, clear * 0.5f, 1e-3f) << "half way through the fog";
}

TEST(BlobShadowIndices, EightTrianglesPerPatchOverItsOwnVertices) {
    std::vector<std::uint32_t> indices;
    // Three patches, so that the offset of each patch's indices is tested as well; with one patch
    // a missing offset would go unnoticed.
    BlobShadowBatch::FillIndices(indices, 3);
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(3 * BlobShadowBatch::kIndicesPerBlob));
    for (int b = 0; b < 3; ++b) {
        std::vector<int> uses(BlobShadowBatch::kVerticesPerBlob, 0);
        for (int i = 0; i < BlobShadowBatch::kIndicesPerBlob; ++i) {
            // Subtracting the patch's first vertex gives a local number from 0 to 8. An index that
            // strays into another patch falls outside that range, and the ASSERTs stop before it
            // is used to address the counts.
            const int v = static_cast<int>(indices[static_cast<std::size_t>(b * BlobShadowBatch::kIndicesPerBlob + i)]) -
                          b * BlobShadowBatch::kVerticesPerBlob;
            ASSERT_GE(v, 0);
            ASSERT_LT(v, BlobShadowBatch::kVerticesPerBlob);
            ++uses[static_cast<std::size_t>(v)];
        }
        // Of the 3 x 3 grid, each cell cut along the same diagonal: two corners in one triangle,
        // the other two in two, the edges' middles in three, the centre in six.
        EXPECT_EQ(uses, (std::vector<int>{1, 3, 2, 3, 6, 3, 2, 3, 1}));
    }
}

// ---- in a window

enum class Context { Core, Es };

constexpr int kWidth = 200;
constexpr int kHeight = 150;

// Renders a real frame on each kind of GL context and judges the shadow by pixels and frame
// statistics. Tests place bodies, call Frame() to draw, then read the ground's brightness with
// GroundAt or the counts from lastFrameStats().
class BlobShadowWindow : public eng::test::WorldTest, public testing::WithParamInterface<Context> {
protected:
    void SetUp() override {
        // The final 0 leaves a driver already set in the environment alone. It has to be set
        // before the factory runs, because SDL reads it when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.isEs = GetParam() == Context::Es;
        std::unique_ptr<eng::Renderer> made = eng::WindowRendererFactory()(options);
        if (!made) {
            // Separates two causes of a missing renderer. If a window opens with the same options,
            // the machine can do it and the renderer is at fault, so the test fails; if not, there
            // is no GL here and the test is skipped.
            if (eng::Window::Open(options)) FAIL() << "the context opens, but the renderer failed on it (see the log)";
            GTEST_SKIP() << "no GL context can be created here (see the log above)";
        }
        // The raw pointer has to be taken before the move below, which hands ownership to the
        // world. From then on it is a borrowed pointer that is good as long as the world keeps the
        // renderer.
        renderer = dynamic_cast<eng::GlRenderer*>(made.get());
        ASSERT_TRUE(renderer);
        PinGlDriver();
        world.AddSubsystem(std::move(made));

        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({90, 0, 0});   // straight down: the patch lies right under the body
        sun->AddComponent<eng::Light>();
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 2, -8});
        cam->transform()->LookAt({0, 0, 0});
        camera = cam->AddComponent<eng::Camera>();
        camera->clearFlags = eng::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.2f, 0.4f, 0.8f, 1};
        camera->fieldOfView = 40.f;
        MakeTerrain(14, [](float, float) { return 0.f; });
        // MakeTerrain returns the collider, so the renderer it added is fetched as the last one in
        // the list.
        auto* ground = eng::TerrainRenderer::all().back();
        auto m = eng::Material::Create("Standard");
        m->SetColor({0.5f, 0.5f, 0.5f, 1});
        ground->SetSharedMaterial(m);
        // With colouring by height on, the grey material would not decide the ground's colour, and
        // GroundAt depends on the ground being grey.
        ground->isColoredByHeight = false;
    }

    // The red channel of the ground at world point p (the ground is grey: one channel says it all).
    int GroundAt(const glm::vec3& p) {
        // Reads back the frame drawn last, so a test must call Frame() after moving anything and
        // before calling this.
        eng::FrameImage image;
        EXPECT_TRUE(renderer->ReadFrame(image));
        const glm::vec3 s = camera->WorldToScreenPoint(p);
        const int x = std::clamp(static_cast<int>(s.x), 0, image.width - 1);
        // Screen y counts up from the bottom while image rows count down from the top, hence the
        // flip: in a 150-pixel-high image y = 0 is row 149. The clamps keep a point at the edge
        // inside the image.
        const int row = std::clamp(image.height - 1 - static_cast<int>(s.y), 0, image.height - 1);
        // Each pixel takes four bytes, and the first of them is red.
        return image.pixels[(static_cast<std::size_t>(row) * image.width + x) * 4];
    }

    // Owned by the world, not by the fixture.
    eng::GlRenderer* renderer = nullptr;
    eng::Camera* camera = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Render, BlobShadowWindow, testing::Values(Context::Core, Context::Es),
                         [](const testing::TestParamInfo<Context>& info) {
                             return std::string(info.param == Context::Es ? "Es" : "Core");
                         });

TEST_P(BlobShadowWindow, ADarkerDiscUnderABodyFadesAsItRises) {
    Frame();
    // Both readings are taken before any body exists, as the reference for the shaded ones. The
    // second point, 1.5 m to the side, lies outside the patch.
    const int bare = GroundAt({0, 0, 0});
    const int bareAside = GroundAt({1.5f, 0, 0});
    // The background's red of 0.2 is about 51 out of 255, so a value above 60 also tells lit
    // ground from empty background.
    ASSERT_GT(bare, 60) << "the lit ground";

    // The camera looks under the body from low in the south, so the ground right below shows.
    GameObject* body = MakeBody({0, 0, 0});
    const float fade = body->GetComponent<BlobShadow>()->fadeHeight;
    // Below any pixel value, so the first height passes the "lighter than before" check. The
    // heights in the loop must stay in rising order for that check to make sense.
    int last = -1;
    for (const float bottom : {0.3f, 1.f, 2.f}) {
        // The position is the box's centre, half a metre above its underside.
        body->transform()->SetPosition({0, bottom + 0.5f, 0});
        Frame();
        const int under = GroundAt({0, 0, 0});
        EXPECT_LT(under, bare) << "at " << bottom << " m";
        EXPECT_GT(under, last) << "lighter than at the last height, at " << bottom << " m";
        EXPECT_NEAR(GroundAt({1.5f, 0, 0}), bareAside, 2) << "a disc: the ground beside it stays lit";
        last = under;
        if (bottom == 0.3f) {
            EXPECT_LT(under, bare * 0.7f) << "plainly dark under a body near the ground";
            // Soft: half way to the rim it is between the centre's dark and the bare ground.
            const int half = GroundAt({0.3f, 0, 0});
            EXPECT_GT(half, under);
            EXPECT_LT(half, bare);
        }
        EXPECT_EQ(renderer->lastFrameStats().blobShadows, 1);
    }
    // Puts the underside 0.1 m above the fade height, just far enough for the patch to be dropped,
    // so the ground must return to its bare brightness.
    body->transform()->SetPosition({0, fade + 0.6f, 0});
    Frame();
    EXPECT_NEAR(GroundAt({0, 0, 0}), bare, 2) << "gone past its fade height";
    EXPECT_EQ(renderer->lastFrameStats().blobShadows, 0);
}

TEST_P(BlobShadowWindow, EveryPatchInOneDrawCallAndNoneForBodiesOutOfView) {
    Frame();
    // The cost of the frame without bodies. The expected counts below are stated relative to it,
    // so they do not depend on how many calls the terrain takes.
    const int groundOnly = renderer->lastFrameStats().drawCalls;
    // Sets up one scene, draws it and returns a copy of its statistics. The bodies are destroyed
    // before it returns, so one scene's boxes cannot be counted in the next.
    const auto drawn = [&](int inView, int behind) {
        std::vector<GameObject*> bodies;
        for (int i = 0; i < inView; ++i) bodies.push_back(MakeBody({-3.f + 1.5f * static_cast<float>(i), 0.5f, 1.f}));
        // The camera stands at z = -8 looking towards the origin, so z = -12 is behind it.
        for (int i = 0; i < behind; ++i) bodies.push_back(MakeBody({-3.f + 1.5f * static_cast<float>(i), 0.5f, -12.f}));
        Frame();
        const eng::FrameStats stats = renderer->lastFrameStats();
        for (GameObject* b : bodies) eng::DestroyImmediate(b);
        return stats;
    };
    const eng::FrameStats one = drawn(1, 0);
    // Five boxes stand at x = -3 to 3, 1.5 m apart. MakeBox gives each one its own material, yet
    // the draw count must match that of a single box.
    const eng::FrameStats five = drawn(5, 0);
    EXPECT_EQ(one.blobShadows, 1);
    EXPECT_EQ(five.blobShadows, 5);
    EXPECT_EQ(five.drawCalls, one.drawCalls) << "the boxes batch, and so do their shadows";
    // One call for the boxes and one for the patches, on top of the ground.
    EXPECT_EQ(one.drawCalls, groundOnly + 2) << "the boxes and their patches";

    const eng::FrameStats hidden = drawn(0, 4);
    EXPECT_EQ(hidden.blobShadows, 0);
    EXPECT_EQ(hidden.drawCalls, groundOnly) << "bodies behind the camera cost no draw";
    // Bodies behind the camera must not change the result for those in view: two patches are
    // counted and the draw calls equal those of a single visible body.
    const eng::FrameStats mixed = drawn(2, 4);
    EXPECT_EQ(mixed.blobShadows, 2);
    EXPECT_EQ(mixed.drawCalls, one.drawCalls);
}

}  // namespace
