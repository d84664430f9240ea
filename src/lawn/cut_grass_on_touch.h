#pragma once
// CutGrassOnTouch: the tile's collider. The mower or a fever blade cuts the
// tile; an obstacle blocks it; anything else passes. After a cut or a block
// this object switches itself off.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class Grass;

class CutGrassOnTouch : public rj::Component {
 public:
  /// The tile this collider belongs to.
  rj::Handle<Grass> grass;

  void OnTriggerEnter(rj::Collider& other) override;
  void OnCollisionEnter(rj::Collision& collision) override;

 private:
  void Touch(rj::GameObject& other);
};
