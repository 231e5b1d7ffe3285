// The game scene from the real assets, loaded the way the game loads it (after the loading
// scene, whose canvas and event system stay): it loads without an unknown component, field or
// reference, holds the objects the game finds by name, tag and layer, bakes a navigation mesh
// that covers the open map but not the water, the roofs or the tops of things, keeps every
// spawn area asleep at the start point, names only templates that exist, feeds the creature
// with props and pick-ups the devour trigger recognises, and shuts its boss arenas with doors
// that really close the way.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/core/BornAreaCtrl.h"
#include "game/core/BossArenaTrigger.h"
#include "game/core/BossDoorCtrl.h"
#include "game/core/GameCtrl.h"
#include "game/core/GameManager.h"
#include "game/player/CameraControls.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PropCtrl.h"
#include "game/player/TriggerArea.h"
#include "tests/fixtures/game/FrameworkWorld.h"
#include "tests/fixtures/game/data/TempPrefsDir.h"

namespace {

const std::string kAssets = std::string(TARSUVO_SOURCE_DIR) + "/assets";
// Half the side of the square map, which is centred on the world origin. The terrain test pins it
// to the real terrain, and the other limits are derived from it: the rim at 88 m, edible things
// within 97 m, the preview camera beyond 150 m.
constexpr float kMapHalf = 100.f;

// The exemption is tested first, so a line that mentions the missing sound device passes even when
// it also carries "warning: " or "error: ".
bool IsProblem(const std::string& line) {
    // A machine without a sound card plays silently; that is the machine, not the scene.
    if (line.find("no sound device") != std::string::npos) return false;
    return line.find("warning: ") != std::string::npos || line.find("error: ") != std::string::npos;
}

std::vector<std::string> FoodPropNames() {
    std::vector<std::string> names;
    std::ifstream file(kAssets + "/Data/GameSystemData.json");
    // Parsing runs with exceptions off: a missing or malformed file gives a discarded value,
    // is_object() is then false and the list comes back empty. The caller's check on the number of
    // names is what reports it.
    const nlohmann::json data = nlohmann::json::parse(file, nullptr, false);
    if (data.is_object() && data.contains("PropData")) {
        for (const auto& row : data["PropData"]) names.push_back(row.value("name", ""));
    }
    return names;
}

// Collects the components of type T in the current world, several from one object if it carries
// several. Objects already scheduled for destruction are skipped. The pointers are borrowed from
// the world, so don't hold them across frames that may destroy their objects.
template <typename T>
std::vector<T*> All() {
    std::vector<T*> out;
    eng::World::Current()->ForEachObject([&](eng::GameObject* go) {
        if (go->isDestroyScheduled()) return;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    });
    return out;
}

std::vector<eng::GameObject*> Tagged(std::string_view tag) {
    std::vector<eng::GameObject*> out;
    eng::World::Current()->ForEachObject([&](eng::GameObject* go) {
        if (!go->isDestroyScheduled() && go->tag == tag) out.push_back(go);
    });
    return out;
}

// Distance on the ground plane, with height ignored: from (0, 5, 0) to (3, 9, 4) it is 5. It suits
// comparisons where the two points may rest at slightly different heights.
float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Each test gets its own freshly loaded "GameScene", already a few frames old, with the objects
// that outlive scene changes in place beside it. The resource roots are shared static state, so
// the fixture saves them on the way in and puts them back on the way out.
class ContentGameSceneTest : public tarsuvo_test::FrameworkWorld {
protected:
    // The old roots are copied in the initialiser list, before the body replaces them. The order
    // in the body matters too: the roots must be set before anything loads, and the canvas and
    // event system must exist and be marked to survive before the scene change.
    ContentGameSceneTest() : savedRoots_(eng::Resources::roots()) {
        // The sounds are made by the build, into the generated asset folder searched after assets/.
        eng::Resources::SetRoots({kAssets, TARSUVO_GENERATED_ASSET_DIR});
        eng::Screen::SetSize(1920, 1080);
        // What the loading scene leaves behind for every later scene.
        eng::GameObject* canvasObject = eng::GameObject::Create("Canvas", true);
        canvasObject->AddComponent<eng::Canvas>();
        canvasObject->AddComponent<eng::CanvasScaler>();
        // Without this mark the scene load below would remove the canvas, and the check for
        // exactly one canvas named "Canvas" would find none.
        eng::DontDestroyOnLoad(canvasObject);
        eng::GameObject* events = eng::GameObject::Create("EventSystem");
        events->AddComponent<eng::EventSystem>();
        eng::DontDestroyOnLoad(events);

        // The mark is taken after the setup and just before the load, so the log check sees what
        // the scene and its first frames report, not what building the canvas logged.
        since = eng::Log::NextIndex();
        eng::Scenes::Load("GameScene");
        Frames(3);
    }
    ~ContentGameSceneTest() override {
        // Background loads must finish while the roots they were started with are still set. This
        // body also runs before the members and the base world are torn down, so the world is
        // still there during the wait.
        eng::Resources::WaitForBackgroundWork();
        eng::Resources::SetRoots(savedRoots_);
    }

