#pragma once
// SlingShot: the elastic band at the top of the ramp. Before the round it
// pulls the vehicle back by the ramp upgrade's distance and follows it; at the
// start it lets the characters in the band fall; once the vehicle rolls past
// the band's rest line (z = 0 in the line's coordinates) the band snaps and
// swings out in a damped oscillation. It never pushes the vehicle.
//
// While the vehicle waits for its run (its z frozen) the band holds it: in every
// fixed step it sits seated on the ramp at its z, at the slope's pitch, at rest.
// When the round starts the pull-back is complete at once, so the run starts
// from one state at a level whenever the player taps.

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/render/line_renderer.h"

class SlingShot : public rj::Component {
 public:
  /// The band: a line whose points 1 and 2 are its two ends at the vehicle (found at start).
  rj::Handle<rj::LineRenderer> slign;
  /// The vehicle (found at start).
  rj::Handle<rj::GameObject> car;
  /// Offset from the vehicle's world z to the band's z.
  float dz = 0.0f;
  /// The band's back part, moved with the band (set with the scene).
  rj::Handle<rj::GameObject> backpart;
  /// Holds the characters standing in the band before the launch (set with the scene).
  rj::Handle<rj::GameObject> characterContainer;
  /// Local position given to the back part and the character holder.
  rj::Vector3 backpartPos;
  /// Band width at both ends.
  float lineRenderWidth = 2.0f;
  /// Band points 1 and 2.
  rj::Vector3 leftCarPos;
  rj::Vector3 rightCarPos;
  /// The band has been released and no longer follows the vehicle.
  bool isBouncing = false;
  /// Seconds since the band was released.
  float bounceTimer = 0.0f;
  /// Angular speed of the swing, radians per second (set with the scene).
  float bounceSpeed = 12.0f;
  /// Length of the swing, seconds.
  float duration = 5.0f;
  /// Swing amplitude at release.
  float bounceDistance = 10.0f;
  /// World z to which the vehicle is pulled back.
  float targetDistance = 0.0f;
  /// Pull-back speed, world units per second (set with the scene).
  float moveBackSpeed = 20.0f;
  /// The vehicle's world z when the scene started.
  float startCarPos = 0.0f;

  /// The ramp's surface at a world z: its height and its slope in degrees (positive descending).
  struct RampSurface {
    float height = 0.0f;
    float slope = 0.0f;
  };
  /// The surface the waiting vehicle sits on (set with the scene); without it the vehicle is not held.
  std::function<RampSurface(float z)> rampSurfaceAt;
  /// Height of the waiting vehicle's origin above that surface (set with the scene).
  float seatHeight = 0.9f;

  /// The scene's slingshot (the last one created), or null.
  static SlingShot* Instance() { return instance_.Get(); }

  /// Fires "fall" on every animator under the character holder and detaches
  /// each one's object from its parent (it keeps its world pose).
  void ReleaseCharacters();
  /// Re-aims the pull-back after a ramp level was bought: a target that moved
  /// by more than 0.1 restarts the pull-back towards it.
  void UpdateDistance();
  /// Called by the start sequence: the band lets go from its full stretch, the
  /// vehicle seated at the target however far the pull-back had come.
  void LetGo();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  /// moveBackPerLevel × upgradeCount of the scene's ramp upgrade (0 without one).
  static float MoveBackDistance();
  void SetBandZ(float z, bool moveCharacters);
  /// Seats the waiting vehicle on the ramp at its z, at rest; false once its run has begun.
  bool Seat();
  rj::Routine PullBack();
  rj::Routine Swing();

  rj::Coroutine pullBack_;
  static inline rj::Handle<SlingShot> instance_;
};
