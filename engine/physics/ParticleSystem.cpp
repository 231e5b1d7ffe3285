/*
 * Simulates particles on the CPU, one step per Update that has game time to spend. A step moves,
 * ages and collides the particles in flight, then emits new ones along the cycle's clock, so a
 * fresh particle first moves in the next step. Collisions are gathered as object ids during the
 * move and reported at the very end, because the handlers may destroy anything, this system
 * included. The playing and emitting flags steer emission only; particles in flight are simulated
 * whatever they say.
 */
#include "engine/physics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

template <> struct FieldCodec<ParticleBurst> {
    static void Read(const nlohmann::json& j, ParticleBurst& out, FieldReader& reader) {
        if (!j.is_object()) ThrowFieldError("{\"time\":seconds,\"count\":n}", j);
        // Absent keys keep the defaults, and `out` is assigned only once both reads are done, so a
        // read that throws leaves it as it was.
        ParticleBurst burst;
        if (j.contains("time")) FieldCodec<float>::Read(j["time"], burst.time, reader);
        if (j.contains("count")) FieldCodec<int>::Read(j["count"], burst.count, reader);
        out = burst;
    }
    static nlohmann::json Write(const ParticleBurst& burst, FieldWriter&) {
        return {{"time", burst.time}, {"count", burst.count}};
    }
};

void ParticleSystem::Awake() {
    randomState_ = randomSeed != 0 ? randomSeed : Random::NextBits();
    // Zero is a fixed point of the xorshift steps: every draw from it would be 0.
    if (randomState_ == 0) randomState_ = 0x9e3779b97f4a7c15ull;
}

void ParticleSystem::OnEnable() {
    if (!playOnAwake) return;
    // Play() leaves existing particles alone, so starting from nothing needs the Clear() first.
    Clear();
    Play();
}

void ParticleSystem::OnDisable() {
    Clear();
    isPlaying_ = false;
    isEmitting_ = false;
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    if (dt > 0.f) Simulate(dt);
}

void ParticleSystem::Play() {
    // A call while emitting does not restart the cycle. After Stop() it does, from time 0, with
    // the older particles still in flight.
    if (isEmitting_) return;
    isPlaying_ = true;
    isEmitting_ = true;
    time_ = 0.f;
    emissionDebt_ = 0.f;
}