    eng::GameObject* Find(std::string_view name) { return eng::GameObject::Find(std::string(name)); }
    // Takes the first terrain found, or null if there is none. The height checks below assume the
    // scene has a single one.
    eng::TerrainCollider* Terrain() {
        auto terrains = All<eng::TerrainCollider>();
        return terrains.empty() ? nullptr : terrains.front();
    }
    // The ground's height at world (x, z), or NaN off the terrain.
    float Ground(float x, float z) {
        // SampleLocalHeight works from the terrain's own corner, so the origin is subtracted first
        // and its height added back afterwards. With the corner at (-100, -100), world (12, -8) is
        // sampled at local (112, 92). Only the position is taken into account, so the terrain must
        // be neither turned nor scaled.
        eng::TerrainCollider* terrain = Terrain();
        float h = 0.f;
        // NaN also stands for a missing terrain. Ordinary comparisons with NaN are false and
        // EXPECT_NEAR fails on it, so a caller that wants to skip points off the map must ask
        // std::isnan itself.
        if (!terrain) return NAN;
        const glm::vec3 origin = terrain->transform()->position();
        if (!terrain->SampleLocalHeight(x - origin.x, z - origin.z, h)) return NAN;
        return h + origin.y;
    }
    // Reads where the player is now, not a stored start, so call it before a test moves the
    // creature. It needs the "Player" object to exist.
    glm::vec3 PlayerStart() { return Find("Player")->transform()->position(); }

