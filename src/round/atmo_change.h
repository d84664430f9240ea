#pragma once
// AtmoChange: a zone that changes the sky and the fog while the vehicle is
// inside it. Entering blends from the regular look to the zone's look;
// leaving blends back, each time from the start of the blend.
//
// The sky is the material of the MeshRenderer on skyboxholder (colour
// properties "_Color1" and "_Color2"); the fog is the scene's fog colour.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/render/mesh_renderer.h"

class AtmoChange : public rj::Component {
 public:
  /// Fog colours inside the zone and outside it (set with the scene).
  rj::Color SpaceFog;
  rj::Color SkyFog;
  /// Sky colour "_Color1" inside and outside the zone (set with the scene).
  rj::Color space;
  rj::Color sky;
  /// Sky colour "_Color2" outside and inside the zone (set with the scene).
  rj::Color color2regular;
  rj::Color color2collider;
  /// Blend position, 0 to 1.
  float time = 0.0f;
  /// Blend speed, per second (set with the scene).
  float timeslower = 1.0f;
  /// Blending back to the regular look.
  bool revert = false;
  /// The sky renderer (taken at start from skyboxholder).
  rj::Handle<rj::MeshRenderer> thissky;
  /// Object that carries the sky renderer (set with the scene).
  rj::Handle<rj::GameObject> skyboxholder;
  /// Blending out to the zone's look.
  bool mars = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(rj::Collider& other) override;
  void OnTriggerExit(rj::Collider& other) override;

 private:
  void Apply(rj::Color fogFrom, rj::Color fogTo, rj::Color skyFrom, rj::Color skyTo, rj::Color sky2From,
             rj::Color sky2To);
};
