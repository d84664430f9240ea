#pragma once
// CharSelector: on each soapbox; keeps the character chosen in the settings
// store and removes the others when it is created.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class CharSelector : public rj::Component {
 public:
  /// Every character of the garage, in garage order (set with the scene).
  std::vector<rj::Handle<rj::GameObject>> characters;
  /// The kept character (empty until Awake, or for an empty list).
  rj::Handle<rj::GameObject> currentCharacter;

  void Awake() override;
};