    std::size_t since = 0;
    // As a member it is built before the constructor body runs, so it is in place when the scene
    // loads, and it lasts until the destructor body has finished.
    tarsuvo_test::TempPrefsDir prefs;

private:
    std::vector<std::filesystem::path> savedRoots_;
};

TEST_F(ContentGameSceneTest, LoadsCleanlyWithEveryObjectTheGameLooksFor) {
    EXPECT_EQ(world.activeSceneName, "GameScene");
    for (const std::string& line : eng::Log::LinesSince(since)) EXPECT_FALSE(IsProblem(line)) << line;

    // the player
    eng::GameObject* player = Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(player->layer, eng::Layers::NameToLayer("Player"));
    EXPECT_NE(player->GetComponent<PlayerCtrl>(), nullptr);
    EXPECT_NE(player->GetComponent<TriggerArea>(), nullptr);
    EXPECT_NE(player->GetComponent<eng::CharacterController>(), nullptr);
    // The player may carry several colliders, the solid body among them, so one trigger in the
    // list is enough.
    bool hasTrigger = false;
    for (eng::Collider* c : player->GetComponents<eng::Collider>()) hasTrigger = hasTrigger || c->isTrigger;
    EXPECT_TRUE(hasTrigger) << "the devour trigger's collider";
    // Looking up by tag must give the same object as looking up by name; a second object tagged
    // "Player" that was found first would fail here.
    ASSERT_EQ(eng::GameObject::FindWithTag("Player"), player);

    // the game loop
    eng::GameObject* bigScene = Find("BigScene");
    ASSERT_NE(bigScene, nullptr);
    GameCtrl* loop = bigScene->GetComponent<GameCtrl>();
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(loop->enemyList);
    EXPECT_EQ(loop->enemyList->name(), "enemyList");
    EXPECT_GT(loop->moistrueTime, 0.f);
    EXPECT_GT(loop->hungryTime, 0.f);

    // the orbit camera rig
    eng::GameObject* camera = Find("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->tag, "MainCamera");
    EXPECT_NE(camera->GetComponent<eng::Camera>(), nullptr);
    EXPECT_NE(camera->GetComponent<eng::OutlineEffect>(), nullptr);
    CameraControls* orbit = camera->GetComponent<CameraControls>();
    ASSERT_NE(orbit, nullptr);
    ASSERT_TRUE(orbit->TargetBody);
    EXPECT_EQ(orbit->TargetBody.Get(), player);
    ASSERT_TRUE(orbit->CameraPivot);
    EXPECT_EQ(orbit->CameraPivot->name, "CameraPivot");
    EXPECT_EQ(camera->transform()->parent(), orbit->CameraPivot->transform());
    ASSERT_TRUE(orbit->Origin);
    EXPECT_EQ(orbit->Origin->name(), "Origin");
    EXPECT_NEAR(orbit->TargetBodyRotateLerp, 8.f, 1e-4f);

    // the selection preview: a camera of its own, drawing into a picture, off the map
    eng::GameObject* preview = Find("monsterCamera");
    ASSERT_NE(preview, nullptr);
    eng::Camera* previewCamera = preview->GetComponent<eng::Camera>();
    ASSERT_NE(previewCamera, nullptr);
    EXPECT_FALSE(previewCamera->enabled()) << "the selection screen switches it on";
    EXPECT_NE(previewCamera->targetTexture, nullptr);
    EXPECT_EQ(preview->transform()->childCount(), 0) << "the selection screen destroys its children";
    const glm::vec3 previewAt = preview->transform()->position();
    // The larger of the two axis distances must pass 150 m, which puts the camera outside a square
    // around the map. A camera at x = 160, z = 0 passes; one at (140, 140) does not, though it is
    // farther from the centre in a straight line.
    EXPECT_GT(std::max(std::abs(previewAt.x), std::abs(previewAt.z)), kMapHalf + 50.f);

    // the joystick: its own screen-space canvas, no second "Canvas"
    eng::GameObject* stick = Find("Joystick");
    ASSERT_NE(stick, nullptr);
    eng::VirtualJoystick* joystick = stick->GetComponent<eng::VirtualJoystick>();
    ASSERT_NE(joystick, nullptr);
    EXPECT_TRUE(joystick->background);
    EXPECT_TRUE(joystick->handle);
    EXPECT_NE(stick->GetComponentInParent<eng::Canvas>(), nullptr);
    // The fixture made one canvas with this name, so the expected count is 1 and not 0. The
    // joystick's canvas has to bear another name, or a lookup by name could return the wrong one.
    int canvasesNamedCanvas = 0;
    for (eng::Canvas* c : All<eng::Canvas>()) canvasesNamedCanvas += c->gameObject()->name == "Canvas";
    EXPECT_EQ(canvasesNamedCanvas, 1) << "the views use the loading scene's canvas";

    // light
    EXPECT_NE(eng::Light::main(), nullptr);
}

TEST_F(ContentGameSceneTest, TerrainIsTheWholeMapOnTheFloorLayer) {
    eng::TerrainCollider* terrain = Terrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->gameObject()->layer, eng::Layers::NameToLayer("Floor"));
    EXPECT_TRUE(terrain->isStatic);
    EXPECT_NE(terrain->GetComponent<eng::TerrainRenderer>(), nullptr);
    // A row of width samples encloses width - 1 cells: 201 samples set 1 m apart would span 200 m.
    // Together with the corner at (-100, -100) this centres the map on the origin.
    const float span = (terrain->width - 1) * terrain->cellSize;
    EXPECT_NEAR(span, 2.f * kMapHalf, 1e-3f);
    const glm::vec3 corner = terrain->transform()->position();
    EXPECT_NEAR(corner.x, -kMapHalf, 1e-3f);
    EXPECT_NEAR(corner.z, -kMapHalf, 1e-3f);
    // hills and mountains, not a flat sheet
    const auto [low, high] = std::minmax_element(terrain->heights.begin(), terrain->heights.end());
    EXPECT_LT(*low, -1.f) << "basins under the water";
    EXPECT_GT(*high, 8.f) << "mountains round the edge";
    // the floor ray of the game finds the ground at the start
    eng::RaycastHit hit;
    const glm::vec3 start = PlayerStart();
    // The ray runs from 50 m above the start to 50 m below it and sees only the "Floor" layer, so
    // a roof or prop overhead can't stand in for the ground.
    ASSERT_TRUE(eng::Physics::Raycast(start + glm::vec3(0.f, 50.f, 0.f), glm::vec3(0.f, -1.f, 0.f), 100.f, hit,
                                      eng::Layers::GetMask("Floor"), eng::QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.point.y, start.y, 0.3f);
}

// Walks the baked triangles to judge where the mesh lies, then asks for paths to judge whether it
// hangs together. Both are needed: a mesh can cover enough land and still be cut into islands.
TEST_F(ContentGameSceneTest, NavigationMeshCoversTheLandAndNothingElse) {
    ASSERT_TRUE(eng::NavMesh::isBaked());
    const eng::NavMeshTriangulation mesh = eng::NavMesh::CalculateTriangulation();
    ASSERT_GE(mesh.indices.size(), 3u);
    float area = 0.f;
    int raised = 0, wet = 0;
    // Each three indices make one triangle. Writing the bound as i + 2 < size avoids the unsigned
    // wrap-around that size - 2 would give on a short list.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])];
        const glm::vec3 b = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])];
        const glm::vec3 c = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])];
        // Half the length of the cross product is the triangle's true area, slopes included. The
        // total has to pass 0.6 x 200 x 200 = 24000 square metres.
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
        const glm::vec3 centroid = (a + b + c) / 3.f;
        // Each triangle is judged at its centroid against the terrain below it. The 1 m allowance
        // used next leaves room for a flat triangle spanning uneven ground, and centroids off the
        // terrain are skipped because their height is NaN.
        const float ground = Ground(centroid.x, centroid.z);
        // Nothing walkable on roofs, tents, crates or rocks: a monster put there would be stuck.
        if (!std::isnan(ground) && centroid.y > ground + 1.f) {
            ++raised;
            ADD_FAILURE() << "walkable surface " << centroid.y - ground << " m above the ground at (" << centroid.x
                          << ", " << centroid.z << ")";
        }
        if (!std::isnan(ground) && ground < -0.6f) ++wet;
    }
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(wet, 0) << "no path runs down the banks or along the bed of the water";
    // Most of the 200 x 200 map is walkable ground; buildings, water and mountains take the rest.
    EXPECT_GT(area, 0.6f * (2.f * kMapHalf) * (2.f * kMapHalf));

    // Every part of the map is reached from the start: every spawn area and the reward box.
    const glm::vec3 start = PlayerStart();
    eng::NavMeshPath path;
    for (BornAreaCtrl* born : All<BornAreaCtrl>()) {
        const glm::vec3 to = born->transform()->position();
        ASSERT_TRUE(eng::NavMesh::CalculatePath(start, to, path)) << born->gameObject()->name;
        // A true result from CalculatePath is not proof of arrival, so the status is checked as
        // well, and then the last corner: it must end within 1.5 m of the area, measured flat.
        EXPECT_EQ(path.status, eng::NavMeshPathStatus::Complete) << born->gameObject()->name;
        ASSERT_FALSE(path.corners.empty());
        EXPECT_LT(Flat(path.corners.back(), to), 1.5f) << born->gameObject()->name;
    }
    eng::GameObject* box = Find("box");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(eng::NavMesh::CalculatePath(start, box->transform()->position(), path));
    EXPECT_EQ(path.status, eng::NavMeshPathStatus::Complete);

    // A spawn point drawn round each area lands near it, on the ground.
    for (BornAreaCtrl* born : All<BornAreaCtrl>()) {
        const glm::vec3 at = born->transform()->position();
        eng::NavMeshHit hit;
        ASSERT_TRUE(eng::NavMesh::SamplePosition(at, 3.f, hit)) << born->gameObject()->name << " stands off the mesh";
        EXPECT_NEAR(hit.position.y, Ground(hit.position.x, hit.position.z), 0.5f);
    }
}

