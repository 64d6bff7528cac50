#pragma once
// CPU-simulated particles drawn as camera-facing quads: fountains, smoke, sparks, star bursts.
// Emission leaves along the object's up axis (+Y) within a cone. Simulation runs on game time in
// Update, so a time scale of 0 freezes it.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/ui_draw_list.h"

namespace sky {

struct FloatRange {
    float min = 1, max = 1;
};

// `count` particles at once when a cycle reaches `time` seconds.
struct ParticleBurst {
    float time = 0;
    int count = 10;
};

struct Particle {
    Vector3 position;  // world space, or the emitter's space when worldSpace is false
    Vector3 velocity;
    float age = 0, lifetime = 1;
    float size = 1;
    Color color;
};

// How a particle system looks and emits, with defaults for the fields left out; create one with
// designated initialisers: AddComponent<ParticleSystem>(ParticleDesc{.emissionRate = 24, .seed = 5}).
struct ParticleDesc {
    // Main.
    float duration = 5.f;  // seconds per cycle
    bool loop = true;
    bool playOnAwake = true;             // start playing when first enabled
    FloatRange startLifetime{2.f, 2.f};  // seconds
    FloatRange startSpeed{5.f, 5.f};     // metres per second
    FloatRange startSize{0.3f, 0.3f};    // metres
    Color startColor = Color::White();
    float gravityModifier = 0;  // multiples of 9.81 m/s^2, downwards
    float drag = 0;             // share of speed lost per second
    int maxParticles = 1000;
    bool worldSpace = true;  // false: particles move with the emitter
    // Emission.
    float emissionRate = 10.f;  // particles per second while playing
    std::vector<ParticleBurst> bursts{};
    // Shape: a cone around the object's up axis, from a disc of `shapeRadius`.
    float coneAngle = 25.f;  // degrees from the axis
    float shapeRadius = 0;
    // Over the lifetime: colour and size at the end of life, blended from the start values.
    Color colorOverLifetimeStart = Color::White();  // multiplies startColor
    Color colorOverLifetimeEnd = {1, 1, 1, 0};
    float sizeOverLifetimeEnd = 1.f;  // multiplies the start size
    // Look.
    TextureId texture = 0;  // 0: a soft round dot
    bool additive = false;
    uint32_t seed = 0;  // 0: derived from the emitter's start position
};

// The settings are public fields (the description it was made from), free to change while it runs.
class ParticleSystem : public Component, public ParticleDesc {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(const ParticleDesc& desc) : ParticleDesc(desc) {}

    // Start emitting; a finished non-looping system starts a new cycle.
    void Play();
    // Stop emitting; living particles fade out unless `clear`.
    void Stop(bool clear = false);
    // Remove every particle.
    void Clear();
    // Back to the start: clear, rewind the cycle (bursts fire again) and play.
    void Restart();
    // Spawn `count` particles now.
    void Emit(int count);
    // Advance the simulation by `dt` seconds (Update calls it with the frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    // Return true while playing or while particles remain.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Return seconds into the current cycle.
    float time() const { return cycleTime_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Return a particle's position in world space.
    Vector3 WorldPosition(const Particle& p) const;
    // Return a particle's colour and size at its age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class RenderWorld;
    float Rand01();
    float RandRange(const FloatRange& r);
    void Spawn();
    void FireBursts(float from, float to);

    std::vector<Particle> particles_;
    std::vector<bool> burstFired_;
    float cycleTime_ = 0, emitCarry_ = 0;
    uint32_t rng_ = 0;
    int worldIndex_ = -1;
    bool playing_ = false, everEnabled_ = false;
};

}  // namespace sky
