// The navigation mesh baked from a scene's static colliders: by hand, and on its own once a
// scene has loaded; and dropped with the scene.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"

namespace eng::test {
namespace {

class NavSceneBakeTest : public ::testing::Test {
protected:
    // A 30 m ground slab with a 4 m x 8 m block on it, as static colliders; and a crate that
    // is not static and must not be baked.
    void SetUp() override {
        AddBox("Ground", {0, -0.5f, 0}, {30, 1, 30}, true);
        AddBox("Block", {0, 1.5f, 0}, {4, 3, 8}, true);
        AddBox("Crate", {8, 1.f, 8}, {2, 2, 2}, false);
    }

    void AddBox(const char* name, const glm::vec3& at, const glm::vec3& size, bool isStatic) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isStatic = isStatic;
        box->Refresh();
    }

    World world;
};

TEST_F(NavSceneBakeTest, BakesTheStaticCollidersOnly) {
    ASSERT_TRUE(NavMesh::BakeFromScene());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_GE(path.corners.size(), 3u) << "around the block";

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({8, 0.2f, 8}, 0.3f, hit)) << "the crate moves: ground under it is ground";
    EXPECT_NEAR(hit.position.y, 0.f, 0.25f);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.2f, 0}, 1.f, hit)) << "nothing inside the block";
}

TEST_F(NavSceneBakeTest, LoadedSceneBakesByItselfAndUnloadingDropsTheMesh) {
    NavMeshAgent* agent = GameObject::Create("Walker")->AddComponent<NavMeshAgent>();
    agent->transform()->SetPosition({-6, 0, 0});
    world.activeSceneName = "Arena";   // as the scene loader leaves it
    EXPECT_FALSE(NavMesh::isBaked());
    world.Tick(1.0 / 60);
    EXPECT_TRUE(NavMesh::isBaked());
    EXPECT_TRUE(agent->isOnNavMesh()) << "an agent enabled before the bake joins the mesh";

    world.UnloadSceneObjects();
    EXPECT_FALSE(NavMesh::isBaked());
}

}  // namespace
}  // namespace eng::test
