/*
 * Spawns, ages, moves and retires particles, keeping the living ones packed in one vector in order
 * of emission. Update feeds the frame time to Simulate, which first advances existing particles
 * and then, while playing, walks along the emission cycle. The continuous rate and the bursts both
 * go through Emit to Spawn, which enforces the particle limit. cycleTime_, emitCarry_ and
 * burstFired_ carry the cycle's progress from one call to the next.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/render_world.h"

namespace sky {
namespace {
constexpr float kGravity = 9.81f;

// Hashes the position rounded to hundredths, so emitters at the same rounded spot repeat the same
// sequence. Never returns 0, on which xorshift would stay stuck and which rng_ uses for "not
// seeded".
uint32_t SeedFromPosition(const Vector3& p) {
    uint32_t h = 0x9e3779b9u;
    for (int i = 0; i < 3; ++i) {
        h ^= static_cast<uint32_t>(static_cast<int32_t>(std::lround(p[i] * 100.f))) + 0x7f4a7c15u + (h << 6) +
             (h >> 2);
    }
    return h ? h : 1u;
}
}  // namespace

void ParticleSystem::OnEnable() {
    RenderWorld::Get().Add(this);
    // playOnAwake counts only the first time; enabling again later leaves the playing state as it
    // was.
    if (!everEnabled_) {
        everEnabled_ = true;
        if (playOnAwake) Play();
    }
}

void ParticleSystem::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(this);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

float ParticleSystem::Rand01() {
    // A private xorshift32: cosmetic effects must not shift the game's random sequence. Seeded on
    // first use, so a scene can set `seed` (or place the emitter) before anything is emitted.
    if (rng_ == 0) rng_ = seed ? seed : SeedFromPosition(transform().position());
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 to just under 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

float ParticleSystem::RandRange(const FloatRange& r) { return r.min + (r.max - r.min) * Rand01(); }

void ParticleSystem::Play() {
    if (playing_) return;
    // Only a finished cycle is rewound; one halted by Stop resumes where it was, with its fired
    // bursts still marked.
    if (!loop && cycleTime_ >= duration) {
        cycleTime_ = 0;
        emitCarry_ = 0;
        burstFired_.assign(bursts.size(), false);
    }
    playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitCarry_ = 0;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Restart() {
    Clear();
    cycleTime_ = 0;
    emitCarry_ = 0;
    burstFired_.assign(bursts.size(), false);
    // Play returns at once if this is still true.
    playing_ = false;
    Play();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // At the limit the particle is skipped, not queued, and no random numbers are used up.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    // A direction inside the cone around +Y, uniform over the cap's area.
    const float cosMax = std::cos(glm::radians(Clamp(coneAngle, 0.f, 180.f)));
    // Equal steps in cosine cover equal areas of the sphere. With a 90 degree cone cosMax is about
    // 0, so a draw of 0.25 gives cosT = 0.75.
    const float cosT = 1.f - Rand01() * (1.f - cosMax);
    const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    const float phi = Rand01() * 6.2831853f;
    Vector3 dir(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
    Vector3 pos(0, 0, 0);
    if (shapeRadius > 0) {
        // The square root spreads points evenly over the disc: a draw of 0.25 lands at half the
        // radius, which encloses a quarter of the area.
        const float r = shapeRadius * std::sqrt(Rand01());
        const float a = Rand01() * 6.2831853f;
        pos = Vector3(r * std::cos(a), 0, r * std::sin(a));
    }
    Particle p;
    if (worldSpace) {
        const Transform& t = transform();
        pos = t.TransformPoint(pos);
        // Rotation only, so the emitter's scale does not change the speed.
        dir = t.rotation() * dir;
    }
    p.position = pos;
    p.velocity = dir * RandRange(startSpeed);
    // Kept above zero because ColorOf and SizeOf divide by it.
    p.lifetime = std::max(1e-3f, RandRange(startLifetime));
    p.size = RandRange(startSize);
    p.color = startColor;
    particles_.push_back(p);
}

// Both ends of the range count, so a burst on the border of two steps is seen twice; its flag
// makes it fire once per cycle.
void ParticleSystem::FireBursts(float from, float to) {
    if (burstFired_.size() != bursts.size()) burstFired_.assign(bursts.size(), false);
    for (size_t i = 0; i < bursts.size(); ++i) {
        if (burstFired_[i]) continue;
        if (bursts[i].time >= from && bursts[i].time <= to) {
            burstFired_[i] = true;
            Emit(bursts[i].count);
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // 1. Age and move the living particles; the dead leave (order is kept for stable drawing).
    const Vector3 gravity(0, -kGravity * gravityModifier, 0);
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 stops a long step from reversing
    // it.
    const float keep = drag > 0 ? std::max(0.f, 1.f - drag * dt) : 1.f;
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        // w never passes i, so compacting in place overwrites no particle still to be read.
        particles_[w++] = p;
    }
    particles_.resize(w);

    // 2. Emit along the cycle: bursts as their time is reached, and the continuous rate.
    if (!playing_) return;
    const float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    // The first step of a cycle also fires bursts set at time 0.
    FireBursts(cycleTime_, cycleTime_);
    // One pass per cycle touched: with a looping duration of 1 and dt 2.5 from time 0, the steps
    // are 1, 1 and 0.5.
    while (playing_) {
        const float step = std::min(remaining, cycle - cycleTime_);
        emitCarry_ += std::max(0.f, emissionRate) * step;
        const int n = static_cast<int>(emitCarry_);
        // Keeps the fraction for later: at rate 10, two steps of 0.0625 s add up to 1.25, so one
        // particle appears and 0.25 stays.
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        FireBursts(cycleTime_, cycleTime_ + step);
        cycleTime_ += step;
        remaining -= step;
        if (cycleTime_ < cycle) break;
        if (!loop) {
            cycleTime_ = cycle;
            playing_ = false;
            break;
        }
        cycleTime_ = 0;
        burstFired_.assign(bursts.size(), false);
        if (remaining <= 0) {
            // The step ended exactly on the border, so the new cycle's bursts at time 0 fire now;
            // their flags keep the next call from repeating them.
            FireBursts(0, 0);
            break;
        }
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    // Local particles go through the emitter's current transform on every query, which is what
    // makes them follow it.
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const Color over = Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, p.age / p.lifetime);
    return {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.size * Lerp(1.f, sizeOverLifetimeEnd, p.age / p.lifetime);
}

}  // namespace sky
