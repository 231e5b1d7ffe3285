/*
 * Checks colliders and rigid bodies in a running world: the triangles collected from static
 * colliders for the navigation bake, the setup of physics components from prefabs, and the motion
 * and removal of bodies. Tests create objects through one helper that positions, configures and
 * refreshes a collider, then either collect geometry, cast rays or step the world in frames of
 * 0.02 s. Collected triangles are compared with ray hits, so that the bake and the queries have to
 * agree on where a surface lies.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/StaticGeometry.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

class PhysicsBodyTest : public WorldTest {
protected:
    // Fifty steps make one second, which the expected distances below build on.
    void Step(int steps = 1) { Frames(steps, 0.02); }

    // The object is active, so the collider is already in the world when configure changes its
    // fields. Refresh has to come last so that it works with the final values. T must therefore
    // have a Refresh method, as the colliders do. An empty configure is skipped, since calling an
    // empty std::function throws.
    template <typename T>
    T* Add(const char* name, const glm::vec3& position, const std::function<void(T&)>& configure = {}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        T* c = go->AddComponent<T>();
        if (configure) configure(*c);
        c->Refresh();
        return c;
    }

    // A flat 20 × 20 m static floor whose top is at y = 0.
    BoxCollider* Floor() {
        // One metre thick and centred at y = -0.5, which puts the top at 0.
        return Add<BoxCollider>("floor", glm::vec3(0.f, -0.5f, 0.f), [](BoxCollider& b) {
            b.size = glm::vec3(20.f, 1.f, 20.f);
            b.isStatic = true;
        });
    }
};

// ---- static geometry for the navigation bake

TEST_F(PhysicsBodyTest, StaticGeometryHoldsEveryEnabledActiveStaticSolidOnTheMask) {
    // isStatic is not set here: terrain is static by default, unlike the boxes below, which have
    // to ask for it. Its 4 × 3 samples need exactly 12 heights.
    auto* terrain = Add<TerrainCollider>("terrain", glm::vec3(0.f), [](TerrainCollider& t) {
        t.width = 4;
        t.depth = 3;
        t.heights.assign(12, 0.f);
    });
    terrain->gameObject()->layer = Layers::NameToLayer("Floor");
    Add<BoxCollider>("wall", glm::vec3(0.f), [](BoxCollider& b) { b.isStatic = true; });
    // Static but also a trigger, so it must be left out. The next three are excluded for one
    // reason each: not static, disabled, and on an inactive object.
    Add<BoxCollider>("pickup", glm::vec3(0.f), [](BoxCollider& b) { b.isStatic = b.isTrigger = true; });
    Add<BoxCollider>("crate", glm::vec3(0.f));
    Add<BoxCollider>("switchedOff", glm::vec3(0.f), [](BoxCollider& b) { b.isStatic = true; })->SetEnabled(false);
    Add<BoxCollider>("hidden", glm::vec3(0.f), [](BoxCollider& b) { b.isStatic = true; })->gameObject()->SetActive(false);

    StaticGeometry all;
    CollectStaticGeometry(all);
    // 12 terrain triangles and 12 for the wall make 24, or 72 indices. Any one of the excluded
    // boxes would add 36.
    EXPECT_EQ(all.indices.size(), (3u * 2u * 2u + 12u) * 3u) << "terrain 3 × 2 cells, two triangles each, and one box";

    StaticGeometry floorOnly;
    CollectStaticGeometry(floorOnly, Layers::GetMask("Floor"));
    EXPECT_EQ(floorOnly.indices.size(), 3u * 2u * 2u * 3u);
    // One vertex per height sample: neighbouring triangles share them instead of bringing three
    // each.
    EXPECT_EQ(floorOnly.vertices.size(), 12u);
    // Indices are signed, so both ends of the range need a check.
    for (int i : floorOnly.indices) {
        ASSERT_GE(i, 0);
        ASSERT_LT(i, static_cast<int>(floorOnly.vertices.size()));
    }
}

TEST_F(PhysicsBodyTest, StaticGeometrySitsWhereTheCollidersAreInTheWorld) {
    auto* terrain = Add<TerrainCollider>("terrain", glm::vec3(5.f, 2.f, -3.f), [](TerrainCollider& t) {
        t.isStatic = true;
        t.width = 3;
        t.depth = 2;
        t.cellSize = 4.f;
        // Row by row along x: the last height belongs to x = 2, z = 1. Its vertex lies at 5 + 2 ×
        // 4 = 13, 2 + 5 = 7 and -3 + 4 = 1, as expected below.
        t.heights = {0.f, 1.f, 2.f, 3.f, 4.f, 5.f};
    });
    StaticGeometry out;
    CollectStaticGeometry(out);
    ASSERT_EQ(out.vertices.size(), 6u);
    // Sample (x, z) at the corner + (x × cellSize, height, z × cellSize); each must be on the ground a ray finds.
    EXPECT_EQ(out.vertices[5], glm::vec3(13.f, 7.f, 1.f));
    for (const glm::vec3& v : out.vertices) {
        // A centimetre in from the grid's edge, straight down.
        const glm::vec3 inwards(v.x < 9.f ? 0.01f : -0.01f, 0.f, v.z < -1.f ? 0.01f : -0.01f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(v + inwards + glm::vec3(0.f, 10.f, 0.f), glm::vec3(0.f, -1.f, 0.f), 20.f, hit));
        EXPECT_NEAR(hit.point.y, v.y, 0.02f);
        EXPECT_EQ(hit.collider.Get(), terrain);
    }
}

// One collider shape: the name used for the test, and a function that adds the collider to an
// object and returns it as its base type.
struct ShapeCase {
    const char* what;
    std::function<Collider*(GameObject&)> make;
};

class PhysicsStaticShapeTest : public PhysicsBodyTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PhysicsStaticShapeTest, EveryTriangleFacesOutOfTheShape) {
    GameObject* go = GameObject::Create("shape");
    // Position, rotation, uneven scale and an offset centre are combined so that an error in any
    // one of them moves or flips triangles. All are set before Refresh.
    go->transform()->SetPosition(glm::vec3(3.f, 1.f, -2.f));
    go->transform()->SetRotation(Transform::Euler(glm::vec3(10.f, 30.f, 0.f)));
    go->transform()->SetLocalScale(glm::vec3(1.f, 2.f, 1.5f));
    Collider* c = GetParam().make(*go);
    c->isStatic = true;
    c->center = glm::vec3(0.f, 0.5f, 0.f);
    c->Refresh();
    // A point inside the shape, in world space. The shapes are convex, so a triangle faces
    // outwards exactly when its normal points away from this point.
    const glm::vec3 middle = go->transform()->TransformPoint(c->center);
    StaticGeometry out;
    CollectStaticGeometry(out);
    // A box needs 12 triangles and is the coarsest of the shapes. The check also keeps the loop
    // below from passing on an empty result.
    ASSERT_GE(out.indices.size(), 12u * 3u);
    for (std::size_t i = 0; i < out.indices.size(); i += 3) {
        const glm::vec3 a = out.vertices[out.indices[i]], b = out.vertices[out.indices[i + 1]],
                        d = out.vertices[out.indices[i + 2]];
        const glm::vec3 normal = glm::cross(b - a, d - a);
        // Stops the test before the normal is normalised, which would divide by zero for a
        // triangle without area.
        ASSERT_GT(glm::length(normal), 1e-6f) << "triangle " << i / 3 << " has no area";
        EXPECT_GT(glm::dot(normal, (a + b + d) / 3.f - middle), 0.f) << "triangle " << i / 3 << " faces inwards";
        // What the bake sees is what rays hit: a line straight onto the triangle meets the shape there.
        const glm::vec3 centre = (a + b + d) / 3.f, out = glm::normalize(normal);
        RaycastHit hit;
        // Starts 2 m outside the triangle and ends 1 cm behind it, so the surface has to lie at
        // the triangle or in front of it. The direction out in this loop hides the geometry of the
        // same name.
        ASSERT_TRUE(Physics::Linecast(centre + out * 2.f, centre - out * 0.01f, hit)) << "triangle " << i / 3;
        // A curved surface bulges past its flat triangles, so the hit may come a few centimetres
        // early.
        EXPECT_LT(glm::distance(hit.point, centre), 0.06f) << "triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsStaticShapeTest,
    ::testing::Values(ShapeCase{"Box", [](GameObject& go) -> Collider* { return go.AddComponent<BoxCollider>(); }},
                      ShapeCase{"Sphere", [](GameObject& go) -> Collider* { return go.AddComponent<SphereCollider>(); }},
                      ShapeCase{"CapsuleAlongX",
                                [](GameObject& go) -> Collider* {
                                    auto* c = go.AddComponent<CapsuleCollider>();
                                    // 0 lays the capsule along x and 2 along z. The upright case
                                    // sets nothing and relies on the default.
                                    c->direction = 0;
                                    return c;
                                }},
                      ShapeCase{"CapsuleAlongY",
                                [](GameObject& go) -> Collider* { return go.AddComponent<CapsuleCollider>(); }},
                      ShapeCase{"CapsuleAlongZ",
                                [](GameObject& go) -> Collider* {
                                    auto* c = go.AddComponent<CapsuleCollider>();
                                    c->direction = 2;
                                    c->height = 3.f;
                                    return c;
                                }}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.what); });

// ---- prefabs

TEST_F(PhysicsBodyTest, PrefabsSetEveryPhysicsFieldBeforeTheCollidersJoinTheWorld) {
    // Nothing below steps the world or calls Refresh before casting rays, so the colliders must
    // have been given their prefab values by the time Instantiate returns.
    const auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({
      "name": "Arena", "components": [
        {"type": "TerrainCollider", "width": 2, "depth": 2, "cellSize": 10, "heights": [1, 1, 3, 3]},
        {"type": "BoxCollider", "isTrigger": true, "center": [5, 6, 5], "size": [2, 2, 2]}],
      "children": [
        {"name": "Gunner", "layer": "Enemy", "transform": {"position": [5, 2, 5]}, "components": [
           {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "direction": 1},
           {"type": "Rigidbody", "isKinematic": true, "mass": 70},
           {"type": "CharacterController", "radius": 0.3, "height": 1.5, "stepOffset": 0.2, "slopeLimit": 30,
            "collisionMask": 256}],
         "children": [{"name": "fire", "components": [
           {"type": "ParticleSystem", "isLooping": false, "duration": 0.5, "rateOverTime": 0, "startSpeed": 20,
            "bursts": [{"time": 0, "count": 6}, {"time": 0.25, "count": 4}], "startColor": [1, 0.4, 0, 1],
            "hasCollision": true, "collidesWith": 512, "playOnAwake": false}]}]}]})"),
                                         "Prefabs/Test/Arena");
    GameObject* arena = Instantiate(prefab);
    ASSERT_TRUE(arena);
    RaycastHit hit;
    // The heights rise from 1 at z = 0 to 3 at z = 10, so halfway, at z = 5, the ground is at 2.
    // The mask leaves out the gunner's layer.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(2.5f, 20.f, 5.f), glm::vec3(0.f, -1.f, 0.f), 50.f, hit, Layers::GetMask("Default")));
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3f) << "terrain at once, static by default";
    EXPECT_TRUE(arena->GetComponent<TerrainCollider>()->isStatic);
    EXPECT_EQ(hit.collider.Get(), arena->GetComponent<TerrainCollider>());
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f, 2.f, 5.f), glm::vec3(1.f, 0.f, 0.f), 50.f, hit));
    EXPECT_EQ(hit.gameObject()->name, "Gunner");
    // Bullet casts onto curved shapes to within a few millimetres.
    EXPECT_NEAR(hit.distance, 5.f - 0.4f, 5e-3f) << "the capsule's radius, not the controller's";
    // Triggers have to be asked for. The box is centred at x = 5 and 2 m wide, so its near face is
    // 4 m from the start.
    EXPECT_TRUE(Physics::Raycast(glm::vec3(0.f, 6.f, 5.f), glm::vec3(1.f, 0.f, 0.f), 50.f, hit,
                                 Physics::kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f) << "the trigger box, by its centre and size";

    const auto* controller = arena->GetComponentInChildren<CharacterController>();
    ASSERT_TRUE(controller);
    EXPECT_FLOAT_EQ(controller->stepOffset, 0.2f);
    EXPECT_FLOAT_EQ(controller->slopeLimit, 30.f);
    EXPECT_EQ(controller->collisionMask, 256u);
    EXPECT_FLOAT_EQ(arena->GetComponentInChildren<Rigidbody>()->mass, 70.f);

    // A copy of the live gun keeps its volley.
    GameObject* copy = Instantiate(arena->transform()->Find("Gunner/fire")->gameObject());
    // The copy is made from the object in the scene, not from the prefab, yet must carry the same
    // values. The size is asserted first because the second burst is then read by index.
    for (const auto* ps : {arena->GetComponentInChildren<ParticleSystem>(), copy->GetComponent<ParticleSystem>()}) {
        ASSERT_TRUE(ps);
        ASSERT_EQ(ps->bursts.size(), 2u);
        EXPECT_FLOAT_EQ(ps->bursts[1].time, 0.25f);
        EXPECT_EQ(ps->bursts[1].count, 4);
        EXPECT_FALSE(ps->isLooping);
        EXPECT_TRUE(ps->hasCollision);
        EXPECT_EQ(ps->collidesWith, 512u);
        EXPECT_EQ(ps->startColor, glm::vec4(1.f, 0.4f, 0.f, 1.f));
        // playOnAwake is false in the prefab, so neither the original nor the copy may start by
        // itself.
        EXPECT_FALSE(ps->isPlaying());
    }
}

// ---- rigidbodies

TEST_F(PhysicsBodyTest, ADynamicBodyFallsAndComesToRestOnTheGround) {
    Floor();
    auto* box = Add<BoxCollider>("crate", glm::vec3(0.f, 5.f, 0.f));
    auto* rb = box->gameObject()->AddComponent<Rigidbody>();
    // Half a second of earth-like gravity gives a fall of about 1.2 m and a speed near 4.9 m/s,
    // which clears both bounds while the crate is still in the air.
    Step(25);
    EXPECT_LT(box->transform()->position().y, 4.f);
    EXPECT_LT(rb->velocity().y, -3.f);
    Step(125);
    // The crate is 1 m high, so at rest its centre is half a metre above the floor's top.
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.f, 0.05f);
}

TEST_F(PhysicsBodyTest, KinematicBodiesStayWhereTheirTransformPutsThemUntilMadeDynamic) {
    Floor();
    auto* box = Add<BoxCollider>("crate", glm::vec3(0.f, 5.f, 0.f));
    auto* rb = box->gameObject()->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    Step(50);
    EXPECT_FLOAT_EQ(box->transform()->position().y, 5.f);
    // Changed on a live body with no Refresh: the steps that follow have to pick it up.
    rb->isKinematic = false;
    Step(50);
    EXPECT_LT(box->transform()->position().y, 4.f);
}

TEST_F(PhysicsBodyTest, ImpulsesAndVelocityMoveABodyWithoutGravity) {
    auto* ball = Add<SphereCollider>("ball", glm::vec3(0.f));
    auto* rb = ball->gameObject()->AddComponent<Rigidbody>();
    rb->mass = 2.f;
    rb->useGravity = false;
    // Applies the new mass before the impulse, whose effect depends on it.
    ball->Refresh();
    rb->AddForce(glm::vec3(4.f, 0.f, 0.f), ForceMode::Impulse);
    // An impulse changes velocity at once, before any step: 4 / 2 kg = 2 m/s. One second of steps
    // then moves the ball 2 m, with hardly any room for damping.
    EXPECT_NEAR(rb->velocity().x, 2.f, 1e-4f);
    Step(50);
    EXPECT_NEAR(ball->transform()->position().x, 2.f, 0.01f);
    EXPECT_NEAR(ball->transform()->position().y, 0.f, 1e-4f);
}

TEST_F(PhysicsBodyTest, RemovingTheRigidbodyLeavesAPlainColliderThatStaysPut) {
    auto* box = Add<BoxCollider>("crate", glm::vec3(0.f, 5.f, 0.f));
    auto* rb = box->gameObject()->AddComponent<Rigidbody>();
    Step(10);
    // The crate is in mid-fall here, so a body left behind in the world would go on moving it. rb
    // must not be used after this line.
    DestroyImmediate(rb);
    const float y = box->transform()->position().y;
    Step(20);
    EXPECT_FLOAT_EQ(box->transform()->position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f, 20.f, 0.f), glm::vec3(0.f, -1.f, 0.f), 50.f, hit));
    // Shows that the collider is still in the world, at the height where the fall ended: its top
    // is half a metre above its centre.
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}

TEST_F(PhysicsBodyTest, TheWorldLetsGoOfCollidersThatOutliveItsSteps) {
    // Colliders destroyed in every way, then the world goes with some still in it (ASan checks the rest).
    Floor();
    auto* a = Add<BoxCollider>("a", glm::vec3(0.f, 3.f, 0.f));
    a->gameObject()->AddComponent<Rigidbody>();
    Add<SphereCollider>("b", glm::vec3(1.f, 3.f, 0.f));
    auto* c = Add<MeshCollider>("c", glm::vec3(0.f));
    Step(3);
    // Goes at once, while Destroy on the next line is given steps in which to finish.
    DestroyImmediate(c);
    Destroy(a->gameObject());
    Step(3);
    // Four colliders were added and two destroyed, which leaves the floor and the sphere for the
    // world to release at the end.
    EXPECT_EQ(PhysicsWorld::Find(&world)->colliderCount(), 2u);
}

}  // namespace
}  // namespace eng::test
