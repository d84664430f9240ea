#pragma once
// Grass: one tile of a yard. It counts towards its yard once it has both
// started and been given the yard (whichever comes last), is cut at most once
// per run of the yard, and is removed for good when an obstacle blocks it.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class GrassLevel;

class Grass : public rj::Component {
 public:
  /// The yard the tile reports to.
  rj::Handle<GrassLevel> listener;
  bool isStarted = false;
  bool isCollected = false;
  bool isBlocked = false;

  /// Gives the tile its yard and tells the yard what the tile already is
  /// (started, blocked, cut); recolours the tile's looks when the yard says so.
  void SetListener(GrassLevel& level);
  /// Cuts the tile (once): the scattering pieces, then the yard's count.
  void OnGrassCollected();
  /// Removes the tile from play because something stands on it.
  void BlockGrass();
  /// A started tile grows back: uncut and active again.
  void ResetGrass();

  void Awake() override;
  void Start() override;
};

/// The yard's grass colour on every mesh renderer of `object` and its children.
void PaintGrass(rj::GameObject& object, rj::Color color);