// The land ends at the rim, 12 m inside the map's border, except where the corner arenas reach
// past it: the baked mesh stops there, the loop's monsters appear where they can walk to the
// creature, and the creature walking out is held inside.
TEST_F(ContentGameSceneTest, TheLandEndsAtTheRimForTheCreatureAndTheMonstersAlike) {
    constexpr float kRim = kMapHalf - 12.f;
    // Half the side of the square around each arena's centre that still counts as land, even where
    // it passes the rim at 88 m.
    constexpr float kArenaOuterHalf = 17.2f;
    std::vector<glm::vec3> arenas;
    for (BossDoorCtrl* doors : All<BossDoorCtrl>()) arenas.push_back(doors->transform()->position());
    ASSERT_EQ(arenas.size(), 4u);
    // A point is inside if it lies in the rim's square or in one of the arena squares, each
    // widened by margin. If an arena stood at (80, 80), the point (95, 90) would pass: it is past
    // 88, but only 15 and 10 m from that centre, within 17.2.
    const auto isInside = [&](const glm::vec3& p, float margin) {
        if (std::max(std::abs(p.x), std::abs(p.z)) <= kRim + margin) return true;
        return std::any_of(arenas.begin(), arenas.end(), [&](const glm::vec3& a) {
            return std::max(std::abs(p.x - a.x), std::abs(p.z - a.z)) <= kArenaOuterHalf + margin;
        });
    };

    const eng::NavMeshTriangulation mesh = eng::NavMesh::CalculateTriangulation();
    ASSERT_GE(mesh.indices.size(), 3u);
    int outside = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 centroid = (mesh.vertices[static_cast<std::size_t>(mesh.indices[i])] +
                                    mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])] +
                                    mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])]) / 3.f;
        if (!isInside(centroid, 0.f)) {
            ++outside;
            ADD_FAILURE() << "walkable past the rim at (" << centroid.x << ", " << centroid.z << ")";
        }
    }
    EXPECT_EQ(outside, 0);

    // Where the game loop puts a monster, it can walk to the newborn at the start.
    PlayerCtrl* creature = GameManager::GetInstance()->playerCtrl.Get();
    ASSERT_NE(creature, nullptr);
    const glm::vec3 start = PlayerStart();
    eng::NavMeshPath path;
    int cutOff = 0;
    for (int i = 0; i < 200; ++i) {
        // The 200 draws cycle through the arguments 0 to 11, so each is tried at least 16 times
        // and a point that is only sometimes cut off has a fair chance of showing up.
        const glm::vec3 at = GameManager::GetInstance()->SpawnPoint(i % 12);
        ASSERT_TRUE(eng::NavMesh::CalculatePath(start, at, path));
        if (path.status != eng::NavMeshPathStatus::Complete) {
            ++cutOff;
            ADD_FAILURE() << "a monster at (" << at.x << ", " << at.y << ", " << at.z << ") could never reach the creature";
        }
    }
    EXPECT_EQ(cutOff, 0);

    // The creature pushed straight out from well inside stops at the rim.
    eng::GameObject* player = Find("Player");
    auto* body = player->GetComponent<eng::CharacterController>();
    ASSERT_NE(body, nullptr);
    struct Walk {
        float x, z, dx, dz;
    };
    // Two walks leave by each side of the map, and the last one heads for a corner. The direction
    // needs no exact unit length, since only the place where the creature stops is tested.
    for (const Walk& w : {Walk{0.f, 70.f, 0.f, 1.f}, Walk{-40.f, 70.f, 0.f, 1.f}, Walk{30.f, -70.f, 0.f, -1.f},
                          Walk{-50.f, -70.f, 0.f, -1.f}, Walk{70.f, 20.f, 1.f, 0.f}, Walk{70.f, -45.f, 1.f, 0.f},
                          Walk{-70.f, 30.f, -1.f, 0.f}, Walk{-70.f, -10.f, -1.f, 0.f}, Walk{60.f, 60.f, 0.7f, 0.7f}}) {
        player->transform()->SetPosition(glm::vec3(w.x, Ground(w.x, w.z) + 0.1f, w.z));
        // 600 steps of 0.1 m would carry the creature 60 m: from 70 to 130, far past the rim at
        // 88, or from 60 to 102 on each axis in the diagonal walk. So ending inside means
        // something stopped it. The 0.2 m downward part of each step keeps it on the ground over
        // slopes.
        for (int i = 0; i < 600; ++i) {
            body->Move(glm::vec3(w.dx, 0.f, w.dz) * 0.1f + glm::vec3(0.f, -0.2f, 0.f));
        }
        const glm::vec3 at = player->transform()->position();
        EXPECT_TRUE(isInside(at, 0.5f)) << "walking out from (" << w.x << ", " << w.z << ") reached (" << at.x << ", "
                                        << at.z << ")";
    }
}

