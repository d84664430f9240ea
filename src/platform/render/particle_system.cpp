/*
 * Simulates a fixed pool of particles whose live entries stay packed at the front, count_ of them.
 * Each Update, while drawing is on, hands the frame time to Simulate, which ages and moves the
 * particles first and then turns the emission rates into whole new ones through Emit and EmitOne.
 * Play must run, directly or from Awake, before the rates emit; a direct Emit call works even on a
 * stopped system.
 */
#include "platform/render/particle_system.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"
#include "platform/render/render_driver.h"
#include "platform/render/render_registry.h"

namespace rj {

namespace {
// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
float Uniform01(XoshiroRandom& rng) { return static_cast<float>(rng.NextU32() >> 8) * (1.0f / 16777216.0f); }
}  // namespace

ParticleSystem::ParticleSystem(int maxParticles) : pool_(static_cast<size_t>(maxParticles > 0 ? maxParticles : 0)) {}

void ParticleSystem::SetMaxParticles(int n) {
  pool_.assign(static_cast<size_t>(n > 0 ? n : 0), Particle{});
  count_ = 0;
}

void ParticleSystem::Play() {
  // A paused system still counts as playing, so Play then only lifts the pause and keeps the cycle
  // time and fractional credit.
  if (!playing_) {
    cycleTime_ = 0.0f;
    emitCredit_ = 0.0f;
    hasLastPosition_ = false;
  }
  playing_ = true;
  emitting_ = true;
  paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  paused_ = false;
  if (clear) Clear();
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && count_ < maxParticles(); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (count_ >= maxParticles()) return;
  // A direction inside the cone and a start point on its base disc, in local space.
  const float twoPi = 2.0f * Mathf::PI;
  const float spin = Uniform01(rng_) * twoPi;
  const float tilt = Uniform01(rng_) * shapeAngle_ * Mathf::Deg2Rad;
  const Vector3 dirLocal{std::sin(tilt) * std::cos(spin), std::sin(tilt) * std::sin(spin), std::cos(tilt)};
  // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
  // which encloses a quarter of the area.
  const float r = shapeRadius_ * std::sqrt(Uniform01(rng_));
  const float a = Uniform01(rng_) * twoPi;
  const Vector3 startLocal{r * std::cos(a), r * std::sin(a), 0.0f};

  Particle& p = pool_[static_cast<size_t>(count_++)];
  if (space_ == ParticleSimulationSpace::World) {
    const Transform& t = transform();
    p.position = t.TransformPoint(startLocal);
    p.velocity = t.TransformDirection(dirLocal) * startSpeed_;
  } else {
    p.position = startLocal;
    p.velocity = dirLocal * startSpeed_;
  }
  p.startColor = startColor_;
  p.startSize = startSize_;
  p.age = 0.0f;
  p.lifetime = startLifetime_;
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0.0f) return;
  // Age and move; dead particles are replaced by the last live one.
  const Vector3 gravity = Vector3{0, -9.81f, 0} * gravityModifier_;
  for (int i = 0; i < count_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put, since the particle moved into this slot has not been aged in this
      // step yet.
      p = pool_[static_cast<size_t>(--count_)];
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_ || !emitting_) return;
  cycleTime_ += dt;
  float credit = emitCredit_ + rateOverTime_ * dt;
  const Vector3 here = transform().position();
  if (hasLastPosition_ && rateOverDistance_ > 0.0f) credit += rateOverDistance_ * Vector3::Distance(here, lastPosition_);
  lastPosition_ = here;
  hasLastPosition_ = true;
  // From zero credit, 10 per second and a dt of 0.25 give 2.5: two are emitted and 0.5 carries
  // over. Particles a full pool turns away are not carried.
  const int whole = static_cast<int>(std::floor(credit));
  Emit(whole);
  emitCredit_ = credit - static_cast<float>(whole);
  if (!loop_ && cycleTime_ >= duration_) {
    // A one-shot cycle has ended: no more emission, live particles play out.
    emitting_ = false;
    playing_ = false;
  }
}

Color ParticleSystem::ColorOf(const Particle& p) const { return Color::Lerp(p.startColor, endColor_, p.normalizedAge()); }

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.startSize * Mathf::LerpUnclamped(1.0f, endSizeFactor_, p.normalizedAge());
}

void ParticleSystem::Awake() {
  if (playOnAwake_) Play();
}

void ParticleSystem::OnEnable() { RenderRegistry<ParticleSystem>::Add(this); }

void ParticleSystem::OnDisable() { RenderRegistry<ParticleSystem>::Remove(this); }

void ParticleSystem::Update() {
  if (RenderDriver::drawing()) Simulate(Time::deltaTime());
}

const std::vector<ParticleSystem*>& ParticleSystem::all() { return RenderRegistry<ParticleSystem>::all(); }

}  // namespace rj
