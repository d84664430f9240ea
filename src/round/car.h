#pragma once
// Car: the soapbox's visual body. The glider grows open in flight and shrinks
// on a crash landing; boost particles and trails run while the jetpack burns
// (replaced by the garage's chosen particle trail); air particles run while
// the vehicle is high above the ground.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

/// Whether the glider is (growing) open or (shrinking) closed.
enum class GliderStatus : int { CLOSED = 0, OPEN = 1 };

class Car : public rj::Component {
 public:
  /// The glider model (set with the scene; optional).
  rj::Handle<rj::GameObject> glider;
  GliderStatus mCurrentStatus = GliderStatus::CLOSED;
  /// The glider's full local scale, taken when the component is created.
  rj::Vector3 initialScale;
  /// Seconds to grow the glider open and to shrink it closed (set with the scene).
  float scaleUpDelay = 0.4f;
  float scaleDownDelay = 0.25f;
  /// Jetpack particles and trails.
  std::vector<rj::Handle<rj::ParticleSystem>> boostParticles;
  std::vector<rj::Handle<rj::TrailRenderer>> boostTrails;
  /// Boost particles running.
  bool boostActive = false;
  /// Air particles running.
  bool airParticlesActive = false;
  /// Particles and trails shown while the vehicle is high above the ground.
  std::vector<rj::Handle<rj::ParticleSystem>> airParticles;
  std::vector<rj::Handle<rj::TrailRenderer>> trailRenderers;

  /// Grows the glider open (once; a no-op while open).
  void OpenGlider();
  /// Shrinks the glider closed from its current size (a no-op while closed).
  void CloseGlider();
  /// Moves the glider to `reference`'s world position and multiplies its full
  /// scale by the reference's local x scale (null is ignored).
  void SetGliderPosition(rj::Transform* reference);
  /// Jetpack particles and trails on / off; repeated calls are no-ops.
  void ActivateBoostParticles();
  void DectivateBoostParticles();
  /// Air particles and trails on / off; repeated calls are no-ops.
  void ActivateAirParticles();
  void DisableAirParticles();
  /// Replaces the boost particles by the particle trail chosen in the garage
  /// (SettingsSave::ParticleEffect; 0 keeps the soapbox's own).
  void SetupBoostParticles();

  void Awake() override;

 private:
  rj::Routine ScaleGlider(rj::Vector3 target, float delay);
  void RestartScaleRoutine(rj::Vector3 target, float delay);

  rj::Coroutine scaleRoutine_;
};