// The ground has no underside: a creature that ever ends up below it must not fall for ever
// under the map with the stick still walking it.
TEST_F(ContentGameSceneTest, ACreatureBelowTheGroundGoesBackToWhereItLastStood) {
    eng::GameObject* player = Find("Player");
    ASSERT_NE(player, nullptr);
    auto* body = player->GetComponent<eng::CharacterController>();
    ASSERT_NE(body, nullptr);
    const glm::vec3 stood(12.f, Ground(12.f, -8.f) + 0.1f, -8.f);
    player->transform()->SetPosition(stood);
    // Moves down in small steps until the controller reports ground, at most five times. A frame
    // follows each move so that the per-frame code also sees the creature standing before it is
    // displaced.
    for (int i = 0; i < 5 && !body->isGrounded(); ++i) {
        body->Move(glm::vec3(0.f, -0.2f, 0.f));
        Frames(1);
    }
    ASSERT_TRUE(body->isGrounded());
    // Read after settling, because the creature was set down 0.1 m above the ground and may have
    // slid a little on landing.
    const glm::vec3 footing = player->transform()->position();

    // The drop is at a different x and z on purpose. Merely lifting the creature back to the
    // surface would leave it at (30, 25), about 38 m from its footing near (12, -8), and fail the
    // 0.5 m check.
    player->transform()->SetPosition(glm::vec3(30.f, -500.f, 25.f));
    Frames(2);
    const glm::vec3 back = player->transform()->position();
    EXPECT_LT(Flat(back, footing), 0.5f);
    EXPECT_NEAR(back.y, footing.y, 1.f);
}

