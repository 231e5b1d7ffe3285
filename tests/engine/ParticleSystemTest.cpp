/*
 * Runs particle systems through frames of 0.1 s and checks how many particles live, where they are
 * and what they report on hitting colliders. The fixture builds the system on an inactive object
 * and keeps it in a shared pointer; a test then sets the fields, wakes the object and runs frames,
 * in that order, because waking can start playback. A frame first ages and moves what exists, so
 * particles born in it end it with age zero at the emitter. The collision tests prepare a wall and
 * a volley in front of it, and record hits through components on the gun's own object.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "tests/engine/WorldTestSupport.h"

namespace eng::test {
namespace {

// Counts particle hits per object name, like the gun's bullet handler.
class HitCounter : public Component {
public:
    std::vector<std::string> hits;
    // A null object is recorded as "-", so it shows up as a wrong name instead of crashing the
    // test.
    void OnParticleCollision(GameObject* other) override { hits.push_back(other ? other->name : "-"); }
};

class ParticleSystemTest : public WorldTest {
protected:
    // Returns the new system, so that a test can set its first field in the same statement, and
    // also points system at it for the lines that follow. The 100 s lifetime keeps particles from
    // expiring unless a test shortens it, so counts equal what was emitted. The fixed seed makes
    // random directions repeatable.
    ParticleSystem* System(bool playOnAwake = true) {
        GameObject* go = GameObject::Create("gun");
        go->SetActive(false);   // configured before it wakes, as a prefab would be
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->startLifetime = 100.f;
        ps->randomSeed = 7;
        system = ps;
        return ps;
    }
    void Wake() { system->gameObject()->SetActive(true); }
    // Frames of 0.1 s: 0.1 × 10 per second is one particle a frame, without rounding doubts.
    void Run(int frames) { Frames(frames, 0.1); }

    // Null until System() has run, and dangling once its object is destroyed.
    ParticleSystem* system = nullptr;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateOverGameTime) {
    System()->rateOverTime = 10.f;
    Wake();
    EXPECT_TRUE(system->isPlaying());
    Run(10);
    EXPECT_EQ(system->particleCount(), 10);
    Run(5);
    EXPECT_EQ(system->particleCount(), 15);
}

TEST_F(ParticleSystemTest, BurstsFireOnceAtTheirTimeInEveryCycle) {
    System()->rateOverTime = 0.f;
    system->duration = 1.f;
    // The second burst lies between two frame ends, so rounding cannot move it to another frame.
    // Frame 1 fires the 5, frame 5 passes 0.45 s and adds 3, frames 6 to 10 add nothing, and frame
    // 11 opens the next cycle with 5 more, making 13.
    system->bursts = {{0.f, 5}, {0.45f, 3}};
    Wake();
    Run(1);
    EXPECT_EQ(system->particleCount(), 5);
    Run(4);
    EXPECT_EQ(system->particleCount(), 8);
    Run(5);
    EXPECT_EQ(system->particleCount(), 8) << "the first cycle is over";
    Run(1);
    EXPECT_EQ(system->particleCount(), 13) << "the next one starts with its burst";
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsEmittingAndPlayingWhenItsParticlesAreGone) {
    System()->rateOverTime = 10.f;
    system->isLooping = false;
    system->duration = 0.5f;
    // Falls between two frame ends as well. After frame 5 the first particle is 0.4 s old and gone
    // while the second, at 0.3 s, lives. The fifth is born in frame 5 and gone by frame 9, which
    // is why four more frames empty the system.
    system->startLifetime = 0.35f;
    Wake();
    Run(5);
    EXPECT_EQ(system->particleCount(), 4) << "five emitted, the first lived out its 0.35 s";
    EXPECT_FALSE(system->isEmitting());
    // Emission is over, but a system that ran out by itself still counts as playing while
    // particles live.
    EXPECT_TRUE(system->isPlaying());
    Run(4);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isPlaying());
}

TEST_F(ParticleSystemTest, StopKeepsTheParticlesInFlightAndClearRemovesThem) {
    System()->rateOverTime = 10.f;
    Wake();
    Run(3);
    system->Stop();
    Run(3);
    EXPECT_EQ(system->particleCount(), 3);
    // Unlike a system that ran out by itself, a stopped one is not playing even with three
    // particles still in flight.
    EXPECT_FALSE(system->isPlaying());
    system->Clear();
    EXPECT_EQ(system->particleCount(), 0);
    system->Play();
    Run(2);
    EXPECT_EQ(system->particleCount(), 2);
}

TEST_F(ParticleSystemTest, ReactivatingTheObjectRestartsTheEffectFromNothing) {
    System()->rateOverTime = 0.f;
    system->bursts = {{0.f, 4}};
    system->duration = 10.f;
    Wake();
    Run(3);
    ASSERT_EQ(system->particleCount(), 4);
    system->gameObject()->SetActive(false);
    system->gameObject()->SetActive(true);
    // Activation clears the old particles and rewinds the time but emits nothing yet; the burst at
    // time 0 needs a frame to fire.
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FLOAT_EQ(system->time(), 0.f);
    Run(1);
    EXPECT_EQ(system->particleCount(), 4) << "the volley fires again";
}

TEST_F(ParticleSystemTest, WithoutPlayOnAwakeItWaitsForPlay) {
    System(false)->rateOverTime = 10.f;
    Wake();
    Run(3);
    EXPECT_EQ(system->particleCount(), 0);
    // Emit adds its particles at once, with no frame run and without Play.
    system->Emit(2);
    EXPECT_EQ(system->particleCount(), 2);
}

TEST_F(ParticleSystemTest, ParticlesStartAtTheEmitterWithinItsConeAndFallWithGravity) {
    System()->rateOverTime = 0.f;
    system->bursts = {{0.f, 50}};
    system->startSpeed = 4.f;
    system->coneAngle = 20.f;
    system->startSize = 0.3f;
    system->startColor = glm::vec4(1.f, 0.5f, 0.f, 1.f);
    system->gravityModifier = 1.f;
    system->transform()->SetPosition(glm::vec3(1.f, 2.f, 3.f));
    system->transform()->SetRotation(Transform::Euler(glm::vec3(0.f, 90.f, 0.f)));   // forward is +x
    Wake();
    Run(1);
    ASSERT_EQ(system->particleCount(), 50);
    for (const Particle& p : system->particles()) {
        // Exact equality works because these particles were born in the frame just run and have
        // not moved.
        EXPECT_EQ(p.position, glm::vec3(1.f, 2.f, 3.f));
        EXPECT_NEAR(glm::length(p.velocity), 4.f, 1e-4f);
        // The angle is measured from the axis to the cone's side: a direction 20° off forward has
        // a dot product of about 0.94, and a smaller angle gives more.
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(1.f, 0.f, 0.f)), std::cos(glm::radians(20.f)) - 1e-4f);
        EXPECT_EQ(p.size, 0.3f);
        EXPECT_EQ(p.color, glm::vec4(1.f, 0.5f, 0.f, 1.f));
    }
    // A copy, since the frames below change the system's own list. Pairing by index works because
    // nothing dies or is born in between.
    const std::vector<Particle> before = system->particles();
    Run(5);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Five frames are 0.5 s, so gravity adds half of its value whatever the starting velocity
        // was.
        EXPECT_NEAR(system->particles()[i].velocity.y - before[i].velocity.y, Physics::gravity.y * 0.5f, 1e-3f);
        EXPECT_NEAR(system->particles()[i].age, 0.5f, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayPutWhenTheEmitterMovesLocalOnesGoWithIt) {
    for (bool isWorldSpace : {true, false}) {
        System()->rateOverTime = 0.f;
        system->bursts = {{0.f, 1}};
        system->startSpeed = 0.f;
        system->isWorldSpace = isWorldSpace;
        Wake();
        Run(1);
        system->transform()->SetPosition(glm::vec3(5.f, 0.f, 0.f));
        Run(1);
        ASSERT_EQ(system->particleCount(), 1);
        const glm::vec3 p = system->particles()[0].position;
        // Local particles are stored relative to the emitter, so they must go through its
        // transform before they can be compared. World space ones are used as they are.
        const glm::vec3 world = isWorldSpace ? p : system->transform()->TransformPoint(p);
        EXPECT_EQ(world, isWorldSpace ? glm::vec3(0.f) : glm::vec3(5.f, 0.f, 0.f));
        // Removes this pass's gun before the next pass creates its own.
        DestroyImmediate(system->gameObject());
    }
}

class ParticleCollisionTest : public ParticleSystemTest {
protected:
    void SetUp() override {
        // A wall across +z, 5 m ahead of the gun, and a volley of 20 aimed straight at it.
        GameObject* wall = GameObject::Create("wall");
        // The wall is 1 m thick, so its front face is at z = 4.5 and its back at 5.5.
        wall->transform()->SetPosition(glm::vec3(0.f, 0.f, 5.f));
        auto* box = wall->AddComponent<BoxCollider>();
        box->size = glm::vec3(20.f, 20.f, 1.f);
        box->Refresh();
        System()->rateOverTime = 0.f;
        system->bursts = {{0.f, 20}};
        system->duration = 100.f;
        system->startSpeed = 10.f;
        // At 4.5 m the cone is about 0.8 m wide to each side, far inside the 20 m wall, so no
        // particle can miss it.
        system->coneAngle = 10.f;
        system->hasCollision = true;
        // The gun is still inactive here, so tests can change masks or add components before they
        // call Wake().
        counter = system->gameObject()->AddComponent<HitCounter>();
        relay = system->gameObject()->AddComponent<HitCounter>();
    }
    HitCounter* counter = nullptr;
    HitCounter* relay = nullptr;
};

TEST_F(ParticleCollisionTest, EachParticleThatHitsAColliderDiesAndReportsOnce) {
    Wake();
    Run(1);
    ASSERT_EQ(system->particleCount(), 20);
    // At 10 m/s a particle covers 1 m a frame, so ten frames would carry a missed hit well past
    // the wall.
    Run(10);
    EXPECT_EQ(system->particleCount(), 0) << "none passed the wall";
    EXPECT_EQ(counter->hits, std::vector<std::string>(20, "wall"));
    EXPECT_EQ(relay->hits, counter->hits) << "every component of the system's object hears it";
}

TEST_F(ParticleCollisionTest, ParticlesIgnoreTriggersAndLayersOutsideTheirMask) {
    GameObject::Find("wall")->layer = Layers::NameToLayer("Enemy");
    // Every layer except the wall's. The zone added below stands in the line of fire too, but as a
    // trigger.
    system->collidesWith = ~Layers::GetMask("Enemy");
    GameObject* zone = GameObject::Create("zone");
    zone->transform()->SetPosition(glm::vec3(0.f, 0.f, 2.f));
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = glm::vec3(20.f, 20.f, 1.f);
    box->isTrigger = true;
    box->Refresh();
    Wake();
    Run(11);
    EXPECT_TRUE(counter->hits.empty());
    EXPECT_EQ(system->particleCount(), 20);
    // Ten frames of flight give at least 10 × cos 10°, about 9.8 m, so all 20 have passed the
    // wall's back face.
    for (const Particle& p : system->particles()) EXPECT_GT(p.position.z, 5.5f);
}

TEST_F(ParticleCollisionTest, AHandlerMayDestroyTheSystemMidVolley) {
    class Destroyer : public Component {
    public:
        // Destroys the system's own object from inside the callback, while the rest of the volley
        // is still to be handled.
        void OnParticleCollision(GameObject*) override { DestroyImmediate(gameObject()); }
    };
    system->gameObject()->AddComponent<Destroyer>();
    // Ref turns false when its target is destroyed, whereas counter and system would be left
    // dangling and must not be used after the run.
    Ref<HitCounter> watched = counter;
    Wake();
    Run(11);
    EXPECT_FALSE(watched);
}

TEST_F(ParticleCollisionTest, TimeScaleZeroFreezesParticles) {
    Wake();
    Run(2);
    const std::vector<Particle> before = system->particles();
    world.clock().SetTimeScale(0.f);
    Run(20);
    ASSERT_EQ(system->particleCount(), static_cast<int>(before.size()));
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Exact equality: with the time scale at zero even a tiny drift would be an error.
        EXPECT_EQ(system->particles()[i].position, before[i].position);
        EXPECT_EQ(system->particles()[i].age, before[i].age);
    }
    EXPECT_TRUE(counter->hits.empty());
    world.clock().SetTimeScale(1.f);
    Run(10);
    EXPECT_EQ(counter->hits.size(), 20u);
}

}  // namespace
}  // namespace eng::test
