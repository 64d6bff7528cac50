/*
 * Steps particle systems through hand-picked time spans and checks how many particles live, how
 * they move and how they look. Most tests call Simulate directly, so a count can be worked out
 * from burst times, emission rate and lifetime; one runs engine frames to cover waking and the
 * game clock. Settings are changed on the system after it is made and take effect from the next
 * step or emission.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

class ParticleTest : public test::EngineFixture {
protected:
    // Gives a system that emits nothing by itself: the rate is 0 and there are no bursts until a
    // test sets them. Each particle lives exactly 1 s within a 2 s cycle, and the fixed seed makes
    // runs repeatable.
    ParticleSystem* MakeSystem(bool play = true) {
        // The description is in place before the system wakes, as a scene would want it.
        return Make("Fx")->AddComponent<ParticleSystem>(ParticleDesc{
            .duration = 2.f, .playOnAwake = play, .startLifetime = {1.f, 1.f}, .emissionRate = 0, .seed = 7});
    }
};

TEST_F(ParticleTest, BurstsFireOncePerCycleAtTheirTime) {
    ParticleSystem* ps = MakeSystem();
    ps->bursts = {{0.f, 30}, {0.5f, 5}};
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 30) << "a burst fires once per cycle";
    ps->Simulate(0.35f);  // crosses 0.5
    EXPECT_EQ(ps->particleCount(), 35);
    // Particles start at age 0 at the end of the step that emits them: the first 30 are 0.45 s old.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 5);
    // The 5 particles came at 0.55 s, so at 1.65 s they are 1.1 s old and gone.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Simulate(0.5f);  // 1.65 s + 0.5: the loop wraps at 2 s and the t = 0 burst fires again
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, NonLoopingSystemStopsAfterOneCycle) {
    ParticleSystem* ps = MakeSystem();
    ps->loop = false;
    ps->bursts = {{0.f, 10}};
    // 3 s in total: the cycle ends at 2 s, and the particles from the first step have died well
    // before.
    for (int i = 0; i < 30; ++i) ps->Simulate(0.1f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isAlive());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();  // a finished system starts a new cycle
    ps->Simulate(0.01f);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, RestartClearsAndRewindsTheCycle) {
    ParticleSystem* ps = MakeSystem();
    ps->bursts = {{0.f, 12}};
    ps->emissionRate = 20;
    ps->Simulate(0.5f);
    // 12 from the burst plus 0.5 s * 20 from the rate.
    ASSERT_EQ(ps->particleCount(), 12 + 10);
    ps->Restart();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FLOAT_EQ(ps->time(), 0.f);
    ps->Simulate(0.06f);
    // 0.06 s * 20 = 1.2, of which one whole particle is emitted. No Play is needed, as Restart
    // leaves the system running.
    EXPECT_EQ(ps->particleCount(), 12 + 1) << "the burst fires again after a restart";
}

TEST_F(ParticleTest, EmissionRateAndCap) {
    ParticleSystem* ps = MakeSystem();
    ps->emissionRate = 30;
    ps->startLifetime = {10, 10};
    ps->duration = 10;
    // Each step is worth 30 / 60 = 0.5 particle, so the fraction has to carry over between steps;
    // rounding down each time would never emit anything. The tolerance of 1 allows for rounding in
    // that sum.
    for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60.f);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    ps->maxParticles = 40;
    for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60.f);
    // Nothing dies within the 10 s lifetime, so without the cap there would be about 60.
    EXPECT_EQ(ps->particleCount(), 40);
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutUnlessCleared) {
    ParticleSystem* ps = MakeSystem();
    ps->bursts = {{0.f, 8}};
    ps->Simulate(0.1f);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());
    // The particles are only 0.2 s old after this step, so all 8 must still be there.
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, PlaysOnAwakeAndFollowsGameTime) {
    ParticleSystem* idle = MakeSystem(false);
    idle->bursts = {{0.f, 4}};
    ParticleSystem* ps = MakeSystem(true);
    ps->bursts = {{0.f, 4}};
    ps->gravityModifier = 1;
    // With no starting speed, gravity alone can move the particles.
    ps->startSpeed = {0, 0};
    // Particles appear at the end of a step, so it takes a second frame for them to fall.
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_EQ(idle->particleCount(), 0) << "playOnAwake off waits for Play";
    const float y = ps->WorldPosition(ps->particles()[0]).y;
    EXPECT_LT(y, 0) << "gravity pulls down";
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_FLOAT_EQ(ps->WorldPosition(ps->particles()[0]).y, y) << "a stopped clock freezes particles";
}

TEST_F(ParticleTest, ColourAndSizeChangeOverLifetime) {
    ParticleSystem* ps = MakeSystem();
    ps->startColor = {1, 0.5f, 0, 1};
    ps->colorOverLifetimeEnd = {1, 1, 1, 0};
    ps->startSize = {2, 2};
    ps->sizeOverLifetimeEnd = 0.5f;
    // Emit adds the particle at once, so the next step brings it to exactly half its life.
    ps->Emit(1);
    ps->Simulate(0.5f);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-4f);
    // The end colour multiplies the start colour: green stays at 0.5 * 1. Blending towards the end
    // colour itself would give 0.75.
    EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 1e-4f);
    // The end size is a factor too: halfway it is 0.75, and 2 * 0.75 = 1.5.
    EXPECT_NEAR(ps->SizeOf(p), 1.5f, 1e-4f);
}

TEST_F(ParticleTest, EmitsAlongTheObjectsUpAxisWithinTheCone) {
    ParticleSystem* ps = MakeSystem();
    ps->coneAngle = 10;
    // At speed 1 the velocity is a unit vector, so its dot product with the up axis is the cosine
    // of the angle between them. The cone angle is measured from the axis to the edge.
    ps->startSpeed = {1, 1};
    ps->transform().SetEulerAngles({90, 0, 0});  // pitch down 90: up turns to +Z
    ps->Emit(200);
    for (const Particle& p : ps->particles()) {
        ASSERT_NEAR(glm::length(p.velocity), 1.f, 1e-4f);
        ASSERT_GE(glm::dot(p.velocity, ps->transform().up()), std::cos(glm::radians(10.f)) - 1e-4f);
    }
    // Confirms that the object really was turned, so the loop did not just test the default upward
    // spray.
    EXPECT_GT(ps->transform().up().z, 0.99f);
}

TEST_F(ParticleTest, SameSeedSameSpray) {
    ParticleSystem* a = MakeSystem();
    ParticleSystem* b = MakeSystem();
    a->coneAngle = b->coneAngle = 40;
    a->Emit(20);
    b->Emit(20);
    // Exact equality holds because each system draws from its own random sequence. With a shared
    // one, `b` would continue where `a` stopped.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
}

}  // namespace
}  // namespace sky