TEST_F(ContentGameSceneTest, BuildingsAndWallsStopTheOrbitCamera) {
    // The camera's wall test: every layer but the player's, the enemies' and "Ignore Raycast".
    const std::uint32_t cameraMask = ~eng::Layers::GetMask("Player", "Ignore Raycast", "Enemy");
    int houses = 0, met = 0;
    world.ForEachObject([&](eng::GameObject* go) {
        // rfind with position 0 matches only at the beginning, so this means "starts with house_".
        // Objects without a parent are left out of the count.
        if (go->name.rfind("house_", 0) != 0 || go->transform()->parent() == nullptr) return;
        ++houses;
        // The line is 16 m long, runs along the house's own forward axis from one side to the
        // other, and lies 1.5 m above the object's origin so that the ground doesn't answer for
        // the walls.
        const glm::vec3 at = go->transform()->position() + glm::vec3(0.f, 1.5f, 0.f);
        const glm::vec3 forward = go->transform()->forward();
        eng::RaycastHit hit;
        if (eng::Physics::Linecast(at + forward * 8.f, at - forward * 8.f, hit, cameraMask,
                                   eng::QueryTriggerInteraction::Ignore)) {
            ++met;
        }
    });
    EXPECT_GE(houses, 8) << "a few villages of houses";
    EXPECT_EQ(met, houses) << "a line through each house meets its walls";
    // The arenas' walls too, and the invisible edges of the water and the map never pull it in.
    for (const char* wall : {"wall_back", "wall_e", "wall_w"}) {
        eng::GameObject* go = Find(wall);
        ASSERT_NE(go, nullptr) << wall;
        // The line crosses the wall's position diagonally, 3 m each way on both x and z, so it
        // passes through whether the wall runs along one axis or the other.
        const glm::vec3 at = go->transform()->position();
        eng::RaycastHit hit;
        EXPECT_TRUE(eng::Physics::Linecast(at + glm::vec3(3.f, 0.f, 3.f), at - glm::vec3(3.f, 0.f, 3.f), hit,
                                           cameraMask, eng::QueryTriggerInteraction::Ignore))
            << wall;
    }
    int invisible = 0;
    world.ForEachObject([&](eng::GameObject* go) {
        if (go->name.rfind("shore_", 0) != 0 && go->name.rfind("edge_", 0) != 0) return;
        ++invisible;
        // This layer is one of those left out of cameraMask above, so the layer alone settles that
        // the camera's line ignores these objects; no cast is needed.
        EXPECT_EQ(go->layer, eng::Layers::NameToLayer("Ignore Raycast")) << go->name;
    });
    EXPECT_GT(invisible, 4);
}