void ParticleSystem::Stop() {
    isPlaying_ = false;
    isEmitting_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

float ParticleSystem::NextRandom() {
    // xorshift64*: small, fast and the same on every platform.
    randomState_ ^= randomState_ >> 12;
    randomState_ ^= randomState_ << 25;
    randomState_ ^= randomState_ >> 27;
    // The shift keeps the top 24 bits, which a float holds exactly, so the largest result is (2^24
    // - 1) / 2^24 and never rounds up to 1.
    return static_cast<float>((randomState_ * 0x2545f4914f6cdd1dull) >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::Spawn() {
    // At the cap the new particle is dropped, not queued, and no older one makes room.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // Uniform over the cap of directions within coneAngle of forward (+z).
    const float cosEdge = std::cos(glm::radians(std::clamp(coneAngle, 0.f, 180.f)));
    // Equal steps of the cosine cover equal areas of the sphere, so drawing the angle itself would
    // crowd the axis. With coneAngle 90, cosEdge is 0 and a draw of 0.5 gives cosine 0.5, which is
    // 60 degrees off forward.
    const float cosTheta = 1.f - NextRandom() * (1.f - cosEdge);
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = glm::two_pi<float>() * NextRandom();
    glm::vec3 direction(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    Particle p;
    // In local space the particle keeps position 0 and the unrotated direction; the object's
    // transform is applied when it is used.
    if (isWorldSpace) {
        p.position = transform()->position();
        direction = transform()->rotation() * direction;
    }
    p.velocity = direction * startSpeed;
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::EmitDuring(float from, float to) {
    for (const ParticleBurst& burst : bursts) {
        // The window is half open, so neighbouring steps never share a burst: one at 0.1 s is left
        // out of 0 to 0.1 and fires in 0.1 to 0.2.
        if (burst.time >= from && burst.time < to) Emit(burst.count);
    }
    emissionDebt_ += std::max(rateOverTime, 0.f) * (to - from);
    // A hair of tolerance, so that 10 a second over 0.1 s is one particle despite rounding.
    const int due = static_cast<int>(emissionDebt_ + 1e-4f);
    // The fraction carries over. At 10 a second and 0.016 s steps the debt grows by 0.16; the
    // seventh step reaches 1.12, emits one particle and keeps 0.12.
    emissionDebt_ -= static_cast<float>(due);
    Emit(due);
}

void ParticleSystem::Simulate(float dt) {
    // Move, age and collide what is in flight.
    PhysicsWorld* physics = hasCollision ? PhysicsWorld::Find(World::Current()) : nullptr;
    if (physics) physics->SyncTransforms();
    PhysicsWorld::QueryFilter filter;
    filter.layerMask = collidesWith;
    // Gravity changes the velocity before the position uses it, so the path tested below is the
    // one really moved this step.
    const glm::vec3 pull = Physics::gravity * gravityModifier * dt;
    const Transform& t = *transform();
    std::vector<ObjectId> hitObjects;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        const glm::vec3 from = p.position;
        p.velocity += pull;
        p.position += p.velocity * dt;
        if (physics) {
            const glm::vec3 a = isWorldSpace ? from : t.TransformPoint(from);
            const glm::vec3 b = isWorldSpace ? p.position : t.TransformPoint(p.position);
            RaycastHit hit;
            if (physics->Raycast(a, b, filter, &hit)) {
                if (GameObject* other = hit.gameObject()) hitObjects.push_back(other->id());
                // The particle dies even when the hit has no object to report.
                continue;
            }
        }
        // Survivors are packed to the front in their old order. `kept` never passes `i`, so no
        // unread particle is overwritten.
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    // Emit on the cycle's clock.
    const float cycle = std::max(duration, 0.01f);
    float remaining = dt;
    // Rounding leftovers below kTimeTolerance do not start a new cycle.
    constexpr float kTimeTolerance = 1e-5f;
    for (int guard = 0; isEmitting_ && remaining > kTimeTolerance && guard < 1000; ++guard) {
        // A step is split at the cycle's end: with a duration of 5, time 4.9 and a step of 0.3, it
        // emits for 4.9 to 5 and then for 0 to 0.2.
        const float span = std::min(remaining, cycle - time_);
        EmitDuring(time_, time_ + span);
        time_ += span;
        remaining -= span;
        if (time_ >= cycle - kTimeTolerance) {
            if (isLooping) {
                time_ = 0.f;
            } else {
                time_ = cycle;
                isEmitting_ = false;
            }
        }
    }
    // A one-shot effect that ran out counts as playing until its last particle is gone.
    if (!isEmitting_ && particles_.empty()) isPlaying_ = false;

    // This must stay last: once the handlers have run, no member may be touched.
    if (!hitObjects.empty()) ReportCollisions(hitObjects);
}

void ParticleSystem::ReportCollisions(const std::vector<ObjectId>& hitObjects) {
    const ObjectId self = id();
    std::vector<ObjectId> receivers;
    // Ids are copied first because a handler may add or remove components, which would upset a
    // loop over the live list.
    for (const auto& c : gameObject()->components()) receivers.push_back(c->id());
    for (ObjectId hitObject : hitObjects) {
        for (ObjectId receiverId : receivers) {
            auto* receiver = static_cast<Component*>(ObjectTable::Resolve(receiverId));
            if (!receiver || !receiver->isActiveAndEnabled() || receiver->isDestroyScheduled()) continue;
            // Looked up again for each receiver, since an earlier handler may have destroyed the
            // object; later receivers then get nullptr.
            auto* other = static_cast<GameObject*>(ObjectTable::Resolve(hitObject));
            World::Guarded(receiver, "OnParticleCollision", [&] { receiver->OnParticleCollision(other); });
            // A handler may have destroyed this system outright.
            if (!ObjectTable::Resolve(self)) return;
        }
    }
}

ENG_REGISTER_COMPONENT(ParticleSystem)
    .Field("duration", &ParticleSystem::duration)
    .Field("isLooping", &ParticleSystem::isLooping)
    .Field("playOnAwake", &ParticleSystem::playOnAwake)
    .Field("startLifetime", &ParticleSystem::startLifetime)
    .Field("startSpeed", &ParticleSystem::startSpeed)
    .Field("startSize", &ParticleSystem::startSize)
    .Field("startColor", &ParticleSystem::startColor)
    .Field("gravityModifier", &ParticleSystem::gravityModifier)
    .Field("isWorldSpace", &ParticleSystem::isWorldSpace)
    .Field("maxParticles", &ParticleSystem::maxParticles)
    .Field("randomSeed", &ParticleSystem::randomSeed)
    .Field("rateOverTime", &ParticleSystem::rateOverTime)
    .Field("bursts", &ParticleSystem::bursts)
    .Field("coneAngle", &ParticleSystem::coneAngle)
    .Field("hasCollision", &ParticleSystem::hasCollision)
    .Field("collidesWith", &ParticleSystem::collidesWith);

}  // namespace eng
