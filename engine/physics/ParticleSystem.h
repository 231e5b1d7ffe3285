#pragma once
// Particles simulated on game time (they freeze at time scale 0); the renderer reads
// particles() and draws them. Each cycle of `duration` seconds emits `rateOverTime` particles
// a second plus the `bursts` at their times, again and again while `isLooping`. A particle
// starts at the object's position heading along its forward axis (within `coneAngle`
// degrees of it) and falls with gravity × gravityModifier.
//
// With hasCollision, a particle whose path this frame crosses a collider on a layer in
// `collidesWith` (triggers aside) dies there, and every active component of this object
// receives OnParticleCollision(that collider's object): one call per particle.
//
// playOnAwake plays whenever the object becomes active, from nothing: switching the object
// off and on again restarts the effect (a gun's volley).

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.f;
    int count = 0;
};

struct Particle {
    glm::vec3 position{0.f};   // world space, or the object's local space when not isWorldSpace
    glm::vec3 velocity{0.f};   // m/s, in the same space
    float age = 0.f;           // seconds of game time since it was emitted
    float lifetime = 0.f;      // seconds it lives
    float size = 1.f;          // metres
    glm::vec4 color{1.f};      // red, green, blue, alpha in 0..1
};

class ParticleSystem : public Component {
public:
    // ---- main
    float duration = 5.f;          // seconds per cycle
    bool isLooping = true;
    bool playOnAwake = true;
    float startLifetime = 5.f;     // seconds
    float startSpeed = 5.f;        // m/s
    float startSize = 1.f;         // metres
    glm::vec4 startColor{1.f};
    float gravityModifier = 0.f;   // times Physics::gravity
    bool isWorldSpace = true;      // particles stay where they were emitted when the object moves
    int maxParticles = 1000;
    std::uint32_t randomSeed = 0;  // 0: a seed from the game's generator when created

    // ---- emission and shape
    float rateOverTime = 10.f;     // particles per second
    std::vector<ParticleBurst> bursts;
    float coneAngle = 25.f;        // degrees between the forward axis and the edge of the spread

    // ---- collision
    bool hasCollision = false;
    std::uint32_t collidesWith = 0xffffffffu;   // layer mask

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void Play();
    // Stops emitting; the particles in flight live out their lives.
    void Stop();
    // Removes every particle.
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return isPlaying_; }
    bool isEmitting() const { return isEmitting_; }
    float time() const { return time_; }   // seconds into the current cycle
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

private:
    // Advances the particles and the emission by `dt` seconds of game time.
    void Simulate(float dt);
    void EmitDuring(float from, float to);
    void Spawn();
    float NextRandom();   // uniform in [0, 1)
    void ReportCollisions(const std::vector<ObjectId>& hitObjects);

    std::vector<Particle> particles_;
    float time_ = 0.f;
    float emissionDebt_ = 0.f;     // particles due from the rate but not emitted yet
    bool isPlaying_ = false;
    bool isEmitting_ = false;
    std::uint64_t randomState_ = 0;
};

}  // namespace eng