TEST_F(ContentGameSceneTest, SpawnAreasSleepAtTheStartAndNameRealTemplates) {
    const glm::vec3 start = PlayerStart();
    const std::vector<BornAreaCtrl*> areas = All<BornAreaCtrl>();
    ASSERT_GE(areas.size(), 8u);
    std::set<std::string> templates;
    int bossAreas = 0, peopleAreas = 0;
    for (BornAreaCtrl* born : areas) {
        const std::string& name = born->gameObject()->name;
        // The distance is measured in three dimensions and must be strictly greater than the
        // area's own visibleDis, so enlarging that value or moving the player's start can break
        // this.
        EXPECT_GT(glm::distance(born->transform()->position(), start), born->visibleDis)
            << name << " would wake behind the start screen";
        EXPECT_FALSE(born->isVisible) << name;
        EXPECT_TRUE(born->enemyParent) << name;
        EXPECT_GT(born->enemyCount, 0) << name;
        ASSERT_FALSE(born->pre.empty()) << name;
        bool hasPeople = false;
        for (const auto& prefab : born->pre) {
            ASSERT_NE(prefab, nullptr) << name << " names a template that does not load";
            templates.insert(prefab->name);
            // One template starting with "NPC_" makes the whole area count as inhabited; an area
            // mixing people and creatures is counted once.
            hasPeople = hasPeople || prefab->name.rfind("NPC_", 0) == 0;
        }
        peopleAreas += hasPeople;
        if (born->isBossArea) {
            ++bossAreas;
            EXPECT_EQ(born->enemyCount, 1) << name;
            EXPECT_NE(born->GetComponent<BossDoorCtrl>(), nullptr) << name;
        }
    }
    EXPECT_EQ(bossAreas, 4);
    EXPECT_GE(peopleAreas, 4) << "people in the villages and camps";
    for (const char* person : {"NPC_Normal", "NPC_Melee", "NPC_Gun", "NPC_Fire"}) {
        EXPECT_TRUE(templates.count(person)) << person << " lives somewhere on the map";
    }
    // Each named template is a real monster template (the pool asks for it by this path).
    for (const std::string& name : templates) {
        // Looks for the file itself, independently of the loader, using the loaded template's name
        // as the file name. A template whose name differs from its file, or that lives in another
        // folder, fails here.
        EXPECT_TRUE(std::filesystem::exists(kAssets + "/Prefabs/Monster/" + name + ".prefab.json")) << name;
    }
}

TEST_F(ContentGameSceneTest, BossDoorsOpenAndCloseTheWayIntoEachArena) {
    int arenas = 0;
    for (BossDoorCtrl* doors : All<BossDoorCtrl>()) {
        ++arenas;
        const std::string& name = doors->gameObject()->name;
        BornAreaCtrl* born = doors->GetComponent<BornAreaCtrl>();
        ASSERT_NE(born, nullptr) << name;
        ASSERT_TRUE(born->isBossArea) << name;
        ASSERT_FALSE(doors->doors.empty()) << name;
        for (const auto& door : doors->doors) {
            ASSERT_TRUE(door) << name;
            ASSERT_GE(door->childCount(), 1) << name;
            eng::GameObject* panel = door->GetChild(0)->gameObject();
            EXPECT_NE(panel->GetComponent<eng::Collider>(), nullptr) << name;
            EXPECT_NE(panel->GetComponent<eng::NavMeshObstacle>(), nullptr) << name;
            // The gate stays when the beaten area goes.
            EXPECT_FALSE(door->IsChildOf(doors->transform())) << name;
        }
        const auto triggers = doors->GetComponentsInChildren<BossArenaTrigger>();
        ASSERT_EQ(triggers.size(), 1u) << name;
        eng::Collider* volume = triggers[0]->GetComponent<eng::Collider>();
        ASSERT_NE(volume, nullptr) << name;
        EXPECT_TRUE(volume->isTrigger) << name;

        // Lowered, the gate lets a path in from outside; raised, it shuts the arena.
        const glm::vec3 centre = doors->transform()->position();
        const glm::vec3 gate = doors->doors[0]->position();
        // Starts 6 m beyond the first door, on the line from the centre through it, with the
        // height difference dropped from the direction. With the centre at (0, 0, 0) and a gate at
        // (0, 0, 17) the start is (0, 0, 23).
        const glm::vec3 outside = gate + glm::normalize(glm::vec3(gate.x - centre.x, 0.f, gate.z - centre.z)) * 6.f;
        eng::NavMeshPath path;
        ASSERT_TRUE(eng::NavMesh::CalculatePath(outside, centre, path)) << name;
        EXPECT_EQ(path.status, eng::NavMeshPathStatus::Complete) << name;
        // Mind the names: the checks show that after ResetDoor the gate is raised and the arena
        // shut, while after CloseDoor further down it is lowered and the way is open. The frame
        // after each call lets the change reach the navigation mesh before the next path is asked
        // for.
        doors->ResetDoor();
        Frame();
        // The return value is left unchecked because a shut arena may give either no path or a
        // partial one. Only a Complete status counts as getting through.
        eng::NavMesh::CalculatePath(outside, centre, path);
        EXPECT_NE(path.status, eng::NavMeshPathStatus::Complete) << name << ": the raised gate lets a path through";
        // and the raised panel blocks the player's way physically
        eng::RaycastHit hit;
        // Cast 1 m above both points. Triggers are ignored because the arena's own trigger volume
        // could otherwise be hit and pass for the panel.
        EXPECT_TRUE(eng::Physics::Linecast(outside + glm::vec3(0.f, 1.f, 0.f), centre + glm::vec3(0.f, 1.f, 0.f), hit,
                                           ~eng::Layers::GetMask("Player", "Enemy"), eng::QueryTriggerInteraction::Ignore))
            << name;
        // Lowering the gate again shows that the block can be undone, and leaves the arena open
        // before the next one is examined.
        doors->CloseDoor();
        Frame();
        ASSERT_TRUE(eng::NavMesh::CalculatePath(outside, centre, path)) << name;
        EXPECT_EQ(path.status, eng::NavMeshPathStatus::Complete) << name << ": the lowered gate opens again";
    }
    EXPECT_EQ(arenas, 4);
}

