#pragma once
// ParticleSystem: emits particles from a cone at its object and moves them
// each frame. Particles live in a pool sized once (maxParticles), so a
// running system never allocates; when the pool is full new ones are skipped.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/math/vector.h"

namespace rj {

/// One live particle.
struct Particle {
  /// World position (world simulation space) or local to the system's object.
  Vector3 position;
  /// Metres per second, in the same space as position.
  Vector3 velocity;
  Color startColor;
  float startSize = 1.0f;
  /// Seconds since it was emitted, and how long it lives.
  float age = 0.0f;
  float lifetime = 1.0f;

  /// Age as a fraction of the lifetime, in [0, 1].
  float normalizedAge() const { return lifetime > 0 ? (age < lifetime ? age / lifetime : 1.0f) : 1.0f; }
};

/// Which space particles move in once emitted.
enum class ParticleSimulationSpace { Local, World };

class ParticleSystem : public Component {
 public:
  explicit ParticleSystem(int maxParticles = 1000);

  // ---- Main settings ---------------------------------------------------------
  /// Length of one emission cycle, seconds; a non-looping system stops emitting after it.
  float duration() const { return duration_; }
  void SetDuration(float s) { duration_ = s; }
  bool loop() const { return loop_; }
  void SetLoop(bool v) { loop_ = v; }
  /// Starts playing when the object first becomes active.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  float startLifetime() const { return startLifetime_; }
  void SetStartLifetime(float s) { startLifetime_ = s; }
  /// Metres per second along the emission direction.
  float startSpeed() const { return startSpeed_; }
  void SetStartSpeed(float v) { startSpeed_ = v; }
  /// Diameter in metres.
  float startSize() const { return startSize_; }
  void SetStartSize(float s) { startSize_ = s; }
  Color startColor() const { return startColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  /// Colour a particle fades to at the end of its life (blended from startColor).
  Color endColor() const { return endColor_; }
  void SetEndColor(Color c) { endColor_ = c; }
  /// Size at the end of life as a fraction of the start size.
  float endSizeFactor() const { return endSizeFactor_; }
  void SetEndSizeFactor(float f) { endSizeFactor_ = f; }
  /// Multiple of the world gravity (0, −9.81, 0) applied to particles.
  float gravityModifier() const { return gravityModifier_; }
  void SetGravityModifier(float g) { gravityModifier_ = g; }
  ParticleSimulationSpace simulationSpace() const { return space_; }
  void SetSimulationSpace(ParticleSimulationSpace s) { space_ = s; }
  /// Pool size. Changing it reallocates the pool and clears the particles.
  int maxParticles() const { return static_cast<int>(pool_.size()); }
  void SetMaxParticles(int n);

  // ---- Emission and shape -------------------------------------------------------
  /// Particles per second while emitting.
  float rateOverTime() const { return rateOverTime_; }
  void SetRateOverTime(float r) { rateOverTime_ = r; }
  /// Particles per metre the object moves while emitting.
  float rateOverDistance() const { return rateOverDistance_; }
  void SetRateOverDistance(float r) { rateOverDistance_ = r; }
  /// Cone half-angle in degrees around the object's +Z, and the radius of its base (metres).
  float shapeAngle() const { return shapeAngle_; }
  void SetShapeAngle(float deg) { shapeAngle_ = deg; }
  float shapeRadius() const { return shapeRadius_; }
  void SetShapeRadius(float r) { shapeRadius_ = r; }
  /// Seed of the system's own random sequence (set before Play for a repeatable run).
  void SetRandomSeed(std::uint32_t seed) { rng_.Seed(seed); }

  // ---- Control ----------------------------------------------------------------
  /// Starts (or resumes) emitting from the beginning of a cycle if stopped.
  void Play();
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  /// Freezes the particles and the emission.
  void Pause();
  /// Removes every live particle.
  void Clear() { count_ = 0; }
  /// Emits `count` particles at once (as many as the pool has room for).
  void Emit(int count);
  /// Advances the system by `dt` seconds. Update calls it with Time::deltaTime
  /// while pictures are drawn (RenderDriver::drawing).
  void Simulate(float dt);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  /// Playing, or with particles still alive.
  bool IsAlive() const { return isPlaying() || count_ > 0; }
  int particleCount() const { return count_; }
  /// Live particles are the first particleCount() entries.
  const Particle* particles() const { return pool_.data(); }
  /// Colour and size of a live particle now (after its over-lifetime blends).
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  /// Every enabled system on an active object (for drawing).
  static const std::vector<ParticleSystem*>& all();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void EmitOne();

  std::vector<Particle> pool_;
  int count_ = 0;
  float duration_ = 5.0f;
  bool loop_ = true;
  bool playOnAwake_ = true;
  float startLifetime_ = 5.0f;
  float startSpeed_ = 5.0f;
  float startSize_ = 1.0f;
  Color startColor_ = Color::white();
  Color endColor_ = Color::white();
  float endSizeFactor_ = 1.0f;
  float gravityModifier_ = 0.0f;
  ParticleSimulationSpace space_ = ParticleSimulationSpace::Local;
  float rateOverTime_ = 10.0f;
  float rateOverDistance_ = 0.0f;
  float shapeAngle_ = 25.0f;
  float shapeRadius_ = 1.0f;

  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0.0f;
  float emitCredit_ = 0.0f;
  Vector3 lastPosition_;
  bool hasLastPosition_ = false;
  XoshiroRandom rng_{1};
};

}  // namespace rj
