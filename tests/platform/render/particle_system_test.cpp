/*
 * Checks that particles and trails stay within fixed sizes and age by the time they are given.
 * Most tests call Simulate or Sample directly with chosen steps, so the expected counts can be
 * worked out by hand. The last test runs engine frames instead, with drawing switched off, and
 * then checks that a process reset switches it back on.
 */
#include <gtest/gtest.h>

#include "platform/engine/process_state.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_driver.h"
#include "platform/render/trail_renderer.h"
#include "render_fixture.h"

namespace rj::test {
namespace {

class ParticleTest : public RenderTest {};

TEST_F(ParticleTest, PoolIsBoundedAndNeverReallocated) {
  ParticleSystem& ps = GameObject::Create("Sparks").AddComponent<ParticleSystem>(16);
  // Each 0.1 s step asks for 100 particles from a pool of 16, so the pool fills in the first step.
  // Over the 1 s loop, particles also die after 0.5 s and their slots are used again.
  ps.SetRateOverTime(1000.0f);
  ps.SetStartLifetime(0.5f);
  ASSERT_TRUE(ps.isPlaying()) << "plays on awake by default";
  const Particle* pool = ps.particles();
  for (int i = 0; i < 10; ++i) {
    ps.Simulate(0.1f);
    EXPECT_LE(ps.particleCount(), 16);
    EXPECT_EQ(ps.particles(), pool);
  }
  EXPECT_EQ(ps.particleCount(), 16) << "a full pool skips new particles";

  ps.Stop();
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.IsAlive()) << "stopping lets live particles finish";
  // Longer than the 0.5 s lifetime, so even a particle born in the last step is gone.
  ps.Simulate(0.6f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, EmissionRateAndOneShotCycle) {
  ParticleSystem& ps = GameObject::Create("Puff").AddComponent<ParticleSystem>(1000);
  ps.SetLoop(false);
  // Slightly under 1 s, so the twentieth step passes the end even if the sum of the steps is
  // rounded down. Each step emits 20 * 0.05 = 1 particle, 20 in all.
  ps.SetDuration(0.99f);
  ps.SetRateOverTime(20.0f);
  // Outlasts the 1.5 s simulated here, so the particle count equals the number emitted.
  ps.SetStartLifetime(10.0f);
  for (int i = 0; i < 10; ++i) ps.Simulate(0.05f);  // 0.5 s
  EXPECT_EQ(ps.particleCount(), 10) << "20 per second, with the fraction carried between steps";
  for (int i = 0; i < 20; ++i) ps.Simulate(0.05f);  // past the 1 s cycle
  EXPECT_EQ(ps.particleCount(), 20);
  EXPECT_FALSE(ps.isPlaying()) << "a one-shot cycle ends after its duration";
}

TEST_F(ParticleTest, TrailRingDropsOldAndExpiredPoints) {
  GameObject& car = GameObject::Create("Car");
  TrailRenderer& trail = car.AddComponent<TrailRenderer>(4);
  trail.SetTime(1.0f);
  trail.SetMinVertexDistance(0.5f);
  for (int i = 0; i < 6; ++i) {
    car.transform().SetPosition({0, 0, static_cast<float>(i)});
    // Samples fall at 0 to 0.5 s, with z equal to the index. The ring of four keeps the last ones,
    // z = 2 to 5, taken at 0.2 to 0.5 s.
    trail.Sample(0.1f * i);
  }
  ASSERT_EQ(trail.positionCount(), 4) << "bounded by the ring";
  EXPECT_EQ(trail.GetPoint(0).position.z, 2.0f);
  EXPECT_EQ(trail.GetPoint(3).position.z, 5.0f);
  trail.Sample(0.5f);
  EXPECT_EQ(trail.positionCount(), 4) << "standing still adds nothing";
  trail.Sample(1.35f);  // points from before 0.35 s expire
  // The points from 0.2 and 0.3 s are too old; those from 0.4 and 0.5 s stay.
  EXPECT_EQ(trail.positionCount(), 2);
  trail.SetEmitting(false);
  trail.Sample(5.0f);
  EXPECT_EQ(trail.positionCount(), 0);
}

// A run that draws nothing leaves particles and trail points alone in its
// frames; the process reset draws again.
TEST_F(ParticleTest, FramesWithoutDrawingMoveNoParticlesAndRecordNoTrail) {
  GameObject& car = GameObject::Create("Car");
  ParticleSystem& ps = car.AddComponent<ParticleSystem>(100);
  ps.SetRateOverTime(100.0f);
  TrailRenderer& trail = car.AddComponent<TrailRenderer>(8);
  // With no minimum distance, each move in a drawn frame would add a point, so a count that stays
  // at 1 shows that sampling stopped.
  trail.SetMinVertexDistance(0.0f);
  Frame();
  const int particles = ps.particleCount();
  ASSERT_GT(particles, 0);
  ASSERT_EQ(trail.positionCount(), 1);
  const Vector3 first = ps.particles()[0].position;

  RenderDriver::SetDrawing(false);
  for (int i = 0; i < 3; ++i) {
    car.transform().SetPosition({0, 0, 1.0f + i});
    Frame();
  }
  EXPECT_EQ(ps.particleCount(), particles);
  EXPECT_EQ(ps.particles()[0].position.z, first.z);
  EXPECT_EQ(trail.positionCount(), 1);
  EXPECT_TRUE(ps.isPlaying()) << "the play state is the game's; only the particles stop";

  ResetProcessState();
  EXPECT_TRUE(RenderDriver::drawing());
}

}  // namespace
}  // namespace rj::test