TEST_F(ContentGameSceneTest, FoodPropsPickUpsAndTheBoxAreWhatTheDevourTriggerKnows) {
    const std::vector<std::string> foods = FoodPropNames();
    ASSERT_EQ(foods.size(), 3u);
    std::map<std::string, int> props;
    for (eng::GameObject* go : Tagged("Prop")) {
        EXPECT_NE(std::find(foods.begin(), foods.end(), go->name), foods.end()) << go->name << " has no food row";
        ASSERT_NE(go->GetComponent<PropCtrl>(), nullptr) << go->name;
        ASSERT_GT(go->transform()->childCount(), 0) << go->name;
        EXPECT_NE(go->transform()->Find("hideNode"), nullptr) << go->name;
        eng::Collider* collider = go->GetComponent<eng::Collider>();
        ASSERT_NE(collider, nullptr) << go->name;
        EXPECT_TRUE(collider->isTrigger) << go->name;
        EXPECT_TRUE(go->GetComponent<PropCtrl>()->isReady) << go->name;
        ++props[go->name];
    }
    // Indexing the map creates a zero for a food that was never met, so a missing kind fails the
    // count of 6 instead of throwing.
    for (const std::string& food : foods) EXPECT_GE(props[food], 6) << food << " across the map";

    std::map<std::string, int> pickUps;
    for (eng::GameObject* go : Tagged("Buff")) {
        eng::Collider* collider = go->GetComponent<eng::Collider>();
        ASSERT_NE(collider, nullptr) << go->name;
        EXPECT_TRUE(collider->isTrigger) << go->name;
        // The kind is recognised by a piece of the object's name, so the name must contain exactly
        // one of the four. None would leave the pick-up unrecognised, and two would make its kind
        // ambiguous.
        int kinds = 0;
        for (const char* kind : {"AtkProp", "DefenseProp", "HpProp", "ExProp"}) {
            if (go->name.find(kind) != std::string::npos) {
                ++pickUps[kind];
                ++kinds;
            }
        }
        EXPECT_EQ(kinds, 1) << go->name;
    }
    for (const char* kind : {"AtkProp", "DefenseProp", "HpProp", "ExProp"}) EXPECT_GE(pickUps[kind], 2) << kind;

    eng::GameObject* box = Find("box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetComponent<eng::Collider>(), nullptr);
    EXPECT_TRUE(box->GetComponent<eng::Collider>()->isTrigger);
    EXPECT_LT(Flat(box->transform()->position(), PlayerStart()), 20.f) << "the box is found early";

    // Everything edible stands on the ground, inside the map, and off the water.
    for (const char* tag : {"Prop", "Buff"}) {
        for (eng::GameObject* go : Tagged(tag)) {
            const glm::vec3 at = go->transform()->position();
            EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), kMapHalf - 3.f) << go->name;
            const float ground = Ground(at.x, at.z);
            // This also catches things placed off the terrain: Ground gives NaN there, and
            // EXPECT_NEAR fails on it.
            EXPECT_NEAR(at.y, ground, 0.3f) << go->name;
            EXPECT_GT(ground, -0.3f) << go->name << " stands in the water";
        }
    }
}

}  // namespace
