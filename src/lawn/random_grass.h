#pragma once
// RandomGrass: a tile shows one of its look variants, picked at random when it starts.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"

class RandomGrass : public rj::Component {
 public:
  /// One more look, instantiated under the tile when it is created.
  rj::ObjectTemplate grassTemplate;
  /// The tile's look variants (set with the scene, plus the template's instance).
  std::vector<rj::Handle<rj::GameObject>> grassTypes;

  void Awake() override;
  void Start() override;
};
